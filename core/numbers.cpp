#include "core/numbers.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace korvato {

NumberFormat czechNumberFormat() { return NumberFormat{}; }

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWith(std::string_view text, std::string_view prefix) {
    return !prefix.empty() && text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return !suffix.empty() && text.size() >= suffix.size() &&
           text.substr(text.size() - suffix.size()) == suffix;
}

// from_chars reports both overflow and underflow as result_out_of_range and leaves the value
// alone. Only overflow is a failure: a number too small for a double is simply zero. The
// decimal exponent of the first significant digit tells the two apart.
std::optional<double> convertDecimal(const std::string &ascii, std::string_view intDigits,
                                     std::string_view fracDigits, long long exponent,
                                     bool negative) {
    double value = 0.0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec == std::errc() && end == ascii.data() + ascii.size()) {
        return negative ? -value : value;
    }
    if (ec != std::errc::result_out_of_range) return std::nullopt;
    const auto firstInt = intDigits.find_first_not_of('0');
    long long magnitude;
    if (firstInt != std::string_view::npos) {
        magnitude = static_cast<long long>(intDigits.size() - firstInt) - 1;
    } else {
        const auto firstFrac = fracDigits.find_first_not_of('0');
        if (firstFrac == std::string_view::npos) return negative ? -0.0 : 0.0;
        magnitude = -static_cast<long long>(firstFrac) - 1;
    }
    if (magnitude + exponent > 0) return std::nullopt;
    return negative ? -0.0 : 0.0;
}

}  // namespace

std::optional<double> ReadLeadingNumber(std::string_view text) {
    // Blanks are dropped wherever they stand, so "1 000.50" reads as 1000.5. The scan stops at
    // the first character that cannot continue the number; the rest of the text is never read.
    std::string intDigits, fracDigits, expDigits;
    bool negative = false, expNegative = false;
    enum class State { Start, Integer, Fraction, ExpMark, ExpSign, ExpDigits } state = State::Start;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        bool taken = true;
        switch (state) {
            case State::Start:
                if (c == '+' || c == '-') {
                    negative = c == '-';
                    state = State::Integer;
                } else if (isDigit(c)) {
                    intDigits += c;
                    state = State::Integer;
                } else if (c == '.') {
                    state = State::Fraction;
                } else {
                    taken = false;
                }
                break;
            case State::Integer:
            case State::Fraction:
                if (isDigit(c)) {
                    (state == State::Integer ? intDigits : fracDigits) += c;
                } else if (c == '.' && state == State::Integer) {
                    state = State::Fraction;
                } else if ((c == 'e' || c == 'E') && !(intDigits.empty() && fracDigits.empty())) {
                    state = State::ExpMark;
                } else {
                    taken = false;
                }
                break;
            case State::ExpMark:
                if (c == '+' || c == '-') {
                    expNegative = c == '-';
                    state = State::ExpSign;
                } else if (isDigit(c)) {
                    expDigits += c;
                    state = State::ExpDigits;
                } else {
                    taken = false;
                }
                break;
            case State::ExpSign:
            case State::ExpDigits:
                if (isDigit(c)) {
                    expDigits += c;
                    state = State::ExpDigits;
                } else {
                    taken = false;
                }
                break;
        }
        if (!taken) break;
    }
    if (intDigits.empty() && fracDigits.empty()) return 0.0;

    // An exponent mark without digits ("12e", "12e-") is not part of the number.
    long long exponent = 0;
    for (const char c : expDigits) {
        exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000'000LL);
    }
    if (expNegative) exponent = -exponent;

    std::string ascii;
    ascii.reserve(intDigits.size() + fracDigits.size() + 24);
    ascii += intDigits.empty() ? std::string_view("0") : std::string_view(intDigits);
    if (!fracDigits.empty()) {
        ascii += '.';
        ascii += fracDigits;
    }
    if (!expDigits.empty()) {
        ascii += 'e';
        ascii += std::to_string(exponent);
    }
    return convertDecimal(ascii, intDigits, fracDigits, exponent, negative);
}

namespace {

// The exact value of a double with k fractional bits has exactly k decimal places, the last
// one a 5. So it lies halfway between two numbers of `decimals` places only when k is
// decimals + 1; no other double can be a tie.
bool isExactTie(double magnitude, int decimals) {
    if (magnitude == 0.0 || magnitude == std::floor(magnitude)) return false;
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int fractionalBits = 53 - exponent - std::countr_zero(mantissa);
    return fractionalBits == decimals + 1;
}

std::string groupDigits(std::string_view digits, const NumberFormat &format) {
    const auto &sizes = format.groupSizes;
    if (sizes.empty() || format.groupSeparator.empty() ||
        std::any_of(sizes.begin(), sizes.end(), [](int s) { return s <= 0; })) {
        return std::string(digits);
    }
    const auto length = static_cast<long long>(digits.size());
    if (length < sizes.front() + std::max(1, format.minimumGroupingDigits)) {
        return std::string(digits);
    }
    // Cut points measured from the right end, then written left to right.
    std::vector<long long> cuts;
    long long fromRight = 0;
    for (std::size_t i = 0;; ++i) {
        fromRight += sizes[std::min(i, sizes.size() - 1)];
        if (fromRight >= length) break;
        cuts.push_back(length - fromRight);
    }
    std::string out;
    out.reserve(digits.size() + cuts.size() * format.groupSeparator.size());
    long long start = 0;
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
        out.append(digits.substr(start, *it - start));
        out += format.groupSeparator;
        start = *it;
    }
    out.append(digits.substr(start));
    return out;
}

}  // namespace

std::string FormatLocaleNumber(double value, const NumberFormat &format) {
    if (!std::isfinite(value)) return std::string(kOutOfRangeText);
    const int decimals = std::clamp(format.decimals, 0, 9);
    const double magnitude = std::fabs(value);
    char buffer[std::numeric_limits<double>::max_exponent10 + 32];
    std::string_view fixed;
    if (isExactTie(magnitude, decimals)) {
        // to_chars would round an exact tie to even; for money a half rounds away from zero.
        // With one more place the tie is written exactly, ending in 5: drop that digit and
        // count the rest up by one unit of the last place.
        const auto result = std::to_chars(buffer + 1, buffer + sizeof buffer, magnitude,
                                          std::chars_format::fixed, decimals + 1);
        char *last = result.ptr - 2;  // the digit before the dropped 5
        if (decimals == 0) --last;    // "2.5": skip the point as well
        char *digit = last;
        for (;; --digit) {
            if (*digit == '.') continue;
            if (digit == buffer) {
                *digit = '1';
                break;
            }
            if (*digit != '9') {
                ++*digit;
                break;
            }
            *digit = '0';
        }
        const char *first = digit == buffer ? buffer : buffer + 1;
        fixed = std::string_view(first, static_cast<std::size_t>(last + 1 - first));
    } else {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                          std::chars_format::fixed, decimals);
        fixed = std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
    }
    const auto point = fixed.find('.');
    std::string_view intPart = fixed.substr(0, point);
    const std::string_view fracPart =
        point == std::string_view::npos ? std::string_view() : fixed.substr(point + 1);

    const bool negative =
        std::signbit(value) && fixed.find_first_not_of("0.") != std::string_view::npos;

    std::string body;
    if (!(intPart == "0" && !format.leadingZero && decimals > 0)) {
        body = groupDigits(intPart, format);
    }
    if (decimals > 0) {
        body += format.decimalSeparator;
        body += fracPart;
    }
    if (!negative) return body;
    switch (format.negativePattern) {
        case NegativePattern::Leading:
            return format.negativeSign + body;
        case NegativePattern::LeadingSpace:
            return format.negativeSign + ' ' + body;
        case NegativePattern::Parentheses:
            return '(' + body + ')';
        case NegativePattern::Trailing:
            return body + format.negativeSign;
        case NegativePattern::TrailingSpace:
            return body + ' ' + format.negativeSign;
    }
    return format.negativeSign + body;
}

namespace {

constexpr std::string_view kNoBreakSpace = "\u00a0";
constexpr std::string_view kNarrowNoBreakSpace = "\u202f";

bool isSpaceLike(std::string_view s) {
    return s == " " || s == kNoBreakSpace || s == kNarrowNoBreakSpace;
}

bool isApostropheLike(std::string_view s) { return s == "'" || s == "\u2019"; }

// Length of the blank at the front of `text`, 0 when there is none.
std::size_t blankAt(std::string_view text) {
    if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) return 1;
    if (startsWith(text, kNoBreakSpace)) return kNoBreakSpace.size();
    if (startsWith(text, kNarrowNoBreakSpace)) return kNarrowNoBreakSpace.size();
    return 0;
}

std::size_t blankBefore(std::string_view text) {
    if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) return 1;
    if (endsWith(text, kNoBreakSpace)) return kNoBreakSpace.size();
    if (endsWith(text, kNarrowNoBreakSpace)) return kNarrowNoBreakSpace.size();
    return 0;
}

std::string_view trimBlanks(std::string_view text) {
    while (std::size_t n = blankAt(text)) text.remove_prefix(n);
    while (std::size_t n = blankBefore(text)) text.remove_suffix(n);
    return text;
}

// Which group separators a text may carry: the regional one, and where that is some kind of
// space or apostrophe, its look-alikes too, since people type a plain blank or a plain '.
std::size_t groupSeparatorAt(std::string_view text, const NumberFormat &format) {
    const std::string_view sep = format.groupSeparator;
    if (startsWith(text, sep)) return sep.size();
    if (isSpaceLike(sep)) {
        for (std::string_view alias : {std::string_view(" "), kNoBreakSpace, kNarrowNoBreakSpace}) {
            if (startsWith(text, alias)) return alias.size();
        }
    }
    if (isApostropheLike(sep)) {
        for (std::string_view alias : {std::string_view("'"), std::string_view("\u2019")}) {
            if (startsWith(text, alias)) return alias.size();
        }
    }
    return 0;
}

std::size_t minusAt(std::string_view text, const NumberFormat &format) {
    if (startsWith(text, format.negativeSign)) return format.negativeSign.size();
    if (startsWith(text, "-")) return 1;
    if (startsWith(text, "\u2212")) return 3;
    return 0;
}

std::size_t minusBefore(std::string_view text, const NumberFormat &format) {
    if (endsWith(text, format.negativeSign)) return format.negativeSign.size();
    if (endsWith(text, "-")) return 1;
    if (endsWith(text, "\u2212")) return 3;
    return 0;
}

}  // namespace

std::optional<double> ParseLocaleNumber(std::string_view text, const NumberFormat &format) {
    text = trimBlanks(text);
    bool negative = false;
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        negative = true;
        text = text.substr(1, text.size() - 2);
    } else if (const std::size_t n = minusAt(text, format)) {
        negative = true;
        text = trimBlanks(text.substr(n));
    } else if (startsWith(text, "+")) {
        text.remove_prefix(1);
    } else if (const std::size_t m = minusBefore(text, format)) {
        negative = true;
        text = trimBlanks(text.substr(0, text.size() - m));
    }

    std::string intDigits, fracDigits;
    bool inFraction = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        if (isDigit(rest.front())) {
            (inFraction ? fracDigits : intDigits) += rest.front();
            ++i;
        } else if (!inFraction && startsWith(rest, format.decimalSeparator)) {
            inFraction = true;
            i += format.decimalSeparator.size();
        } else if (const std::size_t n = groupSeparatorAt(rest, format);
                   n != 0 && !inFraction && !intDigits.empty() && i + n < text.size() &&
                   isDigit(text[i + n]) && isDigit(text[i - 1])) {
            // A group separator only ever stands between two digits of the integer part.
            i += n;
        } else {
            return std::nullopt;
        }
    }
    if (intDigits.empty() && fracDigits.empty()) return std::nullopt;

    std::string ascii = intDigits.empty() ? std::string("0") : intDigits;
    if (!fracDigits.empty()) {
        ascii += '.';
        ascii += fracDigits;
    }
    return convertDecimal(ascii, intDigits, fracDigits, 0, negative);
}

}  // namespace korvato
