#include "core/account/accountfile.h"

#include "core/account/accountfilejson.h"
#include "core/account/accountfilevalues.h"
#include "core/account/invoicenumbers.h"

#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>
#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace korvato::account {

namespace {

using namespace filevalues;

// A text of the file inside a message: quoted, and cut short when long.
std::string inQuotes(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::size_t characters = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (characters++ == kShown) break;
    }
    return "„" + std::string(text.substr(0, i)) + (i < text.size() ? "…" : "") + "“";
}

// ---- Where in the bytes ---------------------------------------------------------------------

struct Position {
    int line = 1;
    int column = 1;
};

Position positionOf(std::string_view bytes, std::size_t offset) {
    Position position;
    std::size_t lineStart = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") lineStart = 3;  // an editor shows no BOM
    offset = std::min(offset, bytes.size());
    for (std::size_t i = lineStart; i < offset; ++i) {
        if (bytes[i] == '\n') {
            ++position.line;
            lineStart = i + 1;
        }
    }
    for (std::size_t i = lineStart; i < offset; ++i) {
        // Characters, not bytes: a UTF-8 continuation byte does not start one.
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) ++position.column;
    }
    return position;
}

enum class Token { String, Number, Literal, Open };

// The bytes being read, and how far the parser has read them: the events set the place just
// after each token, from which a token's start is found again when a value is wrong.
class Reading {
public:
    explicit Reading(std::string_view bytes) : m_bytes(bytes), m_reached(bytes.data()) {}

    std::string_view bytes() const { return m_bytes; }
    const char **reached() { return &m_reached; }
    std::size_t consumed() const { return static_cast<std::size_t>(m_reached - m_bytes.data()); }

    // Where the token just read ends (one past it).
    std::size_t tokenEnd(Token token) const {
        const std::size_t read = consumed();
        if (token != Token::Number) return read;
        // A number ends where a byte that cannot continue it was read, unless the bytes ended.
        if (read == m_bytes.size() && read > 0 && isDigit(m_bytes[read - 1])) return read;
        return read - 1;
    }

    // Where the token just read starts.
    std::size_t tokenStart(Token token, std::size_t literalLength = 0) const {
        const std::size_t end = tokenEnd(token);
        switch (token) {
            case Token::Open: return end - 1;
            case Token::Literal: return end - literalLength;
            case Token::Number: return numberStart(end);
            case Token::String: return stringStart(end);
        }
        return end;
    }

    // Where the number that ends at `end` starts.
    std::size_t numberStart(std::size_t end) const {
        std::size_t i = end;
        while (i > 0 &&
               std::string_view("0123456789+-.eE").find(m_bytes[i - 1]) != std::string_view::npos) {
            --i;
        }
        return i;
    }

    // Where the string whose closing quote ends at `end` starts: back to the first quote not
    // escaped by an odd number of backslashes, since inside a string every quote is escaped.
    std::size_t stringStart(std::size_t end) const {
        if (end == 0) return 0;
        std::size_t i = end - 1;
        while (i > 0) {
            --i;
            if (m_bytes[i] != '"') continue;
            std::size_t backslashes = 0;
            while (backslashes < i && m_bytes[i - 1 - backslashes] == '\\') ++backslashes;
            if (backslashes % 2 == 0) return i;
        }
        return 0;
    }

    AccountFileError errorAt(std::size_t offset, std::string field, std::string reason) const {
        const Position position = positionOf(m_bytes, offset);
        return AccountFileError{position.line, position.column, std::move(field),
                                std::move(reason)};
    }

private:
    std::string_view m_bytes;
    const char *m_reached;
};

// Why bytes are no JSON, in Czech, from the parser's code and the byte it stopped at.
std::string syntaxReason(rapidjson::ParseErrorCode code, std::string_view bytes,
                         std::size_t offset) {
    const char at = offset < bytes.size() ? bytes[offset] : '\0';
    switch (code) {
        case rapidjson::kParseErrorDocumentRootNotSingular:
            return "za koncem dat následuje další text";
        case rapidjson::kParseErrorObjectMissName: return "čeká se název položky v uvozovkách";
        case rapidjson::kParseErrorObjectMissColon: return "za názvem položky chybí dvojtečka";
        case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
            return "čeká se čárka nebo uzavírací závorka }";
        case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
            return "čeká se čárka nebo uzavírací závorka ]";
        case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
        case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
        case rapidjson::kParseErrorStringEscapeInvalid:
        case rapidjson::kParseErrorStringMissQuotationMark:
        case rapidjson::kParseErrorStringInvalidEncoding:
            // The parser stops on a control character inside a string (a zero byte among them)
            // as on a bad escape or a missing quote at the end.
            if (offset < bytes.size() && static_cast<unsigned char>(at) < 0x20) {
                return "řídicí znak (například konec řádku) v textu v uvozovkách je třeba zapsat "
                       "escape sekvencí, například \\n";
            }
            if (code == rapidjson::kParseErrorStringMissQuotationMark) {
                return "textu chybí uzavírací uvozovky";
            }
            if (code == rapidjson::kParseErrorStringInvalidEncoding) {
                return "text není v kódování UTF-8";
            }
            return "chybná escape sekvence v textu v uvozovkách";
        case rapidjson::kParseErrorNumberTooBig: return "číslo je příliš velké";
        case rapidjson::kParseErrorNumberMissFraction:
        case rapidjson::kParseErrorNumberMissExponent: return "chybně zapsané číslo";
        case rapidjson::kParseErrorValueInvalid:
            if (std::string_view(",:]}").find(at) == std::string_view::npos) {
                return "neplatný zápis: text patří do uvozovek, jinak se čeká číslo, true, false, "
                       "null, objekt {…} nebo pole […]";
            }
            return "na tomto místě se čeká hodnota";
        default: return "na tomto místě se čeká hodnota";
    }
}

// The events every handler of the reader must take; a handler says false to stop.
class HandlerBase {
public:
    explicit HandlerBase(Reading &reading) : m_reading(reading) {}

    // Bytes that are no JSON: the parser's code and the place it stopped at, the byte it
    // could not take.
    void syntaxError(rapidjson::ParseErrorCode code, std::size_t offset) {
        const std::string_view bytes = m_reading.bytes();
        offset = std::min(offset, bytes.size());
        std::string reason = syntaxReason(code, bytes, offset);
        if (offset == bytes.size() && code != rapidjson::kParseErrorStringMissQuotationMark) {
            // Just after the last thing written, where what is missing belongs.
            reason = "soubor nečekaně končí: chybí hodnota nebo uzavírací závorka";
            offset = bytes.find_last_not_of(" \t\r\n");
            offset = offset == std::string_view::npos ? 0 : offset + 1;
        }
        if (!m_error) m_error = m_reading.errorAt(offset, std::string(), std::move(reason));
    }

    std::optional<AccountFileError> &error() { return m_error; }

protected:
    bool fail(std::size_t offset, std::string field, std::string reason) {
        if (!m_error) m_error = m_reading.errorAt(offset, std::move(field), std::move(reason));
        return false;
    }

    Reading &m_reading;
    std::optional<AccountFileError> m_error;
};

// The first pass: is this JSON at all, not nested too deep, an account file, and of a version
// this program reads? A newer file is refused before its content is judged by the older rules.
class HeaderHandler : public HandlerBase {
public:
    using HandlerBase::HandlerBase;

    bool null() { return scalar(Token::Literal, 4); }
    bool boolean(bool value) { return scalar(Token::Literal, value ? 4 : 5); }
    bool number_integer(std::int64_t value) {
        return number(value >= 1 ? static_cast<std::uint64_t>(value) : 0);
    }
    bool number_unsigned(std::uint64_t value) { return number(value); }
    bool number_float(std::string_view) { return scalar(Token::Number); }
    bool string(std::string_view value) {
        if (m_depth == 0) return notAnObject(Token::String);
        if (m_depth == 1 && m_key == RootKey::Format) {
            m_formatSeen = true;
            m_formatOk = value == kAccountFileFormat;
            m_formatStart = m_reading.tokenStart(Token::String);
        }
        return scalar(Token::String);
    }
    bool start_object(std::size_t) { return open(); }
    bool start_array(std::size_t) {
        if (m_depth == 0) return notAnObject(Token::Open);
        return open();
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string_view name) {
        m_key = RootKey::Other;
        if (m_depth == 1 && name == "format" && !m_formatKey) m_key = RootKey::Format;
        if (m_depth == 1 && name == "verze" && !m_versionKey) m_key = RootKey::Version;
        m_formatKey = m_formatKey || m_key == RootKey::Format;
        m_versionKey = m_versionKey || m_key == RootKey::Version;
        return true;
    }

    // After a parse that went through: the error of the header, if any.
    void judge() {
        if (m_error) return;
        const std::string notAccount = "soubor není účet programu Korvato: ";
        if (!m_formatSeen) {
            fail(m_rootStart, "format",
                 notAccount + "čeká se položka \"format\": \"korvato-ucet\"");
            return;
        }
        if (!m_formatOk) {
            fail(m_formatStart, "format", notAccount + "položka format má být \"korvato-ucet\"");
            return;
        }
        if (!m_versionKey) {
            fail(m_rootStart, "verze", "chybí položka verze");
            return;
        }
        if (!m_versionIsInteger || m_version == 0) {
            fail(m_versionStart, "verze", "verze souboru má být celé číslo, nejméně 1");
            return;
        }
        if (m_version > static_cast<std::uint64_t>(kAccountFileVersion)) {
            fail(m_versionStart, "verze",
                 "soubor uložila novější verze programu (verze souboru " +
                     std::to_string(m_version) + "). Tato verze programu čte jen soubory verze " +
                     std::to_string(kAccountFileVersion) +
                     " a nic z novějšího souboru nedomýšlí: otevřete jej novější verzí Korvato");
        }
    }

private:
    enum class RootKey { Other, Format, Version };

    bool notAnObject(Token token) {
        return fail(m_reading.tokenStart(token), std::string(),
                    "soubor není účet programu Korvato: čeká se objekt JSON {…}");
    }

    bool scalar(Token token, std::size_t literalLength = 0) {
        if (m_depth == 0) return notAnObject(token);
        if (m_depth == 1 && m_key == RootKey::Version) {
            m_versionStart = m_reading.tokenStart(token, literalLength);
        }
        if (m_depth == 1 && m_key == RootKey::Format && token != Token::String) {
            m_formatSeen = true;
            m_formatStart = m_reading.tokenStart(token, literalLength);
        }
        if (m_depth == 1) m_key = RootKey::Other;
        return true;
    }

    // Below 1 counts as 0: no version at all.
    bool number(std::uint64_t value) {
        if (m_depth == 1 && m_key == RootKey::Version) {
            m_versionIsInteger = true;
            m_version = value;
        }
        return scalar(Token::Number);
    }

    bool open() {
        if (m_depth == 0) m_rootStart = m_reading.tokenStart(Token::Open);
        if (m_depth == 1 && m_key == RootKey::Version) {
            m_versionStart = m_reading.tokenStart(Token::Open);
        }
        if (m_depth == 1 && m_key == RootKey::Format) {
            m_formatSeen = true;
            m_formatStart = m_reading.tokenStart(Token::Open);
        }
        if (m_depth == 1) m_key = RootKey::Other;
        if (++m_depth > kMaxAccountFileDepth) {
            return fail(m_reading.tokenStart(Token::Open), std::string(),
                        "příliš mnoho objektů a polí v sobě (nejvýše " +
                            std::to_string(kMaxAccountFileDepth) + ")");
        }
        return true;
    }

    bool close() {
        --m_depth;
        return true;
    }

    int m_depth = 0;
    std::size_t m_rootStart = 0;
    RootKey m_key = RootKey::Other;
    bool m_formatKey = false;
    bool m_formatSeen = false;
    bool m_formatOk = false;
    std::size_t m_formatStart = 0;
    bool m_versionKey = false;
    bool m_versionIsInteger = false;
    std::uint64_t m_version = 0;
    std::size_t m_versionStart = 0;
};

// ---- The account ----------------------------------------------------------------------------

enum class Kind { Root, Creditor, Debtor, Invoices, Invoice, Rate, Payments, Payment };

// Every known key of every object, so that a value is dispatched on what its key is, found once.
enum class Key : std::uint8_t {
    Format,
    Version,
    Creditor,
    Debtor,
    AsOf,
    DueDateIsDelayDay,
    RecoveryCosts,
    Invoices,
    Payments,
    PartyName,
    PartyAddress,
    PartyIco,
    PartyBankAccount,
    InvoiceNumber,
    InvoiceDueDate,
    InvoiceAmount,
    InvoiceVariableSymbol,
    InvoiceRate,
    RateValue,
    RateUnitName,
    PaymentDate,
    PaymentAmount,
    PaymentInvoice,
    PaymentReference,
};

struct KnownKey {
    std::string_view name;
    Key key;
};

// Keys are a few letters long and mostly differ in the first: compared here without a call.
bool sameKey(std::string_view known, std::string_view name) {
    if (known.size() != name.size()) return false;
    for (std::size_t i = 0; i < known.size(); ++i) {
        if (known[i] != name[i]) return false;
    }
    return true;
}

// The keys each object knows, in the order the file is written; a key's place in its list is
// its bit in Frame::seen.
constexpr KnownKey kRootKeys[] = {{"format", Key::Format},
                                  {"verze", Key::Version},
                                  {"veritel", Key::Creditor},
                                  {"dluznik", Key::Debtor},
                                  {"ke_dni", Key::AsOf},
                                  {"den_splatnosti_je_dnem_prodleni", Key::DueDateIsDelayDay},
                                  {"naklady_1200", Key::RecoveryCosts},
                                  {"faktury", Key::Invoices},
                                  {"uhrady", Key::Payments}};
constexpr KnownKey kCreditorKeys[] = {{"nazev", Key::PartyName},
                                      {"adresa", Key::PartyAddress},
                                      {"ico", Key::PartyIco},
                                      {"ucet", Key::PartyBankAccount}};
constexpr KnownKey kDebtorKeys[] = {
    {"nazev", Key::PartyName}, {"adresa", Key::PartyAddress}, {"ico", Key::PartyIco}};
constexpr KnownKey kInvoiceKeys[] = {{"cislo", Key::InvoiceNumber},
                                     {"splatnost", Key::InvoiceDueDate},
                                     {"castka", Key::InvoiceAmount},
                                     {"vs", Key::InvoiceVariableSymbol},
                                     {"sazba", Key::InvoiceRate}};
constexpr KnownKey kRateKeys[] = {{"hodnota", Key::RateValue}, {"jednotka", Key::RateUnitName}};
constexpr KnownKey kPaymentKeys[] = {{"datum", Key::PaymentDate},
                                     {"castka", Key::PaymentAmount},
                                     {"faktura", Key::PaymentInvoice},
                                     {"reference", Key::PaymentReference}};

constexpr std::span<const KnownKey> keysOf(Kind kind) {
    switch (kind) {
        case Kind::Root: return kRootKeys;
        case Kind::Creditor: return kCreditorKeys;
        case Kind::Debtor: return kDebtorKeys;
        case Kind::Invoice: return kInvoiceKeys;
        case Kind::Rate: return kRateKeys;
        case Kind::Payment: return kPaymentKeys;
        case Kind::Invoices:
        case Kind::Payments: return {};
    }
    return {};
}

// The keys an object must have, as bits of keysOf's places; the lowest missing one is reported.
// The root's format and version are judged by the first pass.
constexpr std::uint32_t requiredKeysOf(Kind kind) {
    switch (kind) {
        case Kind::Root: return 0b1111'0000;  // ke_dni, den_splatnosti…, naklady_1200, faktury
        case Kind::Invoice: return 0b10111;   // cislo, splatnost, castka, sazba
        case Kind::Rate: return 0b11;         // hodnota, jednotka
        case Kind::Payment: return 0b11;      // datum, castka
        default: return 0;
    }
}

struct Frame {
    Kind kind = Kind::Root;
    std::size_t start = 0;   // where its '{' or '[' stands
    std::size_t index = 0;   // an invoice's or a payment's place in its array
    std::size_t count = 0;   // an array's elements so far
    std::uint32_t seen = 0;  // the known keys read, one bit each in keysOf's order
    std::unique_ptr<std::set<std::string, std::less<>>> unknownKeys;
};

// One value as the parser hands it over. Where it starts in the bytes is looked for only when
// something is to be said about it: the parser stands just after it until the next event.
struct Value {
    enum class Type { String, Integer, Unsigned, Float, Bool, Null, Object, Array };
    Value(Type of, const Reading &reading, Token token, std::size_t literalLength = 0)
        : type(of), m_reading(&reading), m_token(token), m_literalLength(literalLength) {}

    std::size_t start() const { return m_reading->tokenStart(m_token, m_literalLength); }
    std::size_t end() const { return m_reading->tokenEnd(m_token); }

    Type type = Type::Null;
    std::string_view text{};  // a string's content, a float's text
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    bool boolean = false;

private:
    const Reading *m_reading;
    Token m_token;
    std::size_t m_literalLength;
};

class AccountHandler : public HandlerBase {
public:
    using HandlerBase::HandlerBase;

    bool null() { return scalar(Value(Value::Type::Null, m_reading, Token::Literal, 4)); }
    bool boolean(bool b) {
        Value value(Value::Type::Bool, m_reading, Token::Literal, b ? 4 : 5);
        value.boolean = b;
        return scalar(value);
    }
    bool number_integer(std::int64_t i) {
        Value value(Value::Type::Integer, m_reading, Token::Number);
        value.integer = i;
        return scalar(value);
    }
    bool number_unsigned(std::uint64_t u) {
        Value value(Value::Type::Unsigned, m_reading, Token::Number);
        value.unsignedInteger = u;
        return scalar(value);
    }
    bool number_float(std::string_view text) {
        Value value(Value::Type::Float, m_reading, Token::Number);
        value.text = text;
        return scalar(value);
    }
    bool string(std::string_view text) {
        Value value(Value::Type::String, m_reading, Token::String);
        value.text = text;
        return scalar(value);
    }

    bool start_object(std::size_t) { return open(Value::Type::Object); }
    bool start_array(std::size_t) { return open(Value::Type::Array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(std::string_view name) {
        if (m_skipDepth > 0) return true;
        Frame &frame = m_frames.back();
        const std::span<const KnownKey> known = keysOf(frame.kind);
        m_key = -1;
        for (std::size_t i = 0; i < known.size(); ++i) {
            if (sameKey(known[i].name, name)) {
                m_key = static_cast<int>(i);
                break;
            }
        }
        bool repeated = false;
        if (m_key >= 0) {
            const std::uint32_t bit = std::uint32_t{1} << m_key;
            repeated = (frame.seen & bit) != 0;
            frame.seen |= bit;
        } else {
            // Only an unknown key's name is needed later: its value is kept under it.
            m_keyName = name;
            if (!frame.unknownKeys) {
                frame.unknownKeys = std::make_unique<std::set<std::string, std::less<>>>();
            }
            repeated = !frame.unknownKeys->emplace(name).second;
        }
        if (repeated) {
            return fail(m_reading.tokenStart(Token::String), path(name),
                        "položka je v objektu uvedena dvakrát");
        }
        return true;
    }

    // After a parse that went through: what can be judged only with the whole account.
    std::optional<Account> finish() {
        if (m_error) return std::nullopt;
        for (const NamedInvoice &named : m_namedInvoices) {
            const std::string &number = *m_account.payments[named.payment].invoice;
            if (!m_invoiceNumbers.find(number, InvoiceNumberIndex::hashOf(number),
                                       m_account.invoices)) {
                fail(named.start, "uhrady[" + std::to_string(named.payment) + "].faktura",
                     "úhrada patří faktuře " + inQuotes(number) + ", která v účtu není");
                return std::nullopt;
            }
        }
        return std::move(m_account);
    }

private:
    struct NamedInvoice {
        std::size_t payment = 0;  // whose invoice is the number
        std::size_t start = 0;
    };

    std::string path(std::string_view key = {}) const {
        std::string text;
        for (const Frame &frame : m_frames) {
            switch (frame.kind) {
                case Kind::Root: break;
                case Kind::Creditor: text = "veritel"; break;
                case Kind::Debtor: text = "dluznik"; break;
                case Kind::Invoices: text = "faktury"; break;
                case Kind::Payments: text = "uhrady"; break;
                case Kind::Invoice:
                case Kind::Payment: text += "[" + std::to_string(frame.index) + "]"; break;
                case Kind::Rate: text += ".sazba"; break;
            }
        }
        if (!key.empty()) text += (text.empty() ? "" : ".") + std::string(key);
        return text;
    }

    ExtraFields *extrasOf(Frame &frame) {
        switch (frame.kind) {
            case Kind::Root: return &m_account.extra;
            case Kind::Creditor: return &m_account.creditor.extra;
            case Kind::Debtor: return &m_account.debtor.extra;
            case Kind::Invoice: return &m_account.invoices.back().extra;
            case Kind::Rate: return &m_account.invoices.back().rate.extra;
            case Kind::Payment: return &m_account.payments.back().extra;
            default: return nullptr;
        }
    }

    // Keeps an unknown key's value as compact JSON; the bytes were parsed already, so they are.
    bool keep(std::string key, std::size_t start, std::size_t end) {
        ExtraFields *extras = extrasOf(m_frames.back());
        if (!extras) return true;
        std::optional<std::string> json = compactJson(m_reading.bytes().substr(start, end - start));
        if (!json) return fail(start, path(key), "hodnotu nelze přečíst");
        extras->push_back(ExtraField{std::move(key), std::move(*json)});
        return true;
    }

    bool push(Kind kind, std::size_t start) {
        Frame frame;
        frame.kind = kind;
        frame.start = start;
        if (!m_frames.empty() && (kind == Kind::Invoice || kind == Kind::Payment)) {
            frame.index = m_frames.back().count++;
        }
        m_frames.push_back(std::move(frame));
        return true;
    }

    bool open(Value::Type type) {
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        if (m_frames.empty()) return push(Kind::Root, m_reading.tokenStart(Token::Open));
        return take(Value(type, m_reading, Token::Open));
    }

    bool close() {
        if (m_skipDepth > 0) {
            if (--m_skipDepth == 0)
                return keep(std::move(m_skipKey), m_skipStart, m_reading.consumed());
            return true;
        }
        Frame &frame = m_frames.back();
        const std::uint32_t missing = requiredKeysOf(frame.kind) & ~frame.seen;
        if (missing != 0) {
            const std::string_view required = keysOf(frame.kind)[std::countr_zero(missing)].name;
            return fail(frame.start, path(), "chybí položka " + std::string(required));
        }
        m_frames.pop_back();
        return true;
    }

    bool scalar(const Value &value) {
        if (m_skipDepth > 0) return true;
        return take(value);
    }

    // ---- What a value means where it stands ----

    bool take(const Value &value) {
        Frame &frame = m_frames.back();
        if (frame.kind == Kind::Invoices || frame.kind == Kind::Payments) {
            const bool invoices = frame.kind == Kind::Invoices;
            if (value.type != Value::Type::Object) {
                return fail(value.start(), path() + "[" + std::to_string(frame.count) + "]",
                            invoices ? "čeká se faktura jako objekt {…}"
                                     : "čeká se úhrada jako objekt {…}");
            }
            if (invoices) {
                m_account.invoices.emplace_back();
            } else {
                m_account.payments.emplace_back();
            }
            return push(invoices ? Kind::Invoice : Kind::Payment, value.start());
        }
        if (m_key < 0) {
            if (value.type == Value::Type::Object || value.type == Value::Type::Array) {
                m_skipDepth = 1;
                m_skipStart = value.start();
                m_skipKey = m_keyName;
                return true;
            }
            return keep(m_keyName, value.start(), value.end());
        }
        const KnownKey &known = keysOf(frame.kind)[static_cast<std::size_t>(m_key)];
        switch (frame.kind) {
            case Kind::Root: return takeRoot(known, value);
            case Kind::Creditor: return takeParty(m_account.creditor, known, value);
            case Kind::Debtor: return takeParty(m_account.debtor, known, value);
            case Kind::Invoice: return takeInvoice(known, value);
            case Kind::Rate: return takeRate(known, value);
            case Kind::Payment: return takePayment(known, value);
            default: return true;
        }
    }

    bool takeRoot(const KnownKey &known, const Value &value) {
        const std::string_view key = known.name;
        switch (known.key) {
            case Key::Format:
            case Key::Version:
                // Judged by the first pass; a nested value only needs stepping over.
                if (value.type == Value::Type::Object || value.type == Value::Type::Array) {
                    m_skipDepth = 1;
                    m_skipStart = value.start();
                    m_skipKey.clear();
                }
                return true;
            case Key::Creditor:
            case Key::Debtor:
                if (value.type != Value::Type::Object) {
                    return fail(value.start(), path(key), "čeká se objekt {…}");
                }
                return push(known.key == Key::Creditor ? Kind::Creditor : Kind::Debtor,
                            value.start());
            case Key::Invoices:
            case Key::Payments:
                if (value.type != Value::Type::Array) {
                    return fail(value.start(), path(key),
                                known.key == Key::Invoices ? "čeká se pole faktur […]"
                                                           : "čeká se pole úhrad […]");
                }
                return push(known.key == Key::Invoices ? Kind::Invoices : Kind::Payments,
                            value.start());
            case Key::AsOf: return takeDate(key, value, m_account.asOf);
            case Key::DueDateIsDelayDay: return takeBool(key, value, m_account.dueDateIsDelayDay);
            default: return takeBool(key, value, m_account.claimRecoveryCosts);
        }
    }

    bool takeParty(Party &party, const KnownKey &known, const Value &value) {
        const std::string_view key = known.name;
        std::string *field = known.key == Key::PartyName      ? &party.name
                             : known.key == Key::PartyAddress ? &party.address
                             : known.key == Key::PartyIco     ? &party.ico
                                                              : &party.bankAccount;
        return takeText(key, value, *field, true);
    }

    bool takeInvoice(const KnownKey &known, const Value &value) {
        const std::string_view key = known.name;
        Invoice &invoice = m_account.invoices.back();
        switch (known.key) {
            case Key::InvoiceNumber: {
                if (!takeText(key, value, invoice.number, false)) return false;
                if (invoice.number.empty()) {
                    return fail(value.start(), path(key), "číslo faktury nesmí být prázdné");
                }
                const auto earlier = m_invoiceNumbers.add(
                    invoice.number, InvoiceNumberIndex::hashOf(invoice.number),
                    static_cast<InvoiceNumberIndex::Place>(m_account.invoices.size() - 1),
                    m_account.invoices);
                if (earlier) {
                    return fail(value.start(), path(key),
                                "faktura s číslem " + inQuotes(invoice.number) +
                                    " už v účtu je (faktury[" + std::to_string(*earlier) + "])");
                }
                return true;
            }
            case Key::InvoiceDueDate: return takeDate(key, value, invoice.dueDate);
            case Key::InvoiceAmount: return takeAmount(key, value, invoice.amount);
            case Key::InvoiceVariableSymbol:
                return takeText(key, value, invoice.variableSymbol, true);
            default: break;
        }
        // sazba
        if (value.type == Value::Type::Object) {
            invoice.rate.statutory = false;
            return push(Kind::Rate, value.start());
        }
        if (value.type == Value::Type::String && value.text == "zakonna") {
            invoice.rate = InvoiceRate{};
            return true;
        }
        return fail(value.start(), path(key),
                    "sazba je \"zakonna\" nebo objekt {\"hodnota\": \"…\", \"jednotka\": \"…\"}");
    }

    bool takeRate(const KnownKey &known, const Value &value) {
        const std::string_view key = known.name;
        InvoiceRate &rate = m_account.invoices.back().rate;
        if (known.key == Key::RateValue) {
            std::int64_t micros = 0;
            if (!takeDecimal(key, value, 6, kMaxRateMicros, "sazba", micros)) return false;
            rate.value = micros;
            return true;
        }
        if (value.type != Value::Type::String) {
            return fail(value.start(), path(key), "čeká se text v uvozovkách");
        }
        const std::optional<RateUnit> unit = rateUnitFromText(value.text);
        if (!unit) {
            std::string units;
            for (RateUnit known : kRateUnitsInListOrder) {
                units += (units.empty() ? "" : ", ") + std::string("„") +
                         std::string(rateUnitText(known)) + "“";
            }
            return fail(
                value.start(), path(key),
                "neznámá jednotka sazby " + inQuotes(value.text) + "; jednotky jsou: " + units);
        }
        rate.unit = *unit;
        return true;
    }

    bool takePayment(const KnownKey &known, const Value &value) {
        const std::string_view key = known.name;
        Payment &payment = m_account.payments.back();
        if (known.key == Key::PaymentDate) return takeDate(key, value, payment.date);
        if (known.key == Key::PaymentAmount) return takeAmount(key, value, payment.amount);
        if (known.key == Key::PaymentReference) {
            return takeText(key, value, payment.reference, true);
        }
        if (value.type == Value::Type::Null) return true;
        if (value.type != Value::Type::String) {
            return fail(value.start(), path(key), "čeká se text v uvozovkách");
        }
        payment.invoice.emplace(value.text);
        m_namedInvoices.push_back({m_account.payments.size() - 1, value.start()});
        return true;
    }

    // ---- Values of each kind ----

    bool takeText(std::string_view key, const Value &value, std::string &into, bool nullable) {
        if (nullable && value.type == Value::Type::Null) return true;
        if (value.type != Value::Type::String) {
            return fail(value.start(), path(key), "čeká se text v uvozovkách");
        }
        into.assign(value.text);
        return true;
    }

    bool takeBool(std::string_view key, const Value &value, bool &into) {
        if (value.type != Value::Type::Bool) {
            return fail(value.start(), path(key), "čeká se true nebo false");
        }
        into = value.boolean;
        return true;
    }

    bool takeDate(std::string_view key, const Value &value, Date &into) {
        constexpr std::string_view example =
            "čeká se datum ve tvaru \"RRRR-MM-DD\", například \"2024-03-31\"";
        if (value.type != Value::Type::String) {
            return fail(value.start(), path(key), std::string(example));
        }
        const std::optional<Date> date = readIsoDate(value.text);
        if (!date) {
            return fail(value.start(), path(key),
                        inQuotes(value.text) + " není platné datum; " + std::string(example));
        }
        into = *date;
        return true;
    }

    bool takeAmount(std::string_view key, const Value &value, Money &into) {
        std::int64_t haler = 0;
        if (!takeDecimal(key, value, 2, kMaxAmount, "částka", haler)) return false;
        if (haler == 0) return fail(value.start(), path(key), "částka musí být větší než nula");
        into = haler;
        return true;
    }

    bool takeDecimal(std::string_view key, const Value &value, int decimals, std::int64_t max,
                     const char *what, std::int64_t &into) {
        std::string number;  // an integer's digits, which the parser does not keep
        std::string_view text;
        bool jsonNumber = true;
        switch (value.type) {
            case Value::Type::String:
                text = value.text;
                jsonNumber = false;
                break;
            case Value::Type::Float: text = value.text; break;
            case Value::Type::Integer:
                number = std::to_string(value.integer);
                text = number;
                break;
            case Value::Type::Unsigned:
                number = std::to_string(value.unsignedInteger);
                text = number;
                break;
            default:
                return fail(value.start(), path(key),
                            "čeká se " + std::string(what) +
                                " jako číslo s desetinnou tečkou, nejlépe v uvozovkách, "
                                "například \"1234.50\"");
        }
        const Decimal decimal = readDecimal(text, decimals, jsonNumber);
        if (decimal.problem == DecimalProblem::None && decimal.scaled <= max) {
            into = decimal.scaled;
            return true;
        }
        const std::string field = path(key);
        switch (decimal.problem) {
            case DecimalProblem::None: break;
            case DecimalProblem::Syntax:
                return fail(value.start(), field,
                            inQuotes(text) +
                                " není číslo: čeká se číslo s desetinnou tečkou bez mezer, "
                                "například \"1234.50\"");
            case DecimalProblem::Negative:
                return fail(value.start(), field, std::string(what) + " nesmí být záporná");
            case DecimalProblem::TooManyDecimals:
                return fail(value.start(), field,
                            std::string(what) + " má nejvýše " + std::to_string(decimals) +
                                (decimals < 5 ? " desetinná místa" : " desetinných míst"));
            case DecimalProblem::TooLarge: break;
        }
        if (decimal.problem == DecimalProblem::TooLarge || decimal.scaled > max) {
            return fail(value.start(), field,
                        std::string(what) + " je větší než nejvyšší možná " +
                            (decimals == 2 ? "999999999999.99" : "999999.999999"));
        }
        into = decimal.scaled;
        return true;
    }

    Account m_account;
    std::vector<Frame> m_frames;
    int m_key = -1;  // the known key whose value comes next, its place in keysOf, or -1
    std::string m_keyName;
    int m_skipDepth = 0;  // inside an unknown key's object or array
    std::size_t m_skipStart = 0;
    std::string m_skipKey;
    InvoiceNumberIndex m_invoiceNumbers;
    std::vector<NamedInvoice> m_namedInvoices;
};

// Both readings in one pass over the bytes. The header's judgement comes first, as though it had
// read the whole file before the account was read: a file that is no JSON, nested too deep, no
// account file or of a newer version is refused with that reason even where its content has an
// error earlier in the file. The account stops at its first error; the header reads on.
class OnePassHandler {
public:
    explicit OnePassHandler(Reading &reading) : m_header(reading), m_account(reading) {}

    bool null() {
        return both([](auto &h) { return h.null(); });
    }
    bool boolean(bool value) {
        return both([&](auto &h) { return h.boolean(value); });
    }
    bool number_integer(std::int64_t value) {
        return both([&](auto &h) { return h.number_integer(value); });
    }
    bool number_unsigned(std::uint64_t value) {
        return both([&](auto &h) { return h.number_unsigned(value); });
    }
    bool number_float(std::string_view text) {
        return both([&](auto &h) { return h.number_float(text); });
    }
    bool string(std::string_view value) {
        return both([&](auto &h) { return h.string(value); });
    }
    bool start_object(std::size_t size) {
        return both([&](auto &h) { return h.start_object(size); });
    }
    bool start_array(std::size_t size) {
        return both([&](auto &h) { return h.start_array(size); });
    }
    bool end_object() {
        return both([](auto &h) { return h.end_object(); });
    }
    bool end_array() {
        return both([](auto &h) { return h.end_array(); });
    }
    bool key(std::string_view name) {
        return both([&](auto &h) { return h.key(name); });
    }
    void syntaxError(rapidjson::ParseErrorCode code, std::size_t offset) {
        m_header.syntaxError(code, offset);
    }

    HeaderHandler &header() { return m_header; }
    AccountHandler &account() { return m_account; }

private:
    template <typename Event>
    bool both(Event event) {
        if (!event(m_header)) return false;
        if (m_accountGoesOn) m_accountGoesOn = event(m_account);
        return true;
    }

    HeaderHandler m_header;
    AccountHandler m_account;
    bool m_accountGoesOn = true;
};

// The bytes as the parser reads them: a copy, which it overwrites with the strings it decodes,
// in place, so that reading needs no memory of the parser's own. It says where it stands at
// every moment, which the handlers' places come from. A zero byte, which the parser takes for
// the end, is no JSON anywhere; the reader looks for one after a parse that went through.
class InPlace {
public:
    using Ch = char;

    InPlace(char *begin, std::size_t size) : m_begin(begin), m_at(begin), m_end(begin + size) {}

    RAPIDJSON_FORCEINLINE Ch Peek() const { return m_at == m_end ? '\0' : *m_at; }
    RAPIDJSON_FORCEINLINE Ch Take() { return m_at == m_end ? '\0' : *m_at++; }
    const char *at() const { return m_at; }
    RAPIDJSON_FORCEINLINE std::size_t Tell() const {
        return static_cast<std::size_t>(m_at - m_begin);
    }
    RAPIDJSON_FORCEINLINE Ch *PutBegin() { return m_put = m_at; }
    // Decoded text is never longer than the text read, so it stays behind the reading, except
    // where the bytes end inside a character, which the parser then refuses: nothing is
    // written past the copy.
    RAPIDJSON_FORCEINLINE void Put(Ch c) {
        if (m_put < m_end) *m_put++ = c;
    }
    void Flush() {}
    std::size_t PutEnd(Ch *begin) { return static_cast<std::size_t>(m_put - begin); }

private:
    char *m_begin;
    char *m_at;
    char *m_end;
    char *m_put = nullptr;
};

// The parser's events in the shape the handlers take them, with the reading's place set just
// after each token (for a number one byte after, unless the bytes end there), as the handlers'
// look back for a token's start expects.
template <typename Handler>
class Events {
public:
    using Ch = char;

    Events(Reading &reading, const InPlace &stream, std::size_t skipped, Handler &handler)
        : m_reading(reading), m_stream(stream), m_skipped(skipped), m_handler(handler) {}

    bool Null() { return after(), m_handler.null(); }
    bool Bool(bool value) { return after(), m_handler.boolean(value); }
    // Numbers come as their text, read here exactly; the others are not called.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(std::int64_t) { return false; }
    bool Uint64(std::uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char *, rapidjson::SizeType length, bool) {
        // The parser has just read the number: it ends where the parser stands. Its text is
        // taken from the bytes themselves.
        const std::size_t end = m_skipped + m_stream.Tell();
        const std::string_view number = m_reading.bytes().substr(end - length, length);
        setReached(end < m_reading.bytes().size() ? end + 1 : end);
        if (number.find_first_of(".eE") == std::string_view::npos) {
            // A whole number in 64 bits is one; a longer one is read from its text, as a
            // fraction is.
            if (number.front() == '-') {
                std::int64_t value = 0;
                const auto [at, ec] = std::from_chars(number.begin(), number.end(), value);
                if (ec == std::errc() && at == number.end()) return m_handler.number_integer(value);
            } else {
                std::uint64_t value = 0;
                const auto [at, ec] = std::from_chars(number.begin(), number.end(), value);
                if (ec == std::errc() && at == number.end())
                    return m_handler.number_unsigned(value);
            }
        }
        return m_handler.number_float(number);
    }
    // A string decoded in place: `text` is where its content began in the copy.
    bool String(const char *text, rapidjson::SizeType length, bool) {
        after();
        const std::string_view value(text, length);
        if (hadEscape(text, length) && hasSurrogate(value)) return unpairedSurrogate();
        return m_handler.string(value);
    }
    bool Key(const char *text, rapidjson::SizeType length, bool) {
        after();
        const std::string_view name(text, length);
        if (hadEscape(text, length) && hasSurrogate(name)) return unpairedSurrogate();
        return m_handler.key(name);
    }
    bool StartObject() { return after(), m_handler.start_object(std::size_t(-1)); }
    bool EndObject(rapidjson::SizeType) { return after(), m_handler.end_object(); }
    bool StartArray() { return after(), m_handler.start_array(std::size_t(-1)); }
    bool EndArray(rapidjson::SizeType) { return after(), m_handler.end_array(); }

private:
    void setReached(std::size_t offset) {
        *m_reading.reached() = m_reading.bytes().data() + offset;
    }
    void after() { setReached(m_skipped + m_stream.Tell()); }

    // An escape makes the decoded text shorter than the text read, which ran from `text` to
    // the closing quote the parser has just taken.
    bool hadEscape(const char *text, std::size_t length) const {
        return static_cast<std::size_t>(m_stream.at() - 1 - text) != length;
    }

    // The parser writes a lone \uDC00–\uDFFF escape as the three bytes of a surrogate, which
    // are no UTF-8; the bytes themselves were checked, so only an escape can make them.
    static bool hasSurrogate(std::string_view text) {
        for (std::size_t at = text.find('\xED'); at != std::string_view::npos;
             at = text.find('\xED', at + 1)) {
            if (at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0xA0) {
                return true;
            }
        }
        return false;
    }
    bool unpairedSurrogate() {
        m_handler.syntaxError(rapidjson::kParseErrorStringUnicodeSurrogateInvalid,
                              m_reading.stringStart(m_reading.consumed()));
        return false;
    }

    Reading &m_reading;
    const InPlace &m_stream;
    std::size_t m_skipped;
    Handler &m_handler;
};

template <typename Handler>
void parse(Reading &reading, Handler &handler) {
    // An editor's byte-order mark is no part of the JSON.
    std::string_view bytes = reading.bytes();
    const std::size_t skipped = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    bytes.remove_prefix(skipped);
    std::string copy(bytes);
    InPlace stream(copy.data(), copy.size());
    Events<Handler> events(reading, stream, skipped, handler);
    // In place, strings are decoded where they stand and numbers come as their text: the parser
    // takes no memory of its own. It goes down into nested objects and arrays by recursion, which
    // the handlers stop at the depth the format allows. Strings are checked to be UTF-8.
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag |
                                rapidjson::kParseValidateEncodingFlag |
                                rapidjson::kParseNumbersAsStringsFlag;
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, events);
    if (result.IsError()) {
        if (result.Code() != rapidjson::kParseErrorTermination) {
            handler.syntaxError(result.Code(), skipped + result.Offset());
        }
    } else if (stream.Tell() < bytes.size()) {
        // The parser took a zero byte for the end; what follows it is no JSON.
        handler.syntaxError(rapidjson::kParseErrorDocumentRootNotSingular, skipped + stream.Tell());
    }
}

// The quick reading the program set, if any.
std::atomic<QuickAccountFileReading> quickReading{nullptr};

}  // namespace

void setQuickAccountFileReading(QuickAccountFileReading reading) {
    quickReading.store(reading, std::memory_order_release);
}

AccountFileResult readAccountFile(std::string_view bytes, std::size_t roomAfter) {
    // Most files are as this program wrote them, and read the quick way; the full reading takes
    // the others and says what is wrong.
    if (const QuickAccountFileReading quick = quickReading.load(std::memory_order_acquire)) {
        if (std::optional<Account> account = quick(bytes, roomAfter)) {
            AccountFileResult result;
            result.account = std::move(account);
            return result;
        }
    }
    return readAccountFileFully(bytes);
}

AccountFileResult readAccountFileFully(std::string_view bytes) {
    AccountFileResult result;
    if (bytes.size() > kMaxAccountFileBytes) {
        result.error = AccountFileError{
            0, 0, std::string(),
            "soubor je větší než " + std::to_string(kMaxAccountFileBytes / 1024 / 1024) + " MiB"};
        return result;
    }
    if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        result.error = AccountFileError{1, 1, std::string(), "soubor je prázdný"};
        return result;
    }
    Reading reading(bytes);
    OnePassHandler handler(reading);
    parse(reading, handler);
    handler.header().judge();
    if (handler.header().error()) {
        result.error = std::move(handler.header().error());
        return result;
    }
    std::optional<Account> account = handler.account().finish();
    if (!account) {
        result.error = std::move(handler.account().error());
        if (!result.error)
            result.error = AccountFileError{0, 0, std::string(), "soubor nelze přečíst"};
        return result;
    }
    result.account = std::move(account);
    return result;
}

}  // namespace korvato::account
