#pragma once

#include <optional>
#include <string>
#include <string_view>

// The check digits of the numbers a demand letter prints: the Czech company number (IČO), the
// Czech bank account number and the IBAN. Each check answers with the reason a value fails, in
// Czech and short enough for a status bar, so that the user learns which part to look at.
namespace korvato {

// Why a value fails its check, in Czech; none when it passes.
using CheckFailure = std::optional<std::string>;

// An IČO: eight digits whose last is the check digit of the first seven, weighted 8 down to 2
// modulo 11 (a remainder of 0 gives 1, of 1 gives 0, otherwise 11 minus it). Blanks around it
// are ignored; blanks inside are not, as an IČO is never written in groups.
CheckFailure checkIco(std::string_view ico);

// A Czech account number in its national form, "[prefix-]number/bankcode". The parts hold
// digits only, without leading zeros (an empty prefix when there is none).
struct CzechAccount {
    std::string prefix;    // up to 6 digits
    std::string number;    // up to 10 digits, at least two of them not zero
    std::string bankCode;  // exactly 4 digits
};

struct CzechAccountResult {
    std::optional<CzechAccount> account;
    CheckFailure error;  // set exactly when account is not

    bool ok() const { return account.has_value(); }
};

// Reads "[prefix-]number/bankcode" and checks the prefix and the number each against the
// weights of the Czech rule for account numbers (10 5 8 4 2 1 for the prefix, 6 3 7 9 10 5 8
// 4 2 1 for the number, the weighted sum divisible by 11). Leading zeros and blanks around the
// whole are accepted.
CzechAccountResult parseCzechAccount(std::string_view text);

// "19-2000145399/0800", or "2000145399/0800" without a prefix.
std::string formatCzechAccount(const CzechAccount &account);

struct IbanResult {
    std::optional<std::string> iban;  // the electronic form: upper case, no blanks
    CheckFailure error;               // set exactly when iban is not

    bool ok() const { return iban.has_value(); }
};

// Reads an IBAN, printed in groups or not, in either case, and checks it by ISO 13616: two
// letters of the country, two check digits, then letters and digits, the whole 15 to 34
// characters long (24 for CZ and SK), its remainder modulo 97 equal to 1.
IbanResult parseIban(std::string_view text);

// The printed form: groups of four separated by a blank, "CZ65 0800 0000 1920 0014 5399".
std::string formatIbanPrinted(std::string_view iban);

// The IBAN of a Czech account: CZ, the check digits, the bank code, the prefix in 6 digits and
// the number in 10, both filled with leading zeros.
std::string ibanFromCzechAccount(const CzechAccount &account);

// The national form of a Czech IBAN; an error for an invalid IBAN, for another country, or
// when the account inside fails the Czech rule.
CzechAccountResult czechAccountFromIban(std::string_view iban);

// The creditor's account as the user typed it, in either form, as an IBAN: what a payment code
// needs. A text that begins with a letter is read as an IBAN, any other as a Czech account
// number.
IbanResult ibanFromAccountText(std::string_view text);

}  // namespace korvato
