#include "core/bank/gpc.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/documents/checksums.h"

namespace korvato::bank {

namespace {

// Bytes 0x80–0xFF of windows-1250 as Unicode; the five bytes the code page leaves undefined
// become U+FFFD, so that any byte gives some character and a name is never cut.
constexpr std::array<char16_t, 128> kWindows1250 = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// windows-1250 text as UTF-8. Control characters become blanks: a field is a line's part and a
// name or message is shown on one line.
std::string fromWindows1250(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += b < 0x20 || b == 0x7F ? ' ' : c;
            continue;
        }
        const char16_t u = kWindows1250[b - 0x80];
        if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool allDigits(std::string_view s) {
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool allOf(std::string_view s, char c) { return s.find_first_not_of(c) == std::string_view::npos; }

// The bank's rules for the fields banks fill differently.
struct BankRules {
    bool known = false;
    // Česká spořitelna: 3 is the storno of a debit and 4 of a credit; the others write 4 and 5.
    bool stornoCodes34 = false;
    // KB writes one 074 per account and posting day, and ČS a due date at 123–128: the booking
    // date is the 074's. ČSOB and Fio write the booking date into each 075.
    bool bookingDateFromHeader = false;
    // At 118–122 ČSOB and Fio write the ISO 4217 numeric currency; ČS and KB a change code and a
    // data-type code, so that their items are taken as in koruny.
    bool currencyField = true;
    // ČS and KB may write account numbers in their internal order of digits.
    bool internalOrder = false;
};

BankRules rulesFor(std::string_view bankCode) {
    if (bankCode == "0800") {
        return {.known = true,
                .stornoCodes34 = true,
                .bookingDateFromHeader = true,
                .currencyField = false,
                .internalOrder = true};
    }
    if (bankCode == "0100") {
        return {.known = true,
                .bookingDateFromHeader = true,
                .currencyField = false,
                .internalOrder = true};
    }
    if (bankCode == "0300" || bankCode == "2010") return {.known = true};
    return {};
}

// The ISO 4217 numeric codes a Czech creditor's statement meets; another code is given as
// written, which no pairing takes for koruny.
std::string currencyName(std::string_view digits) {
    static constexpr std::pair<std::string_view, std::string_view> kCodes[] = {
        {"203", "CZK"}, {"978", "EUR"}, {"840", "USD"}, {"826", "GBP"}, {"756", "CHF"},
        {"985", "PLN"}, {"348", "HUF"}, {"946", "RON"}, {"975", "BGN"}, {"208", "DKK"},
        {"752", "SEK"}, {"578", "NOK"}, {"392", "JPY"}, {"124", "CAD"}, {"036", "AUD"},
        {"156", "CNY"}, {"980", "UAH"},
    };
    for (const auto &[number, name] : kCodes) {
        if (digits == number) return std::string(name);
    }
    return std::string(digits);
}

// "0000192000145399": prefix and number in the standard order, or in the internal order
// C10 C8 C9 C6 C1 C2 C3 C4 C5 C7 P1…P6 that ČS and KB may use. The standard order wins when its
// parts pass the Czech check digits; the internal one is taken only when its parts pass and the
// standard's do not, and an account that passes neither stays in the standard order.
std::pair<std::string, std::string> accountParts(std::string_view digits, bool mayBeInternal) {
    std::pair<std::string, std::string> standard{std::string(digits.substr(0, 6)),
                                                 std::string(digits.substr(6, 10))};
    if (!mayBeInternal) return standard;
    const auto passes = [](const std::pair<std::string, std::string> &parts) {
        return parseCzechAccount(parts.first + "-" + parts.second + "/0000").ok();
    };
    if (passes(standard)) return standard;
    const std::string_view s = digits;
    std::pair<std::string, std::string> internal{std::string(s.substr(10, 6)), std::string()};
    for (const std::size_t i : {4, 5, 6, 7, 8, 3, 9, 1, 2, 0}) internal.second += s[i];
    return passes(internal) ? internal : standard;
}

// "19-2000145399" or "2000145399" without leading zeros; empty for sixteen zeros.
std::string formatAccount(std::string_view digits, bool mayBeInternal) {
    if (allOf(digits, '0')) return {};
    auto [prefix, number] = accountParts(digits, mayBeInternal);
    const auto strip = [](std::string &part) {
        const std::size_t first = part.find_first_not_of('0');
        part.erase(0, first == std::string::npos ? part.size() : first);
    };
    strip(prefix);
    strip(number);
    if (number.empty()) number = "0";
    return prefix.empty() ? number : prefix + "-" + number;
}

std::string amountText(Money haler) {
    std::string cents = std::to_string(haler % 100);
    if (cents.size() < 2) cents.insert(0, "0");
    return std::to_string(haler / 100) + "." + cents;
}

class GpcReader {
public:
    explicit GpcReader(std::string_view bankCode)
        : m_bankCode(bankCode), m_rules(rulesFor(bankCode)) {}

    ReadResult read(std::string_view bytes) {
        StatementFile file;
        file.format = Format::Gpc;
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find('\n', start);
            if (end == std::string_view::npos) end = bytes.size();
            m_line = bytes.substr(start, end - start);
            start = end + 1;
            ++m_number;
            if (!m_line.empty() && m_line.back() == '\r') m_line.remove_suffix(1);
            if (!record(file)) return {std::nullopt, std::move(m_error)};
        }
        if (!m_rules.known) file.notes.push_back(unknownBankNote());
        return {std::move(file), std::nullopt};
    }

private:
    // Each step answers false once it has set the error; the first fault ends the file.
    bool record(StatementFile &file) {
        const std::string_view type = m_line.substr(0, 3);
        if (type == "074") return header(file);
        if (type == "075") return item(file);
        if (type == "078" || type == "079") message();
        // 076 (ČSOB's further details of the item), blank lines and records of other kinds
        // hold no item.
        return true;
    }

    bool fail(std::string what) {
        m_error = Error{m_number, std::move(what)};
        return false;
    }

    // The field at 1-based positions `from` to `to`, both included.
    std::string_view field(std::size_t from, std::size_t to) const {
        return m_line.substr(from - 1, to - from + 1);
    }

    static std::string positions(std::size_t from, std::size_t to) {
        return "(pozice " + std::to_string(from) + "–" + std::to_string(to) + ")";
    }

    bool digits(std::string_view name, std::size_t from, std::size_t to, std::string_view &out) {
        out = field(from, to);
        if (allDigits(out)) return true;
        return fail(std::string(name) + " " + positions(from, to) + " není číslo: „" +
                    fromWindows1250(out) + "“");
    }

    // A symbol or a part of the counter-account: digits, or blanks for none, as some exports
    // leave a field they have nothing for.
    bool optionalDigits(std::string_view name, std::size_t from, std::size_t to,
                        std::string_view &out) {
        out = field(from, to);
        if (allOf(out, ' ')) {
            out = {};
            return true;
        }
        return digits(name, from, to, out);
    }

    bool checkLength(std::string_view what) {
        if (m_line.size() == kRecordLength) return true;
        return fail(std::string(what) + " má " + std::to_string(m_line.size()) + " znaků místo " +
                    std::to_string(kRecordLength));
    }

    // DDMMYY; zeros or blanks are no date. The century follows the years a GPC file can be
    // of: 80–99 are 1980–1999, 00–79 are 2000–2079.
    bool date(std::string_view name, std::size_t from, std::size_t to, std::optional<Date> &out) {
        out.reset();
        std::string_view value;
        if (!optionalDigits(name, from, to, value)) return false;
        if (value.empty() || allOf(value, '0')) return true;
        unsigned d = 0, m = 0, y = 0;
        std::from_chars(value.data(), value.data() + 2, d);
        std::from_chars(value.data() + 2, value.data() + 4, m);
        std::from_chars(value.data() + 4, value.data() + 6, y);
        const int fullYear = static_cast<int>(y < 80 ? 2000 + y : 1900 + y);
        const Date read{std::chrono::year{fullYear}, std::chrono::month{m}, std::chrono::day{d}};
        if (!read.ok()) {
            return fail(std::string(name) + " " + positions(from, to) + " není platné datum: „" +
                        std::string(value) + "“");
        }
        out = read;
        return true;
    }

    bool header(StatementFile &file) {
        std::string_view account;
        if (!checkLength("Hlavička výpisu (záznam 074)") || !digits("Číslo účtu", 4, 19, account) ||
            !date("Datum zaúčtování výpisu", 109, 114, m_headerDate)) {
            return false;
        }
        Statement statement;
        statement.account = formatAccount(account, m_rules.internalOrder);
        if (!statement.account.empty() && !m_bankCode.empty()) {
            statement.account += "/" + std::string(m_bankCode);
        }
        file.statements.push_back(std::move(statement));
        m_lastItem = nullptr;
        return true;
    }

    bool item(StatementFile &file) {
        if (file.statements.empty()) {
            return fail("Položka výpisu (záznam 075) stojí před hlavičkou výpisu (záznam 074)");
        }
        if (!checkLength("Položka výpisu (záznam 075)")) return false;
        Entry entry;
        entry.line = m_number;
        std::string_view counterAccount, counterBank, amount, variable, constant, specific;
        if (!optionalDigits("Protiúčet", 20, 35, counterAccount) ||
            !digits("Částka", 49, 60, amount) ||
            !optionalDigits("Variabilní symbol", 62, 71, variable) ||
            !optionalDigits("Kód banky protiúčtu", 74, 77, counterBank) ||
            !optionalDigits("Konstantní symbol", 78, 81, constant) ||
            !optionalDigits("Specifický symbol", 82, 91, specific) || !posting(entry) ||
            !currency(entry.currency) || !bookingDate(entry.bookingDate)) {
            return false;
        }
        if (!counterAccount.empty()) {
            entry.counterpartyAccount = formatAccount(counterAccount, m_rules.internalOrder);
        }
        if (!entry.counterpartyAccount.empty() && !counterBank.empty() &&
            !allOf(counterBank, '0')) {
            entry.counterpartyAccount += "/" + std::string(counterBank);
        }
        const std::string_view reference = trimmed(field(36, 48));
        if (!allOf(reference, '0')) entry.reference = fromWindows1250(reference);
        Money haler = 0;
        std::from_chars(amount.data(), amount.data() + amount.size(), haler);
        entry.amount = haler;
        entry.amountText = amountText(haler);
        // Symbols as written, leading zeros kept; a field of zeros is no symbol.
        const auto symbol = [](std::string_view value) {
            return allOf(value, '0') ? std::string() : std::string(value);
        };
        entry.variableSymbol = symbol(variable);
        entry.constantSymbol = symbol(constant);
        entry.specificSymbol = symbol(specific);
        entry.counterpartyName = fromWindows1250(trimmed(field(98, 117)));

        std::vector<Entry> &entries = file.statements.back().entries;
        entries.push_back(std::move(entry));
        m_lastItem = &entries.back();
        return true;
    }

    // The direction is the money's net effect: the storno of a debit brings the money back.
    bool posting(Entry &entry) {
        const char code = field(61, 61).front();
        if (code == '1' || code == '2') {
            entry.direction = code == '1' ? Direction::Debit : Direction::Credit;
            return true;
        }
        const char debitStorno = m_rules.stornoCodes34 ? '3' : '4';
        const char creditStorno = m_rules.stornoCodes34 ? '4' : '5';
        if (code == debitStorno || code == creditStorno) {
            entry.direction = code == debitStorno ? Direction::Credit : Direction::Debit;
            entry.reversal = true;
            return true;
        }
        return fail("Neznámý kód účtování „" + fromWindows1250(field(61, 61)) + "“ (pozice 61)");
    }

    bool currency(std::string &out) {
        out = "CZK";
        if (!m_rules.currencyField) return true;
        std::string_view code;
        if (!optionalDigits("Kód měny", 118, 122, code)) return false;
        // Blanks or zeros say nothing; a GPC statement is a domestic one, in koruny.
        if (code.empty() || allOf(code, '0')) return true;
        out = code.substr(0, 2) == "00" ? currencyName(code.substr(2)) : std::string(code);
        return true;
    }

    bool bookingDate(Date &out) {
        if (!m_rules.bookingDateFromHeader) {
            std::optional<Date> own;
            if (!date("Datum zaúčtování", 123, 128, own)) return false;
            if (own) {
                out = *own;
                return true;
            }
        }
        if (!m_headerDate) {
            return fail(m_rules.bookingDateFromHeader
                            ? "Hlavička výpisu nemá datum zaúčtování (pozice 109–114)"
                            : "Položka nemá datum zaúčtování (pozice 123–128) a hlavička "
                              "výpisu také ne (pozice 109–114)");
        }
        out = *m_headerDate;
        return true;
    }

    // 078 and 079 hold the first and the second 70 characters of the payer's message.
    void message() {
        if (m_lastItem == nullptr) return;
        const std::string text = fromWindows1250(trimmed(m_line.substr(3, 70)));
        if (text.empty()) return;
        if (!m_lastItem->message.empty()) m_lastItem->message += ' ';
        m_lastItem->message += text;
    }

    std::string unknownBankNote() const {
        const std::string rules =
            "výpis GPC je přečten podle pravidel většiny bank: kódy účtování 1 a 2, storna 4 "
            "a 5, datum zaúčtování z položky (pozice 123–128). Zkontrolujte směr a data plateb.";
        if (m_bankCode.empty()) return "Kód banky účtu není zadán, " + rules;
        return "Pravidla výpisu GPC banky " + std::string(m_bankCode) + " program nezná, " + rules;
    }

    static constexpr std::size_t kRecordLength = 128;

    std::string_view m_bankCode;
    BankRules m_rules;
    std::string_view m_line;
    std::size_t m_number = 0;
    std::optional<Error> m_error;
    std::optional<Date> m_headerDate;
    Entry *m_lastItem = nullptr;
};

}  // namespace

ReadResult readGpc(std::string_view bytes, std::string_view bankCode) {
    return GpcReader(bankCode).read(bytes);
}

}  // namespace korvato::bank
