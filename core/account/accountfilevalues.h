#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/account/account.h"

// The values of the account file as its readers take them from their text: exact decimals and
// ISO dates. Inline, because each is read tens of thousands of times in a large account.
namespace korvato::account::filevalues {

// ---- Exact decimals -------------------------------------------------------------------------

enum class DecimalProblem { None, Syntax, Negative, TooManyDecimals, TooLarge };

struct Decimal {
    DecimalProblem problem = DecimalProblem::None;
    std::int64_t scaled = 0;  // the value times 10^decimals
};

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads "1234.5" (and, for the text of a JSON number, "-1.2345e3") exactly as an integer of
// 10^-decimals. The value decides, not the writing: "12.500" is 12.50, "1.5e1" is 15.
inline Decimal readDecimal(std::string_view text, int decimals, bool jsonNumber) {
    // As the file is written, "1234.50": at most twelve digits before the point and no more
    // after it than the value keeps, which stays below 10^18 and is read at once.
    std::size_t whole = 0;
    while (whole < text.size() && isDigit(text[whole])) ++whole;
    if (whole >= 1 && whole <= 12) {
        const std::size_t fraction = whole < text.size() ? text.size() - whole - 1 : 0;
        bool plain = whole == text.size();
        if (!plain && text[whole] == '.' && fraction >= 1 &&
            fraction <= static_cast<std::size_t>(decimals)) {
            plain = true;
            for (std::size_t i = whole + 1; i < text.size(); ++i) plain = plain && isDigit(text[i]);
        }
        if (plain) {
            std::int64_t value = 0;
            for (std::size_t i = 0; i < whole; ++i) value = value * 10 + (text[i] - '0');
            for (std::size_t i = whole + 1; i < text.size(); ++i)
                value = value * 10 + (text[i] - '0');
            for (std::size_t k = fraction; k < static_cast<std::size_t>(decimals); ++k) value *= 10;
            return {DecimalProblem::None, value};
        }
    }

    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    const std::size_t intStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    std::string_view intDigits = text.substr(intStart, i - intStart);
    std::string_view fracDigits;
    if (intDigits.empty()) return {DecimalProblem::Syntax};
    if (i < text.size() && text[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        fracDigits = text.substr(fracStart, i - fracStart);
        if (fracDigits.empty()) return {DecimalProblem::Syntax};
    }
    std::int64_t exponent = 0;
    if (jsonNumber && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        if (i == text.size()) return {DecimalProblem::Syntax};
        while (i < text.size() && isDigit(text[i])) {
            // Past a million the answer no longer changes: too large, or too many decimals.
            if (exponent < 1'000'000) exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (i != text.size()) return {DecimalProblem::Syntax};

    // The value is digits × 10^power, with the digits' leading and trailing zeros taken off.
    std::string digits;
    digits.reserve(intDigits.size() + fracDigits.size());
    digits.append(intDigits).append(fracDigits);
    std::int64_t power = exponent - static_cast<std::int64_t>(fracDigits.size());
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return {DecimalProblem::None, 0};
    const std::size_t last = digits.find_last_not_of('0');
    power += static_cast<std::int64_t>(digits.size() - 1 - last);
    const std::string_view significant = std::string_view(digits).substr(first, last - first + 1);
    if (negative) return {DecimalProblem::Negative};
    if (power < -decimals) return {DecimalProblem::TooManyDecimals};
    // 18 digits always fit in 64 bits; the limits checked by the callers are far below that.
    if (static_cast<std::int64_t>(significant.size()) + power + decimals > 18) {
        return {DecimalProblem::TooLarge};
    }
    std::int64_t value = 0;
    for (char c : significant) value = value * 10 + (c - '0');
    for (std::int64_t k = 0; k < power + decimals; ++k) value *= 10;
    return {DecimalProblem::None, value};
}

// ---- Dates ----------------------------------------------------------------------------------

// "RRRR-MM-DD" with a real calendar day of the years 1 to 9999.
inline std::optional<Date> readIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    constexpr std::size_t kDigits[] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (const std::size_t i : kDigits) {
        if (!isDigit(text[i])) return std::nullopt;
    }
    const auto digit = [&](std::size_t i) { return static_cast<unsigned>(text[i] - '0'); };
    const unsigned y = digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3);
    const unsigned m = digit(5) * 10 + digit(6);
    const unsigned d = digit(8) * 10 + digit(9);
    if (y < 1 || m < 1 || m > 12 || d < 1) return std::nullopt;
    // The month's length, February's by the Gregorian leap years.
    constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
    return Date{std::chrono::year{static_cast<int>(y)}, std::chrono::month{m}, std::chrono::day{d}};
}

}  // namespace korvato::account::filevalues
