/*
 * Builds the text of a QR Platba code. buildSpayd checks the creditor's account through
 * ibanFromAccountText, then the amount's range and the variable symbol, and writes ACC, AM and CC,
 * followed by X-VS and MSG where they have a value. The message passes through escapedCharacters,
 * which splits it into the piece written for each UTF-8 character, and then through messageValue,
 * which cuts those pieces to the 60-place limit.
 */
#include "core/documents/spayd.h"

#include <vector>

#include "core/calc/datetext.h"
#include "core/documents/checksums.h"

namespace korvato {

namespace {

// The value split into what is written for each character, so that cutting at a limit never
// splits a character or an escape.
std::vector<std::string> escapedCharacters(std::string_view value) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < value.size();) {
        const std::size_t length = utf8CharLength(value, i);
        // A length of 0 is taken as a byte that starts no character: it is dropped, and the scan
        // moves on by one byte.
        if (length == 0) {
            ++i;
            continue;
        }
        const char c = value[i];
        // '*' separates the format's fields, so inside a value it is written as an escape.
        if (c == '*') {
            out.emplace_back("%2A");
        } else if (length == 1 && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)) {
            out.emplace_back(" ");
        } else {
            out.emplace_back(value.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::string messageValue(std::string_view message) {
    const std::vector<std::string> characters = escapedCharacters(message);
    // Leading blanks would take places of the 60 and carry nothing.
    std::size_t first = 0;
    while (first < characters.size() && characters[first] == " ") ++first;
    std::string value;
    std::size_t written = 0;  // characters of the value as written
    for (std::size_t i = first; i < characters.size(); ++i) {
        const std::string &character = characters[i];
        // An escape is three characters of the text; a UTF-8 character is one.
        const std::size_t width = character == "%2A" ? 3 : 1;
        // The cut stops at the first piece that would pass the limit. With 59 places written, a
        // following escape (3) is dropped, and so is everything after it, even a character that
        // would fit.
        if (written + width > kSpaydMaxMessage) break;
        value += character;
        written += width;
    }
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
}

}  // namespace

std::string spaydAmount(account::Money amount) {
    // Money is in haléře: 123450 splits into 1234 and 50 and is written "1234.50", and 5 is
    // written "0.05".
    const account::Money whole = amount / 100;
    const account::Money cents = amount % 100;
    return std::to_string(whole) + "." + static_cast<char>('0' + cents / 10) +
           static_cast<char>('0' + cents % 10);
}

SpaydResult buildSpayd(const SpaydPayment &payment) {
    const IbanResult iban = ibanFromAccountText(payment.account);
    if (!iban.ok()) return {std::nullopt, "Účet věřitele nelze použít: " + *iban.error};
    // The account is checked first, so its error is the one reported when several things are
    // wrong.
    if (payment.amount <= 0) return {std::nullopt, "Částka k úhradě musí být větší než nula"};
    if (payment.amount > kSpaydMaxAmount) {
        return {std::nullopt, "Částka je pro QR Platbu příliš velká (nejvýše 9 999 999,99 Kč)"};
    }
    for (char c : payment.variableSymbol) {
        if (c < '0' || c > '9') {
            return {std::nullopt, "Variabilní symbol smí obsahovat jen číslice"};
        }
    }
    // The digits are checked before the length, so "12a" is reported as a non-digit and not as too
    // long.
    if (payment.variableSymbol.size() > kSpaydMaxVariableSymbol) {
        return {std::nullopt, "Variabilní symbol smí mít nejvýše 10 číslic"};
    }
    std::string text =
        "SPD*1.0*ACC:" + *iban.iban + "*AM:" + spaydAmount(payment.amount) + "*CC:CZK*";
    if (!payment.variableSymbol.empty()) text += "X-VS:" + payment.variableSymbol + "*";
    const std::string message = messageValue(payment.message);
    if (!message.empty()) text += "MSG:" + message + "*";
    return {std::move(text), std::nullopt};
}

}  // namespace korvato
