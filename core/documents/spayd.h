#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/account/account.h"

// The text of a "QR Platba" code: the Czech Banking Association's format for sharing the
// details of a domestic payment in CZK (https://qr-platba.cz/pro-vyvojare/specifikace-formatu/).
// A banking app that reads the code fills in the payment: the account, the amount, the
// variable symbol and a message for the recipient. The due date is left out on purpose: apps
// schedule the payment for it instead of paying now.
namespace korvato {

struct SpaydPayment {
    std::string account;         // the creditor's account: an IBAN, or a Czech account number
    account::Money amount = 0;   // haléře, more than 0
    std::string variableSymbol;  // up to 10 digits; empty: none
    std::string message;         // UTF-8; cut to kSpaydMaxMessage characters
};

// The largest amount the format holds: "AM" has at most 10 characters, "9999999.99".
inline constexpr account::Money kSpaydMaxAmount = 999'999'999;
inline constexpr std::size_t kSpaydMaxMessage = 60;
inline constexpr std::size_t kSpaydMaxVariableSymbol = 10;

struct SpaydResult {
    std::optional<std::string> text;
    std::optional<std::string> error;  // Czech; set exactly when text is not

    bool ok() const { return text.has_value(); }
};

// "SPD*1.0*ACC:<IBAN>*AM:<amount>*CC:CZK*X-VS:<vs>*MSG:<message>*", X-VS and MSG only where
// there is one. A '*' inside a value is written "%2A", control characters become blanks and
// bytes that are not UTF-8 are left out. The message is cut to 60 characters as written (an
// escape counts its three), never inside a character or an escape. Fails with the reason when
// the account fails its check, the amount is not above 0 or does not fit, or the variable
// symbol is not up to 10 digits.
SpaydResult buildSpayd(const SpaydPayment &payment);

// The amount as the format writes it: a decimal point, two decimals, no grouping and no
// leading zeros ("1234.50", "0.05").
std::string spaydAmount(account::Money amount);

}  // namespace korvato
