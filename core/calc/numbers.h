#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvato {

// How a negative number is written: "-1,5", "- 1,5", "(1,5)", "1,5-" or "1,5 -".
enum class NegativePattern { Leading, LeadingSpace, Parentheses, Trailing, TrailingSpace };

// The user's regional number settings, as the windows read them from the desktop. The core
// never asks the machine itself, so a calculation gives the same text in every test.
struct NumberFormat {
    int decimals = 2;  // clamped to 0..9 when used
    std::string decimalSeparator = ",";
    std::string groupSeparator = "\u00a0";
    // Sizes of the digit groups counted from the decimal separator leftwards; the last size
    // repeats. {3} is "1 234 567", {3, 2} is "12,34,567", empty means no grouping at all.
    std::vector<int> groupSizes{3};
    // Integers with fewer digits than primary group size + this stay ungrouped: with 2,
    // 1234 stays "1234" while 12345 becomes "12 345".
    int minimumGroupingDigits = 1;
    bool leadingZero = true;  // "0,5" rather than ",5"
    std::string negativeSign = "-";
    NegativePattern negativePattern = NegativePattern::Leading;
};

// Czech defaults: two decimals, decimal comma, no-break space between groups of three.
NumberFormat czechNumberFormat();

// Reads a typed number: blanks, tabs and line feeds are dropped anywhere, then the longest
// leading decimal number is taken ("." is the only decimal separator, an exponent is allowed).
// A text without a number reads as 0. A number beyond the range of a double gives nullopt.
std::optional<double> ReadLeadingNumber(std::string_view text);

// Writes a number the way the regional settings say. The exact binary value is rounded to
// the regional decimals, halves away from zero; a result that rounds to zero carries no sign.
// Infinity and NaN are written as kOutOfRangeText.
std::string FormatLocaleNumber(double value, const NumberFormat &format);

// Reads a number written in the regional format: optional blanks around it, an optional sign
// or the regional negative pattern, digits with optional group separators, optionally the
// decimal separator and more digits. Reads back exactly what FormatLocaleNumber writes.
// Empty texts, texts that are no number and numbers beyond a double give nullopt.
std::optional<double> ParseLocaleNumber(std::string_view text, const NumberFormat &format);

// What a result field shows instead of a figure when the figure is no finite number.
inline constexpr std::string_view kOutOfRangeText = "mimo rozsah";

namespace detail {

// Writes `magnitude`, an exact tie at `decimals` places (such as 2.5 at 0 or 0.125 at 2), into
// `buffer` rounded half away from zero, and returns the digits written ("3", "0.13"). `buffer`
// holds at least max_exponent10 + 32 characters; what it held before does not matter.
std::string_view WriteTieAwayFromZero(char *buffer, std::size_t size, double magnitude,
                                      int decimals);

}  // namespace detail

}  // namespace korvato
