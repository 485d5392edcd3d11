/*
 * Checks and converts Czech payment identifiers: an eight-digit number with a mod 11 check digit
 * (checkIco), domestic accounts written as prefix-number/bank code, and IBANs. Each parser trims
 * blanks, checks characters and lengths, then applies a weighted checksum. Failures carry a Czech
 * message in place of a value. Conversions always go through the parsers. An account becomes an
 * IBAN only after parseCzechAccount accepts it. czechAccountFromIban rebuilds the national text
 * and hands it back to parseCzechAccount, so both directions enforce the same account rules.
 */
#include "core/documents/checksums.h"

#include <array>
#include <cstddef>

namespace korvato {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool allDigits(std::string_view s) {
    for (char c : s) {
        if (!isDigit(c)) return false;
    }
    return true;
}

std::string_view withoutLeadingZeros(std::string_view digits) {
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    return digits;
}

// The weighted sum of `digits` aligned to the right end of `weights`, as the Czech rule puts
// shorter parts: they stand for the same part filled with leading zeros.
template <std::size_t N>
bool passesMod11(std::string_view digits, const std::array<int, N> &weights) {
    int sum = 0;
    // Callers must pass no more digits than weights; parseCzechAccount checks the 6 and 10 digit
    // limits first. Empty digits give sum 0 and pass. Example: prefix "19" uses the last two
    // weights, 1*2 + 9*1 = 11, which passes.
    const std::size_t offset = N - digits.size();
    for (std::size_t i = 0; i < digits.size(); ++i) sum += (digits[i] - '0') * weights[offset + i];
    return sum % 11 == 0;
}

constexpr std::array<int, 6> kPrefixWeights{10, 5, 8, 4, 2, 1};
constexpr std::array<int, 10> kNumberWeights{6, 3, 7, 9, 10, 5, 8, 4, 2, 1};

// The value of an IBAN moved into digits (its first four characters put last, A = 10 to
// Z = 35) modulo 97, computed a character at a time so that no length overflows.
int ibanRemainder(std::string_view iban) {
    int remainder = 0;
    const auto add = [&remainder](char c) {
        if (isDigit(c)) {
            // A digit adds one decimal place, so the running value is multiplied by 10. The
            // remainder stays below 97, so the int never grows past a few thousand.
            remainder = (remainder * 10 + (c - '0')) % 97;
        } else {
            const int value = c - 'A' + 10;
            // A letter stands for the two digits 10 to 35, so it shifts the value by two decimal
            // places.
            remainder = (remainder * 100 + value) % 97;
        }
    };
    // Requires at least four characters, which parseIban guarantees before calling.
    for (char c : iban.substr(4)) add(c);
    for (char c : iban.substr(0, 4)) add(c);
    return remainder;
}

std::string padded(std::string_view digits, std::size_t width) {
    // Requires digits no longer than width; the account limits of 6 and 10 ensure this here.
    return std::string(width - digits.size(), '0') + std::string(digits);
}

CzechAccountResult accountFailure(std::string reason) { return {std::nullopt, std::move(reason)}; }
IbanResult ibanFailure(std::string reason) { return {std::nullopt, std::move(reason)}; }

}  // namespace

CheckFailure checkIco(std::string_view ico) {
    ico = trim(ico);
    if (ico.empty()) return "IČO není vyplněné";
    if (!allDigits(ico)) return "IČO smí obsahovat jen číslice";
    if (ico.size() != 8) return "IČO musí mít 8 číslic";
    int sum = 0;
    // The first seven digits are weighted 8 down to 2.
    for (std::size_t i = 0; i < 7; ++i) sum += (ico[i] - '0') * static_cast<int>(8 - i);
    const int remainder = sum % 11;
    // Example: a sum of 31 leaves 9, so the check digit must be 2. Remainders 0 and 1 give 1 and
    // 0, because 11 and 10 are no single digit.
    const int check = remainder == 0 ? 1 : remainder == 1 ? 0 : 11 - remainder;
    if (ico[7] - '0' != check) return "IČO nemá správnou kontrolní číslici";
    return std::nullopt;
}

CzechAccountResult parseCzechAccount(std::string_view text) {
    text = trim(text);
    if (text.empty()) return accountFailure("Číslo účtu není vyplněné");
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        return accountFailure("Číslo účtu nemá za lomítkem kód banky");
    }
    std::string_view main = text.substr(0, slash);
    const std::string_view bankCode = text.substr(slash + 1);
    std::string_view prefix;
    // Only a dash before the slash is taken as the prefix mark.
    if (const std::size_t dash = main.find('-'); dash != std::string_view::npos) {
        prefix = main.substr(0, dash);
        main = main.substr(dash + 1);
        // "-123/0100" fails here. "19-/0100" gets an empty number, which passes the digit test but
        // fails the two-nonzero-digit rule below.
        if (prefix.empty()) return accountFailure("Před pomlčkou chybí předčíslí");
    }
    if (!allDigits(prefix) || !allDigits(main) || !allDigits(bankCode)) {
        return accountFailure("Číslo účtu smí obsahovat jen číslice, pomlčku a lomítko");
    }
    if (bankCode.size() != 4) return accountFailure("Kód banky musí mít 4 číslice");
    // Zeros are stripped only after the digit check, so the length limits count significant
    // digits. An all-zero prefix becomes empty, passes mod 11 and is left out by
    // formatCzechAccount.
    prefix = withoutLeadingZeros(prefix);
    main = withoutLeadingZeros(main);
    if (prefix.size() > 6) return accountFailure("Předčíslí smí mít nejvýše 6 číslic");
    if (main.size() > 10) return accountFailure("Číslo účtu smí mít nejvýše 10 číslic");
    std::size_t nonZero = 0;
    for (char c : main) nonZero += c != '0';
    if (nonZero < 2) return accountFailure("Číslo účtu musí mít aspoň dvě nenulové číslice");
    if (!passesMod11(prefix, kPrefixWeights)) {
        return accountFailure("Předčíslí nemá správnou kontrolní číslici");
    }
    if (!passesMod11(main, kNumberWeights)) {
        return accountFailure("Číslo účtu nemá správnou kontrolní číslici");
    }
    // The parts are stored without leading zeros.
    return {CzechAccount{std::string(prefix), std::string(main), std::string(bankCode)},
            std::nullopt};
}

std::string formatCzechAccount(const CzechAccount &account) {
    std::string text;
    if (!account.prefix.empty()) text = account.prefix + "-";
    return text + account.number + "/" + account.bankCode;
}

IbanResult parseIban(std::string_view text) {
    std::string iban;
    // Only spaces are skipped inside the text. A tab between characters fails the character test,
    // while tabs at the ends are trimmed.
    for (char c : trim(text)) {
        if (c == ' ') continue;
        if (isLower(c)) c = static_cast<char>(c - 'a' + 'A');
        if (!isDigit(c) && !isUpper(c)) {
            return ibanFailure("IBAN smí obsahovat jen písmena, číslice a mezery");
        }
        iban += c;
    }
    if (iban.empty()) return ibanFailure("IBAN není vyplněný");
    if (iban.size() < 4 || !isUpper(iban[0]) || !isUpper(iban[1]) || !isDigit(iban[2]) ||
        !isDigit(iban[3])) {
        return ibanFailure("IBAN musí začínat kódem země (dvě písmena) a dvěma číslicemi");
    }
    const std::string_view country = std::string_view(iban).substr(0, 2);
    if (country == "CZ" || country == "SK") {
        if (iban.size() != 24) {
            return ibanFailure("IBAN s kódem země " + std::string(country) +
                               " má 24 znaků, tento má " + std::to_string(iban.size()));
        }
    } else if (iban.size() < 15 || iban.size() > 34) {
        return ibanFailure("IBAN má 15 až 34 znaků, tento má " + std::to_string(iban.size()));
    }
    // A valid IBAN, moved and converted, leaves exactly 1 modulo 97.
    if (ibanRemainder(iban) != 1) return ibanFailure("IBAN nemá správné kontrolní číslice");
    return {std::move(iban), std::nullopt};
}

std::string formatIbanPrinted(std::string_view iban) {
    std::string text;
    for (std::size_t i = 0; i < iban.size(); ++i) {
        // Printed form: a space before every fourth character, so "CZ65 0800 ...".
        if (i > 0 && i % 4 == 0) text += ' ';
        text += iban[i];
    }
    return text;
}

std::string ibanFromCzechAccount(const CzechAccount &account) {
    // The check digits make the whole, moved as for the check, leave 1 modulo 97: computed
    // with "00" in their place, they are 98 minus that remainder.
    std::string iban =
        "CZ00" + account.bankCode + padded(account.prefix, 6) + padded(account.number, 10);
    // The remainder is 0 to 96, so check is 2 to 98 and always fills both digit places.
    const int check = 98 - ibanRemainder(iban);
    iban[2] = static_cast<char>('0' + check / 10);
    iban[3] = static_cast<char>('0' + check % 10);
    return iban;
}

CzechAccountResult czechAccountFromIban(std::string_view text) {
    const IbanResult parsed = parseIban(text);
    if (!parsed.ok()) return accountFailure(*parsed.error);
    const std::string_view iban = *parsed.iban;
    if (iban.substr(0, 2) != "CZ") return accountFailure("IBAN není český (nezačíná CZ)");
    if (!allDigits(iban.substr(4))) {
        return accountFailure("Český IBAN má za kontrolními číslicemi jen číslice");
    }
    // A Czech IBAN holds the bank code in characters 4 to 7, the prefix in 8 to 13 and the number
    // in 14 to 23. The parse re-strips the padding zeros and rechecks both mod 11 digits.
    const std::string national = std::string(iban.substr(8, 6)) + "-" +
                                 std::string(iban.substr(14, 10)) + "/" +
                                 std::string(iban.substr(4, 4));
    return parseCzechAccount(national);
}

IbanResult ibanFromAccountText(std::string_view text) {
    const std::string_view trimmed = trim(text);
    // A leading letter marks an IBAN; anything else is read as a domestic account, which
    // parseCzechAccount trims itself.
    if (!trimmed.empty() && (isUpper(trimmed.front()) || isLower(trimmed.front()))) {
        return parseIban(trimmed);
    }
    const CzechAccountResult account = parseCzechAccount(text);
    if (!account.ok()) return ibanFailure(*account.error);
    return {ibanFromCzechAccount(*account.account), std::nullopt};
}

}  // namespace korvato
