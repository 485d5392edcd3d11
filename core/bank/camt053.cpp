#include "core/bank/camt053.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/calc/datetext.h"
#include "core/documents/xmlreading.h"

namespace korvato::bank {

namespace {

constexpr std::string_view kNamespaceStem = "urn:iso:std:iso:20022:tech:xsd:camt.053.001.";

using xml::text;

std::size_t lineOf(const xmlNode *node) {
    const long line = node != nullptr ? xmlGetLineNo(node) : 0;
    return line > 0 ? static_cast<std::size_t>(line) : 0;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool allDigits(std::string_view s) {
    for (const char c : s) {
        if (!isDigit(c)) return false;
    }
    return true;
}

// "02" … "08" from the namespace of a camt.053 document; empty for any other namespace.
std::string_view versionDigits(std::string_view ns) {
    if (ns.substr(0, kNamespaceStem.size()) != kNamespaceStem) return {};
    return ns.substr(kNamespaceStem.size());
}

bool isReadVersion(std::string_view digits) {
    return digits.size() == 2 && digits[0] == '0' && digits[1] >= '2' && digits[1] <= '8';
}

// The text of an element with its white space collapsed, as the schema's text types read it: a
// name broken over two lines is one name.
std::string value(const xmlNode *element) {
    if (element == nullptr) return {};
    const xmlNode *only = element->children;
    if (only != nullptr && only->next == nullptr &&
        (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE)) {
        return xml::collapsed(text(only->content));  // the common case: one text, no copy
    }
    std::string joined;
    for (const xmlNode *n = element->children; n != nullptr; n = n->next) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            joined += text(n->content);
        }
    }
    return xml::collapsed(joined);
}

// The elements of the statement's namespace, each with its text.
class Names : public xml::Elements {
public:
    using Elements::Elements;

    std::string value(const xmlNode *from, std::initializer_list<std::string_view> names) const {
        return bank::value(path(from, names));
    }
};

std::string attribute(const xmlNode *element, std::string_view name) {
    for (const xmlAttr *a = element->properties; a != nullptr; a = a->next) {
        if (a->ns != nullptr || text(a->name) != name) continue;
        std::string out;
        for (const xmlNode *n = a->children; n != nullptr; n = n->next) {
            out += text(n->content);
        }
        while (!out.empty() && isSpace(out.back())) out.pop_back();
        std::size_t first = 0;
        while (first < out.size() && isSpace(out[first])) ++first;
        return out.substr(first);
    }
    return {};
}

// xs:decimal, never negative in camt.053, to whole haléře. Digits past the second decimal that
// are not zeros, or a sum above what an account holds, leave the amount empty: the entry is
// still shown with what was written.
struct Amount {
    std::optional<Money> haler;
    bool number = false;  // false: not a decimal at all, or negative
};

Amount parseAmount(std::string_view s) {
    Amount out;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const std::size_t point = s.find('.');
    std::string_view whole = s.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    if ((whole.empty() && fraction.empty()) || !allDigits(whole) || !allDigits(fraction)) {
        return out;
    }
    out.number = true;
    for (std::size_t i = 2; i < fraction.size(); ++i) {
        if (fraction[i] != '0') return out;
    }
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    // Twelve digits of koruny are the most an account holds; more cannot be read into Money.
    if (whole.size() > 12) return out;
    Money koruny = 0;
    if (!whole.empty()) std::from_chars(whole.data(), whole.data() + whole.size(), koruny);
    Money haler = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        haler = haler * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    const Money amount = koruny * 100 + haler;
    if (amount <= account::kMaxAmount) out.haler = amount;
    return out;
}

// An xs:date ("2026-03-31", a time zone after it allowed) or an xs:dateTime
// ("2026-03-31T23:30:00+01:00"): the calendar day as written. A time is never moved into
// another zone: the bank wrote the day it booked on.
std::optional<Date> parseDay(std::string_view s, bool withTime) {
    if (s.size() < 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isDigit(s[i])) return std::nullopt;
    }
    const std::string_view rest = s.substr(10);
    if (withTime) {
        if (rest.size() < 9 || rest[0] != 'T' || rest[3] != ':' || rest[6] != ':') {
            return std::nullopt;
        }
    } else {
        const bool zone =
            rest.empty() || rest == "Z" ||
            (rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && rest[3] == ':');
        if (!zone) return std::nullopt;
    }
    return readDateText(s.substr(0, 10)).date;
}

// The variable, constant and specific symbols, each from the first place that gives it. Czech
// banks follow the ČBA's mapping of the symbols onto ISO 20022:
//  1. RmtInf/Strd/CdtrRefInf/Ref "VS:123", "KS:0308", "SS:2222222222", one Ref each or all
//     three in one;
//  2. Refs/EndToEndId: all digits is a variable symbol, or tokens "VS123/SS0/KS0308",
//     "VS:123" or "/VS/123" (and KS, SS alike);
//  3. the payer's message (Ustrd) with tokens "/VS/123";
//  4. Refs/InstrId as the constant symbol when it is 1–4 digits, as a constant symbol is, and
//     Refs/PmtInfId as the specific symbol when it is 1–10 digits. The ČBA names these fields
//     for the symbols too, but banks also put their own numeric ids there, so they come last.
// A symbol has at most ten digits; "NOTPROVIDED" or any other text is none, and so is a symbol
// of zeros, which a payment without that symbol carries in the EndToEndId form.
struct Symbols {
    std::string variable;
    std::string constant;
    std::string specific;

    // How a token is written in the place it is looked for.
    enum class Form {
        Colon,    // "VS:123", a structured reference
        Any,      // "VS123", "VS:123", "VS/123" or "/VS/123", an end-to-end id
        Slashed,  // "/VS/123" only: a message may say "VS" in words of its own
    };

    std::string *slot(char kind) {
        return kind == 'V' ? &variable : kind == 'K' ? &constant : &specific;
    }

    void offer(char kind, std::string_view digits) {
        std::string *s = slot(kind);
        if (!s->empty() || digits.empty() || digits.size() > 10 || !allDigits(digits)) return;
        if (digits.find_first_not_of('0') == std::string_view::npos) return;
        *s = digits;
    }

    // Tokens inside a text. "VS" must not continue a word ("BANKS12" holds no KS), and its
    // digits must end where the token does.
    void offerTokens(std::string_view s, Form form) {
        for (std::size_t i = 0; i + 2 < s.size(); ++i) {
            const char kind = s[i];
            if ((kind != 'V' && kind != 'K' && kind != 'S') || s[i + 1] != 'S') continue;
            if (i > 0 && isAlnum(s[i - 1])) continue;
            std::size_t j = i + 2;
            const char separator = s[j];
            if (form == Form::Slashed) {
                if (i == 0 || s[i - 1] != '/' || separator != '/') continue;
            } else if (form == Form::Colon && separator != ':') {
                continue;
            }
            if (separator == '/' || separator == ':') ++j;
            if (form == Form::Colon) {
                while (j < s.size() && s[j] == ' ') ++j;
            }
            std::size_t end = j;
            while (end < s.size() && isDigit(s[end])) ++end;
            if (end == j || (end < s.size() && isAlnum(s[end]))) continue;
            offer(kind, s.substr(j, end - j));
        }
    }
};

class EntryReader {
public:
    explicit EntryReader(std::string_view ns) : m_names(ns) {}

    // The entries of one Ntry, one per transaction; false with the error set when the entry
    // cannot be read.
    bool read(const xmlNode *ntry, std::size_t line, std::vector<Entry> &out) {
        Entry base;
        base.line = line;
        if (!amount(ntry, m_names.child(ntry, "Amt"), base) ||
            !direction(ntry, m_names.child(ntry, "CdtDbtInd"), base.direction) ||
            !reversal(ntry, base.reversal) || !bookingDate(ntry, base.bookingDate)) {
            return false;
        }
        base.status = status(m_names.child(ntry, "Sts"));
        base.reference = m_names.value(ntry, {"AcctSvcrRef"});
        if (base.reference.empty()) base.reference = m_names.value(ntry, {"NtryRef"});
        const std::string entryInfo = m_names.value(ntry, {"AddtlNtryInf"});

        std::vector<const xmlNode *> transactions;
        for (const xmlNode *details : m_names.children(ntry, "NtryDtls")) {
            for (const xmlNode *tx : m_names.children(details, "TxDtls")) {
                transactions.push_back(tx);
            }
        }
        if (transactions.empty()) {
            base.message = entryInfo;
            out.push_back(std::move(base));
            return true;
        }
        for (std::size_t i = 0; i < transactions.size(); ++i) {
            const xmlNode *tx = transactions[i];
            Entry entry = base;
            if (!transactionAmount(tx, i, transactions.size(), entry)) return false;
            // Version 08 may give a transaction a direction of its own.
            if (const xmlNode *indicator = m_names.child(tx, "CdtDbtInd")) {
                if (!direction(tx, indicator, entry.direction)) return false;
            }
            const xmlNode *refs = m_names.child(tx, "Refs");
            const std::string own = m_names.value(refs, {"AcctSvcrRef"});
            // A batch's transactions share the entry's reference; the index keeps each one's
            // apart, so that a payment taken once is known again.
            if (!own.empty()) {
                entry.reference = own;
            } else if (transactions.size() > 1 && !base.reference.empty()) {
                entry.reference = base.reference + "/" + std::to_string(i + 1);
            }
            remittance(tx, refs, entry);
            if (entry.message.empty()) entry.message = m_names.value(tx, {"AddtlTxInf"});
            if (entry.message.empty()) entry.message = entryInfo;
            counterparty(tx, entry);
            out.push_back(std::move(entry));
        }
        return true;
    }

    std::optional<Error> &error() { return m_error; }

private:
    bool fail(std::size_t line, std::string what) {
        m_error = Error{line, std::move(what)};
        return false;
    }

    bool amount(const xmlNode *owner, const xmlNode *amt, Entry &entry) {
        if (amt == nullptr) return fail(lineOf(owner), "Položka nemá částku (Amt)");
        entry.amountText = value(amt);
        const Amount read = parseAmount(entry.amountText);
        if (!read.number) {
            const bool negative = !entry.amountText.empty() && entry.amountText.front() == '-';
            return fail(lineOf(amt), negative ? "Částka je záporná: „" + entry.amountText +
                                                    "“ (směr platby udává CdtDbtInd)"
                                              : "Částka není číslo: „" + entry.amountText + "“");
        }
        entry.amount = read.haler;
        entry.currency = attribute(amt, "Ccy");
        if (entry.currency.empty()) return fail(lineOf(amt), "Částka nemá měnu (atribut Ccy)");
        return true;
    }

    bool transactionAmount(const xmlNode *tx, std::size_t index, std::size_t count, Entry &entry) {
        const xmlNode *amt = m_names.child(tx, "Amt");
        if (amt == nullptr) amt = m_names.path(tx, {"AmtDtls", "TxAmt", "Amt"});
        if (amt != nullptr) return amount(tx, amt, entry);
        if (count == 1) return true;  // the entry's own amount, already in `entry`
        return fail(lineOf(tx), "Transakce č. " + std::to_string(index + 1) +
                                    " nemá vlastní částku (AmtDtls/TxAmt/Amt)");
    }

    bool direction(const xmlNode *owner, const xmlNode *indicator, Direction &out) {
        const std::string code = value(indicator);
        if (code == "CRDT" || code == "DBIT") {
            out = code == "CRDT" ? Direction::Credit : Direction::Debit;
            return true;
        }
        if (indicator == nullptr) return fail(lineOf(owner), "Položka nemá směr (CdtDbtInd)");
        return fail(lineOf(indicator), "Neznámý směr položky (CdtDbtInd): „" + code + "“");
    }

    bool reversal(const xmlNode *ntry, bool &out) {
        const xmlNode *indicator = m_names.child(ntry, "RvslInd");
        const std::string code = value(indicator);
        out = code == "true" || code == "1";
        if (out || indicator == nullptr || code == "false" || code == "0") return true;
        return fail(lineOf(indicator),
                    "Příznak storna (RvslInd) není true ani false: „" + code + "“");
    }

    // BOOK is booked, PDNG pending; INFO and any other code only inform. Version 02 writes the
    // code as the text of Sts, later versions in Sts/Cd or a bank's own in Sts/Prtry.
    EntryStatus status(const xmlNode *sts) const {
        std::string code;
        if (const xmlNode *cd = m_names.child(sts, "Cd")) {
            code = value(cd);
        } else if (const xmlNode *prtry = m_names.child(sts, "Prtry")) {
            code = value(prtry);
        } else {
            code = value(sts);
        }
        if (code == "BOOK") return EntryStatus::Booked;
        if (code == "PDNG") return EntryStatus::Pending;
        return EntryStatus::Info;
    }

    // The booking date, or the value date for an entry that has none.
    bool bookingDate(const xmlNode *ntry, Date &out) {
        for (const std::string_view name : {"BookgDt", "ValDt"}) {
            const xmlNode *choice = m_names.child(ntry, name);
            for (const bool withTime : {false, true}) {
                const xmlNode *element = m_names.child(choice, withTime ? "DtTm" : "Dt");
                if (element == nullptr) continue;
                const std::string written = value(element);
                const std::optional<Date> day = parseDay(written, withTime);
                if (!day) {
                    return fail(lineOf(element), "Datum " + std::string(name) + "/" +
                                                     std::string(text(element->name)) +
                                                     " není platné datum: „" + written + "“");
                }
                out = *day;
                return true;
            }
        }
        return fail(lineOf(ntry), "Položka nemá datum zaúčtování (BookgDt) ani valuty (ValDt)");
    }

    void remittance(const xmlNode *tx, const xmlNode *refs, Entry &entry) const {
        Symbols symbols;
        const xmlNode *rmtInf = m_names.child(tx, "RmtInf");
        for (const xmlNode *strd : m_names.children(rmtInf, "Strd")) {
            symbols.offerTokens(m_names.value(strd, {"CdtrRefInf", "Ref"}), Symbols::Form::Colon);
        }
        const std::string endToEnd = m_names.value(refs, {"EndToEndId"});
        if (!endToEnd.empty() && endToEnd.size() <= 10 && allDigits(endToEnd)) {
            symbols.offer('V', endToEnd);
        } else {
            symbols.offerTokens(endToEnd, Symbols::Form::Any);
        }
        for (const xmlNode *part : m_names.children(rmtInf, "Ustrd")) {
            const std::string line = value(part);
            if (line.empty()) continue;
            if (!entry.message.empty()) entry.message += ' ';
            entry.message += line;
        }
        symbols.offerTokens(entry.message, Symbols::Form::Slashed);
        const std::string instruction = m_names.value(refs, {"InstrId"});
        if (instruction.size() <= 4) symbols.offer('K', instruction);
        symbols.offer('S', m_names.value(refs, {"PmtInfId"}));
        entry.variableSymbol = std::move(symbols.variable);
        entry.constantSymbol = std::move(symbols.constant);
        entry.specificSymbol = std::move(symbols.specific);
    }

    // The other party: the payer of a credit, the payee of a debit. A reversal names the parties
    // of the payment it takes back, so a credit taken back still names its payer.
    void counterparty(const xmlNode *tx, Entry &entry) const {
        const bool debtor = (entry.direction == Direction::Credit) != entry.reversal;
        const xmlNode *parties = m_names.child(tx, "RltdPties");
        // Dbtr/Nm in version 02, Dbtr/Pty/Nm from version 07 on.
        const xmlNode *party = m_names.child(parties, debtor ? "Dbtr" : "Cdtr");
        entry.counterpartyName = m_names.value(party, {"Nm"});
        if (entry.counterpartyName.empty()) {
            entry.counterpartyName = m_names.value(party, {"Pty", "Nm"});
        }

        const xmlNode *id = m_names.path(parties, {debtor ? "DbtrAcct" : "CdtrAcct", "Id"});
        entry.counterpartyAccount = m_names.value(id, {"IBAN"});
        if (!entry.counterpartyAccount.empty()) return;
        entry.counterpartyAccount = m_names.value(id, {"Othr", "Id"});
        if (entry.counterpartyAccount.empty()) return;
        // A domestic account's bank code stands with the party's bank.
        const xmlNode *bank =
            m_names.path(tx, {"RltdAgts", debtor ? "DbtrAgt" : "CdtrAgt", "FinInstnId"});
        std::string code = m_names.value(bank, {"Othr", "Id"});
        if (code.empty()) code = m_names.value(bank, {"ClrSysMmbId", "MmbId"});
        if (!code.empty() && entry.counterpartyAccount.find('/') == std::string::npos) {
            entry.counterpartyAccount += "/" + code;
        }
    }

    Names m_names;
    std::optional<Error> m_error;
};

// What the parser's callbacks share while the document is read.
struct Walk {
    // The statements' entries in the order of the statements, each Ntry read as it ends.
    struct Group {
        const xmlNode *statement = nullptr;
        std::vector<Entry> entries;
    };

    bool rootSeen = false;
    bool dtd = false;
    std::size_t dtdLine = 0;
    std::optional<Error> error;
    std::string ns;
    std::string version;
    std::size_t ntryLine = 0;
    std::vector<Group> groups;
    std::optional<EntryReader> reader;
};

Walk &walkOf(void *context) {
    return *static_cast<Walk *>(static_cast<xmlParserCtxt *>(context)->_private);
}

// A DTD could declare entities that expand a small file into a huge one, or name outside files;
// a bank statement has none, so the parser stops at the first sign of one.
void refuseDtd(void *context, const xmlChar *, const xmlChar *, const xmlChar *) {
    auto *ctxt = static_cast<xmlParserCtxt *>(context);
    Walk &walk = walkOf(context);
    walk.dtd = true;
    walk.dtdLine = ctxt->input != nullptr && ctxt->input->line > 0 ? ctxt->input->line : 0;
    xmlStopParser(ctxt);
}

void stop(void *context, Error error) {
    walkOf(context).error = std::move(error);
    xmlStopParser(static_cast<xmlParserCtxt *>(context));
}

// The root must be a camt.053 Document of a version this reader knows; any other document is
// refused at its first element, before its body is read.
void startElement(void *context, const xmlChar *localname, const xmlChar *prefix,
                  const xmlChar *uri, int namespaces, const xmlChar **namespaceList, int attributes,
                  int defaulted, const xmlChar **attributeList) {
    auto *ctxt = static_cast<xmlParserCtxt *>(context);
    Walk &walk = walkOf(context);
    const std::size_t line =
        ctxt->input != nullptr && ctxt->input->line > 0 ? ctxt->input->line : 0;
    xmlSAX2StartElementNs(context, localname, prefix, uri, namespaces, namespaceList, attributes,
                          defaulted, attributeList);
    if (walk.rootSeen) {
        if (text(localname) == "Ntry") walk.ntryLine = line;
        return;
    }
    walk.rootSeen = true;
    const std::string_view ns = text(uri);
    const std::string_view digits = versionDigits(ns);
    if (text(localname) != "Document" || digits.empty()) {
        stop(context, Error{line, "Soubor není výpis camt.053 (kořenový prvek " +
                                      std::string(text(localname)) + " v jmenném prostoru „" +
                                      std::string(ns) + "“)"});
        return;
    }
    if (!isReadVersion(digits)) {
        stop(context, Error{line, "Výpis camt.053 ve verzi 001." + std::string(digits) +
                                      " program nečte; čte verze 001.02 až 001.08"});
        return;
    }
    walk.ns = ns;
    walk.version = "001." + std::string(digits);
    walk.reader.emplace(walk.ns);
}

// An entry of a statement is read when its end tag is parsed, and its elements are freed right
// after. The Ntry element itself stays, empty, so that the parser's view of the tree it builds
// (the last child of the statement, to which text is added) is the same as without the freeing.
void endElement(void *context, const xmlChar *localname, const xmlChar *prefix,
                const xmlChar *uri) {
    auto *ctxt = static_cast<xmlParserCtxt *>(context);
    Walk &walk = walkOf(context);
    xmlNode *node = ctxt->node;
    xmlSAX2EndElementNs(context, localname, prefix, uri);
    if (walk.error || !walk.reader || node == nullptr || text(localname) != "Ntry") return;
    const Names names(walk.ns);
    const xmlNode *statement = node->parent;
    const xmlNode *body = statement != nullptr ? statement->parent : nullptr;
    if (!names.is(node, "Ntry") || !names.is(statement, "Stmt") ||
        !names.is(body, "BkToCstmrStmt") || body->parent == nullptr ||
        body->parent->parent == nullptr || body->parent->parent->type != XML_DOCUMENT_NODE) {
        return;
    }
    if (walk.groups.empty() || walk.groups.back().statement != statement) {
        walk.groups.push_back(Walk::Group{statement, {}});
    }
    if (!walk.reader->read(node, walk.ntryLine, walk.groups.back().entries)) {
        stop(context, std::move(*walk.reader->error()));
        return;
    }
    xmlFreeNodeList(node->children);
    node->children = nullptr;
    node->last = nullptr;
}

using xml::DocFree;
using xml::ParserFree;

// The statement's own account: the IBAN, or the bank's other id with the servicing bank's code
// when the id has none.
std::string statementAccount(const Names &names, const xmlNode *statement) {
    const xmlNode *account = names.child(statement, "Acct");
    const xmlNode *id = names.child(account, "Id");
    std::string out = names.value(id, {"IBAN"});
    if (!out.empty()) return out;
    out = names.value(id, {"Othr", "Id"});
    if (out.empty() || out.find('/') != std::string::npos) return out;
    const xmlNode *bank = names.path(account, {"Svcr", "FinInstnId"});
    std::string code = names.value(bank, {"Othr", "Id"});
    if (code.empty()) code = names.value(bank, {"ClrSysMmbId", "MmbId"});
    if (code.size() == 4 && allDigits(code)) out += "/" + code;
    return out;
}

}  // namespace

ReadResult readCamt053(std::string_view bytes) {
    const auto refuse = [](std::size_t line, std::string what) {
        return ReadResult{std::nullopt, Error{line, std::move(what)}};
    };
    if (bytes.size() > kMaxStatementBytes || bytes.size() > INT_MAX) {
        return refuse(0, "Soubor je pro výpis z banky příliš velký");
    }
    std::unique_ptr<xmlParserCtxt, ParserFree> ctxt(xmlNewParserCtxt());
    if (!ctxt) return refuse(0, "Nedostatek paměti");
    Walk walk;
    ctxt->_private = &walk;
    ctxt->sax->internalSubset = refuseDtd;
    ctxt->sax->externalSubset = refuseDtd;
    ctxt->sax->startElementNs = startElement;
    ctxt->sax->endElementNs = endElement;
    // No network, no entity substitution, no DTD loaded, default size limits (no XML_PARSE_HUGE)
    // and no messages on stderr: the reader reports through its result alone. Lines past 65535
    // are counted too.
    const int options =
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;
    std::unique_ptr<xmlDoc, DocFree> doc(xmlCtxtReadMemory(
        ctxt.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options));
    if (walk.dtd) return refuse(walk.dtdLine, "Výpis nesmí obsahovat DTD (<!DOCTYPE>)");
    if (walk.error) return {std::nullopt, std::move(walk.error)};
    if (!doc || !ctxt->wellFormed) {
        const xmlError *fault = xmlCtxtGetLastError(ctxt.get());
        const std::size_t line = fault != nullptr && fault->line > 0 ? fault->line : 0;
        return refuse(line,
                      "Soubor není platné XML: " +
                          (fault != nullptr ? xml::faultText(fault->code) : "chybná struktura"));
    }
    const xmlNode *root = xmlDocGetRootElement(doc.get());
    if (root == nullptr || !walk.reader) {
        return refuse(0, "Soubor není platné XML: soubor je prázdný");
    }

    const Names names(walk.ns);
    const xmlNode *body = names.child(root, "BkToCstmrStmt");
    if (body == nullptr) return refuse(lineOf(root), "Soubor neobsahuje výpis (BkToCstmrStmt)");
    StatementFile file;
    file.format = Format::Camt053;
    file.version = walk.version;
    std::size_t group = 0;
    for (const xmlNode *statement : names.children(body, "Stmt")) {
        Statement read;
        read.account = statementAccount(names, statement);
        if (read.account.empty()) {
            return refuse(lineOf(statement),
                          "Výpis nemá číslo účtu (Acct/Id/IBAN ani Acct/Id/Othr/Id)");
        }
        if (group < walk.groups.size() && walk.groups[group].statement == statement) {
            read.entries = std::move(walk.groups[group++].entries);
        }
        file.statements.push_back(std::move(read));
    }
    if (file.statements.empty()) {
        return refuse(lineOf(body), "Soubor neobsahuje žádný výpis (Stmt)");
    }
    return {std::move(file), std::nullopt};
}

}  // namespace korvato::bank
