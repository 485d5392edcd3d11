/*
 * Turns the bytes of an .isdoc or .isdocx file into either one Invoice or one Error.
 * readInvoiceFile chooses a reader by the ZIP signature. readIsdocx finds the single .isdoc entry
 * in the archive, reads it within the XML size limit and passes it to readIsdoc. readIsdoc parses
 * with libxml2 and refuses any DTD, then readDocument checks the root, type, currency, number,
 * amount, due date and supplier in that order; each failure becomes a Refusal carrying the nearest
 * line. The remaining functions compare an invoice's parties with an account, copy the invoice
 * into an account row and fill in an account's missing parties.
 */
#include "core/documents/isdoc.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <charconv>
#include <climits>
#include <initializer_list>
#include <memory>
#include <variant>
#include <vector>

#include "core/documents/checksums.h"
#include "core/documents/xmlreading.h"

namespace korvato::isdoc {

namespace {

// The root's namespace URI must equal one of these two strings exactly, so any other spelling of
// it is refused as not ISDOC.
constexpr std::string_view kNamespace6 = "http://isdoc.cz/namespace/2013";
constexpr std::string_view kNamespace5 = "http://isdoc.cz/namespace/invoice";

// A reason tied to a line of the XML; the file name is added by the caller.
struct Refusal {
    // 0 when libxml2 gives no usable line; errorFor passes it on, and describe then prints no
    // line.
    int line = 0;
    std::string what;
};

using xml::DocFree;
using xml::ParserFree;

using xml::text;

int lineOf(const xmlNode *node) {
    // xmlGetLineNo answers -1 when it knows no line. That, and any value too large for an int,
    // becomes 0, which Error reads as "no line".
    const long line = xmlGetLineNo(node);
    return line > 0 && line < INT_MAX ? static_cast<int>(line) : 0;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Only white space, after a BOM if there is one.
bool isBlank(std::string_view bytes) {
    // A UTF-8 BOM followed only by blanks still counts as blank, so such a file keeps libxml2's
    // own "empty" wording in readIsdoc.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    for (char c : bytes) {
        if (!isSpace(c)) return false;
    }
    return true;
}

using xml::collapsed;
using xml::faultText;

// The children of ISDOC elements that the account needs, in the document's own namespace.
class Reader : public xml::Elements {
public:
    using Elements::Elements;

    // The element's text; empty for a missing element.
    static std::string value(const xmlNode *element) {
        // A null element reads as the empty string, so callers that need a value test for empty
        // instead of testing for null.
        if (element == nullptr) return {};
        // xmlNodeGetContent returns a fresh copy of all the text below the element. It is released
        // with xmlFree once collapsed has made its own string.
        xmlChar *content = xmlNodeGetContent(element);
        std::string out = collapsed(text(content));
        xmlFree(content);
        return out;
    }

    // The value of the element that path reaches from `from` through the names in turn; empty when
    // path gives null.
    std::string value(const xmlNode *from, std::initializer_list<std::string_view> names) const {
        return value(path(from, names));
    }
};

// xs:date: "2024-05-31", with an optional time zone the due day does not depend on.
std::optional<Date> parseDate(std::string_view s) {
    // Only the positions of the two hyphens are checked here; the digits and the calendar are
    // checked below. For "2024-05-31+02:00" the zone is "+02:00", six characters with a sign and a
    // colon, so it is accepted and then ignored.
    if (s.size() < 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    const std::string_view zone = s.substr(10);
    const bool zoneOk = zone.empty() || zone == "Z" ||
                        (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':');
    if (!zoneOk) return std::nullopt;
    int y = 0;
    unsigned m = 0, d = 0;
    // Each character is tested first because from_chars alone would accept a leading minus for the
    // int year, and would stop early without error before a trailing non-digit.
    const auto number = [](std::string_view digits, auto &out) {
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
        }
        return std::from_chars(digits.data(), digits.data() + digits.size(), out).ec == std::errc();
    };
    if (!number(s.substr(0, 4), y) || !number(s.substr(5, 2), m) || !number(s.substr(8, 2), d)) {
        return std::nullopt;
    }
    // A well-formed but impossible day such as "2024-02-30" builds a Date whose ok() is false, so
    // it is refused.
    const Date date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    if (!date.ok()) return std::nullopt;
    return date;
}

// xs:decimal to whole haléře: digits beyond the second decimal must be zeros, as money in the
// account is exact.
struct AmountParse {
    // Set exactly when error is empty: the amount in haléře, always more than 0.
    std::optional<account::Money> amount;
    std::string error;
};

// Reads an optional sign, whole digits and an optional fraction. "1234.5" gives whole "1234" and
// fraction "5", which make 123450 haléře. "0.100" passes because its third decimal is a zero, and
// gives 10. ".5" and "5." are accepted, but "." or "+" alone is not a number.
AmountParse parseAmount(std::string_view s) {
    if (s.empty()) return {std::nullopt, "Částka k úhradě (PayableAmount) chybí"};
    bool negative = false;
    std::string_view rest = s;
    if (rest.front() == '+' || rest.front() == '-') {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    const std::size_t point = rest.find('.');
    const std::string_view whole = rest.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
    const auto digitsOnly = [](std::string_view d) {
        for (char c : d) {
            if (c < '0' || c > '9') return false;
        }
        return true;
    };
    if ((whole.empty() && fraction.empty()) || !digitsOnly(whole) || !digitsOnly(fraction)) {
        return {std::nullopt, "Částka k úhradě (PayableAmount) není číslo: " + std::string(s)};
    }
    for (std::size_t i = 2; i < fraction.size(); ++i) {
        if (fraction[i] != '0') {
            return {std::nullopt,
                    "Částka k úhradě má víc než dvě desetinná místa: " + std::string(s)};
        }
    }
    // Leading zeros are dropped before the length check, so "0000000000000001" still fits. After
    // the check, at most 14 digits enter amount.
    std::string_view significant = whole;
    while (!significant.empty() && significant.front() == '0') significant.remove_prefix(1);
    // 999 999 999 999,99 Kč has 12 digits before the point; more cannot be an account's.
    if (significant.size() > 12) {
        return {std::nullopt, "Částka k úhradě je větší, než účet pojme: " + std::string(s)};
    }
    // First the whole digits, then exactly two decimal places, with a missing place counted as 0:
    // "7.3" builds 7, then 73, then 730.
    account::Money amount = 0;
    for (char c : significant) amount = amount * 10 + (c - '0');
    for (std::size_t i = 0; i < 2; ++i) {
        amount = amount * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    // The sign is judged only once the value is known, so "-0.00" is reported as zero, not as
    // negative.
    if (negative && amount != 0) {
        return {std::nullopt, "Částka k úhradě je záporná: " + std::string(s)};
    }
    if (amount == 0) return {std::nullopt, "Částka k úhradě je nulová"};
    // kMaxAmount is checked on the value as well, since twelve digits alone do not keep an amount
    // within it.
    if (amount > account::kMaxAmount) {
        return {std::nullopt, "Částka k úhradě je větší, než účet pojme: " + std::string(s)};
    }
    return {amount, {}};
}

// Names the DocumentType codes other than 1 for the refusal message. readDocument calls it only
// when the value is not "1"; any unlisted value, the empty string included, gets the last line.
std::string documentTypeName(std::string_view type) {
    if (type == "2") return "opravný daňový doklad (dobropis)";
    if (type == "3") return "opravný daňový doklad (vrubopis)";
    if (type == "4") return "zálohová faktura";
    if (type == "5") return "daňový doklad při přijetí platby";
    if (type == "6") return "opravný daňový doklad při přijetí platby";
    if (type == "7") return "zjednodušený daňový doklad";
    return "neznámý typ dokladu";
}

// Builds one line of address from the postal fields, joining parts with ", " and leaving out empty
// ones. Street "Dlouhá" with building "5", postal zone "110 00" with city "Praha", and country
// code CZ give "Dlouhá 5, 110 00 Praha". The country name is added whenever the code is not CZ,
// including when the code is missing.
account::Party readParty(const Reader &r, const xmlNode *party) {
    account::Party out;
    out.name = r.value(party, {"PartyName", "Name"});
    out.ico = r.value(party, {"PartyIdentification", "ID"});
    const xmlNode *address = r.child(party, "PostalAddress");
    std::string street = r.value(address, {"StreetName"});
    const std::string building = r.value(address, {"BuildingNumber"});
    if (!building.empty()) street += (street.empty() ? "" : " ") + building;
    std::string city = r.value(address, {"PostalZone"});
    const std::string cityName = r.value(address, {"CityName"});
    if (!cityName.empty()) city += (city.empty() ? "" : " ") + cityName;
    std::string country;
    if (r.value(address, {"Country", "IdentificationCode"}) != "CZ") {
        country = r.value(address, {"Country", "Name"});
    }
    for (const std::string *part : {&street, &city, &country}) {
        if (part->empty()) continue;
        if (!out.address.empty()) out.address += ", ";
        out.address += *part;
    }
    return out;
}

// The supplier's account from the payment details: the IBAN where it passes its check,
// otherwise the national number with its bank code where that does. An account that fails
// both is left out rather than refusing the invoice: the debt does not depend on it.
std::string readBankAccount(const Reader &r, const xmlNode *details) {
    const IbanResult iban = parseIban(r.value(details, {"IBAN"}));
    if (iban.ok()) return *iban.iban;
    const std::string id = r.value(details, {"ID"});
    const std::string bank = r.value(details, {"BankCode"});
    if (id.empty() || bank.empty()) return {};
    // ID and BankCode are joined into the national "number/bankcode" form that ibanFromAccountText
    // reads, so the supplier's account is stored as an IBAN on both paths.
    const IbanResult national = ibanFromAccountText(id + "/" + bank);
    return national.ok() ? *national.iban : std::string();
}

// The checks stop at the first failure, so a file gives one reason only. Each Refusal carries the
// line of the element at fault, or of the nearest existing parent.
std::variant<Invoice, Refusal> readDocument(const xmlNode *root) {
    // A root without a namespace gives an empty ns. That matches neither namespace and is refused,
    // with an empty namespace shown in the message.
    const std::string_view ns = root->ns != nullptr ? text(root->ns->href) : std::string_view();
    if (text(root->name) != "Invoice" || (ns != kNamespace6 && ns != kNamespace5)) {
        return Refusal{lineOf(root), "Soubor není faktura ISDOC (kořenový prvek " +
                                         std::string(text(root->name)) + " v jmenném prostoru „" +
                                         std::string(ns) + "“)"};
    }
    const Reader r(ns);
    const xmlNode *type = r.child(root, "DocumentType");
    // Read before the null test because value answers empty for a null element; the refusal for a
    // missing element still comes first.
    const std::string typeValue = Reader::value(type);
    if (type == nullptr) return Refusal{lineOf(root), "Chybí typ dokladu (DocumentType)"};
    if (typeValue != "1") {
        return Refusal{lineOf(type), "Doklad není faktura, ale " + documentTypeName(typeValue) +
                                         " (DocumentType " + typeValue + ")"};
    }
    // Each of the two codes, where present, must be CZK. This is checked before the local code is
    // required, so a foreign currency gets its own reason; a missing ForeignCurrencyCode is
    // accepted.
    for (std::string_view field : {"LocalCurrencyCode", "ForeignCurrencyCode"}) {
        const xmlNode *currency = r.child(root, field);
        if (currency == nullptr) continue;
        const std::string code = Reader::value(currency);
        if (code != "CZK") {
            return Refusal{lineOf(currency),
                           "Faktura je v měně " + code + ", účet počítá jen v korunách (CZK)"};
        }
    }
    if (r.child(root, "LocalCurrencyCode") == nullptr) {
        return Refusal{lineOf(root), "Chybí měna faktury (LocalCurrencyCode)"};
    }
    Invoice invoice;
    invoice.number = r.value(root, {"ID"});
    if (invoice.number.empty()) return Refusal{lineOf(root), "Chybí číslo faktury (ID)"};

    const xmlNode *payable = r.path(root, {"LegalMonetaryTotal", "PayableAmount"});
    const AmountParse amount = parseAmount(Reader::value(payable));
    if (!amount.amount) {
        // The refusal points at PayableAmount if it exists, otherwise at LegalMonetaryTotal,
        // otherwise at the root.
        const xmlNode *where = payable != nullptr ? payable : r.child(root, "LegalMonetaryTotal");
        return Refusal{lineOf(where != nullptr ? where : root), amount.error};
    }
    invoice.amount = *amount.amount;

    // The first payment that names a due date; the others repeat it or are cash.
    const xmlNode *details = nullptr;
    for (const xmlNode *payment : r.children(r.child(root, "PaymentMeans"), "Payment")) {
        const xmlNode *d = r.child(payment, "Details");
        if (r.child(d, "PaymentDueDate") != nullptr) {
            details = d;
            break;
        }
    }
    if (details == nullptr) {
        const xmlNode *means = r.child(root, "PaymentMeans");
        return Refusal{lineOf(means != nullptr ? means : root),
                       "Chybí datum splatnosti (PaymentMeans/Payment/Details/PaymentDueDate)"};
    }
    const xmlNode *due = r.child(details, "PaymentDueDate");
    const std::string dueText = Reader::value(due);
    const std::optional<Date> dueDate = parseDate(dueText);
    if (!dueDate) {
        return Refusal{lineOf(due), "Datum splatnosti není platné datum: " + dueText};
    }
    invoice.dueDate = *dueDate;
    invoice.variableSymbol = r.value(details, {"VariableSymbol"});

    const xmlNode *supplier = r.path(root, {"AccountingSupplierParty", "Party"});
    if (supplier == nullptr) {
        return Refusal{lineOf(root), "Chybí dodavatel (AccountingSupplierParty)"};
    }
    invoice.supplier = readParty(r, supplier);
    // The bank account comes from the same Details that gave the due date, not from any other
    // payment.
    invoice.supplier.bankAccount = readBankAccount(r, details);
    // Unlike a missing supplier, a missing customer does not refuse the invoice.
    invoice.customer = readParty(r, r.path(root, {"AccountingCustomerParty", "Party"}));
    return invoice;
}

// A DTD could declare entities that expand a small file into a huge one, or name outside
// files; an ISDOC invoice has none, so the parser stops at the first sign of one.
void refuseDtd(void *context, const xmlChar *, const xmlChar *, const xmlChar *) {
    // libxml2 passes the parser context as the callback's first argument. Its _private, cleared
    // before parsing, is set to the context itself, so readIsdoc can tell this stop apart from an
    // ordinary parse error.
    auto *ctxt = static_cast<xmlParserCtxt *>(context);
    ctxt->_private = ctxt;  // marks the stop as ours
    xmlStopParser(ctxt);
}

// column defaults to 0, which describe leaves out.
Error errorFor(std::string_view fileName, int line, std::string what, int column = 0) {
    return Error{std::string(fileName), line, column, std::move(what)};
}

}  // namespace

Result readIsdoc(std::string_view bytes, std::string_view fileName) {
    // Checked before any parsing. The limit also keeps the size within the int that
    // xmlCtxtReadMemory takes.
    if (bytes.size() > kMaxXmlBytes) {
        return {std::nullopt, errorFor(fileName, 0, "Soubor je pro fakturu příliš velký")};
    }
    std::unique_ptr<xmlParserCtxt, ParserFree> ctxt(xmlNewParserCtxt());
    if (!ctxt) return {std::nullopt, errorFor(fileName, 0, "Nedostatek paměti")};
    // Both an inline <!DOCTYPE> subset and a reference to an outside one lead to refuseDtd.
    ctxt->sax->internalSubset = refuseDtd;
    ctxt->sax->externalSubset = refuseDtd;
    ctxt->_private = nullptr;
    // No network, no entity substitution, no DTD loaded, default size limits (no XML_PARSE_HUGE)
    // and no messages on stderr: the reader reports through its result alone. Lines past
    // 65535 are counted too.
    const int options =
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;
    std::unique_ptr<xmlDoc, DocFree> doc(xmlCtxtReadMemory(
        ctxt.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options));
    // Tested before well-formedness because a stopped parser also leaves the document malformed,
    // and the generic message would hide the real reason. The line is where the input stood when
    // parsing stopped.
    if (ctxt->_private != nullptr) {
        const int line = ctxt->input != nullptr ? ctxt->input->line : 0;
        return {std::nullopt, errorFor(fileName, line, "Faktura nesmí obsahovat DTD (<!DOCTYPE>)")};
    }
    if (!doc || !ctxt->wellFormed) {
        const xmlError *fault = xmlCtxtGetLastError(ctxt.get());
        const int line = fault != nullptr && fault->line > 0 ? fault->line : 0;
        // libxml2 keeps the column of an error in int2.
        const int column = fault != nullptr && fault->int2 > 0 ? fault->int2 : 0;
        std::string what = fault != nullptr ? faultText(fault->code) : "chybná struktura";
        // libxml2 calls any file without a first element empty, text alike.
        if (fault != nullptr && fault->code == XML_ERR_DOCUMENT_EMPTY && !isBlank(bytes)) {
            what = "soubor nezačíná XML";
        }
        return {std::nullopt, errorFor(fileName, line, "Soubor není platné XML: " + what, column)};
    }
    const xmlNode *root = xmlDocGetRootElement(doc.get());
    // A parsed document can still lack a root element; that case is reported as an empty file.
    if (root == nullptr) {
        return {std::nullopt, errorFor(fileName, 0, "Soubor není platné XML: soubor je prázdný")};
    }
    std::variant<Invoice, Refusal> read = readDocument(root);
    if (auto *refusal = std::get_if<Refusal>(&read)) {
        return {std::nullopt, errorFor(fileName, refusal->line, std::move(refusal->what))};
    }
    return {std::move(std::get<Invoice>(read)), std::nullopt};
}

namespace {

struct ZipClose {
    // zip_discard closes the archive without writing anything back, which suits an archive opened
    // read-only from memory.
    void operator()(zip_t *zip) const { zip_discard(zip); }
};
struct ZipFileClose {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// Compares the last six characters without regard to case: "FAKTURA.ISDOC" passes, while
// "faktura.isdocx" and a bare ".isdoc" do not.
bool endsWithIsdoc(std::string_view name) {
    constexpr std::string_view kExtension = ".isdoc";
    if (name.size() <= kExtension.size()) return false;
    const std::string_view tail = name.substr(name.size() - kExtension.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kExtension[i]) return false;
    }
    return true;
}

}  // namespace

Result readIsdocx(std::string_view bytes, std::string_view fileName) {
    const auto refuse = [&](std::string what) {
        return Result{std::nullopt, errorFor(fileName, 0, std::move(what))};
    };
    if (bytes.size() > kMaxZipBytes) return refuse("Soubor je pro fakturu příliš velký");
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0 the source reads bytes in place and never frees them, so bytes must outlive
    // zip; both end within this call.
    zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        return refuse("Nedostatek paměti");
    }
    std::unique_ptr<zip_t, ZipClose> zip(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    // When opening fails, libzip leaves the source to the caller. When it succeeds, the archive
    // owns the source and zip_discard frees it.
    if (!zip) {
        zip_source_free(source);
        return refuse("Soubor není archiv ZIP (.isdocx) nebo je poškozený");
    }
    const zip_int64_t entries = zip_get_num_entries(zip.get(), 0);
    // A negative count means libzip failed; the cap keeps the name scan below short.
    if (entries < 0 || static_cast<std::size_t>(entries) > kMaxZipEntries) {
        return refuse("Archiv má příliš mnoho souborů na fakturu .isdocx");
    }
    std::optional<zip_uint64_t> found;
    std::string innerName;
    // Every entry is scanned, so a second .isdoc is refused instead of one of them being picked.
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(entries); ++i) {
        const char *name = zip_get_name(zip.get(), i, ZIP_FL_ENC_GUESS);
        if (name == nullptr || !endsWithIsdoc(name)) continue;
        if (found) return refuse("Archiv obsahuje víc souborů .isdoc, faktura má být jedna");
        found = i;
        innerName = name;
    }
    if (!found) return refuse("Archiv neobsahuje žádný soubor .isdoc");
    std::unique_ptr<zip_file_t, ZipFileClose> file(zip_fopen_index(zip.get(), *found, 0));
    if (!file) return refuse("Soubor " + innerName + " v archivu nelze rozbalit");
    // The sizes the archive states are not trusted: at most one byte more than the limit is
    // read, which tells a file over it.
    std::string xml;
    std::vector<char> buffer(64 * 1024);
    // Reads 64 KiB at a time until zip_fread returns 0, testing the limit after each chunk, so the
    // entry is refused as soon as what it yields passes kMaxXmlBytes, whatever size its header
    // claims.
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
        if (n < 0) return refuse("Soubor " + innerName + " v archivu je poškozený");
        if (n == 0) break;
        xml.append(buffer.data(), static_cast<std::size_t>(n));
        if (xml.size() > kMaxXmlBytes) {
            return refuse("Soubor " + innerName + " je pro fakturu příliš velký");
        }
    }
    // readIsdoc names the inner file; any error's file is then rewritten as "outer (inner)", such
    // as "faktura.isdocx (faktura.isdoc)".
    Result result = readIsdoc(xml, innerName);
    if (result.error) result.error->file = std::string(fileName) + " (" + innerName + ")";
    return result;
}

Result readInvoiceFile(std::string_view bytes, std::string_view fileName) {
    // Only the ZIP local-file signature counts. Any other bytes, a BOM or an XML declaration
    // included, go to readIsdoc, whatever the file name says.
    if (bytes.substr(0, 4) == std::string_view("PK\3\4", 4)) return readIsdocx(bytes, fileName);
    return readIsdoc(bytes, fileName);
}

std::string describe(const Error &error) {
    std::string out = error.file;
    if (error.line > 0) out += ", řádek " + std::to_string(error.line);
    if (error.column > 0) out += ", sloupec " + std::to_string(error.column);
    return out + ": " + error.what;
}

namespace {

// Spaces, tabs and line breaks are dropped, so "123 45 678" and "12345678" compare equal.
std::string withoutBlanks(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (!isSpace(c)) out += c;
    }
    return out;
}

// A party counts as present when it has a name or an IČO; adoptParties replaces only a party that
// has neither.
bool hasParty(const account::Party &party) { return !party.name.empty() || !party.ico.empty(); }

}  // namespace

// Supplier against creditor is checked first, so when both pairs differ only the supplier's reason
// is returned. An invoice party without an IČO still differs from an account party that has one,
// giving "… neuvádí IČO, dlužník účtu má IČO …".
std::optional<std::string> partiesDiffer(const Invoice &invoice, const account::Account &account) {
    struct Pair {
        const account::Party &accountParty;
        const account::Party &invoiceParty;
        const char *invoiceRole;
        const char *accountRole;
    };
    for (const Pair &p : {Pair{account.creditor, invoice.supplier, "Dodavatel", "věřitel"},
                          Pair{account.debtor, invoice.customer, "Odběratel", "dlužník"}}) {
        const std::string expected = withoutBlanks(p.accountParty.ico);
        if (expected.empty()) continue;
        const std::string actual = withoutBlanks(p.invoiceParty.ico);
        if (actual == expected) continue;
        const std::string has = actual.empty() ? "neuvádí IČO" : "má IČO " + actual;
        return std::string(p.invoiceRole) + " faktury " + has + ", " + p.accountRole +
               " účtu má IČO " + expected;
    }
    return std::nullopt;
}

// Only these four fields are set; every other field of the account row keeps its default.
account::Invoice toAccountInvoice(const Invoice &invoice) {
    account::Invoice out;
    out.number = invoice.number;
    out.dueDate = invoice.dueDate;
    out.amount = invoice.amount;
    out.variableSymbol = invoice.variableSymbol;
    return out;
}

void adoptParties(account::Account &account, const Invoice &invoice) {
    // The creditor is taken whole, bank account included, and that account is what the letter
    // later checks for its payment details.
    if (!hasParty(account.creditor)) account.creditor = invoice.supplier;
    if (!hasParty(account.debtor)) {
        account.debtor = invoice.customer;
        account.debtor.bankAccount.clear();  // the debtor's account is none of the letter's
    }
}

}  // namespace korvato::isdoc
