#include "core/calc/numbers.h"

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
std::optional<double> convertDecimal(std::string_view ascii, std::string_view intDigits,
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

namespace {

// Text of a decimal number gathered for from_chars: on the stack unless it is very long.
class AsciiBuffer {
public:
    explicit AsciiBuffer(std::size_t capacity) {
        if (capacity > sizeof m_local) {
            m_heap.resize(capacity);
            m_data = m_heap.data();
        }
    }
    AsciiBuffer(const AsciiBuffer &) = delete;
    AsciiBuffer &operator=(const AsciiBuffer &) = delete;

    void push(char c) { m_data[m_size++] = c; }
    std::size_t size() const { return m_size; }
    std::string_view view() const { return {m_data, m_size}; }

private:
    char m_local[96];
    std::string m_heap;
    char *m_data = m_local;
    std::size_t m_size = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool canBeInNumber(char c) {
    return isDigit(c) || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
}

// Reads the number at the start of `s`, which holds no blanks.
std::optional<double> readCompact(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const std::size_t intStart = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    const std::string_view intDigits = s.substr(intStart, i - intStart);
    std::string_view fracDigits;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < s.size() && isDigit(s[i])) ++i;
        fracDigits = s.substr(fracStart, i - fracStart);
    }
    if (intDigits.empty() && fracDigits.empty()) return 0.0;

    // An exponent counts only with digits after the mark ("12e" and "12e-" read as 12).
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        const bool expNegative = j < s.size() && s[j] == '-';
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            for (; j < s.size() && isDigit(s[j]); ++j) {
                exponent = std::min(exponent * 10 + (s[j] - '0'), 1'000'000'000'000LL);
            }
            if (expNegative) exponent = -exponent;
            i = j;
        }
    }
    return convertDecimal(s.substr(intStart, i - intStart), intDigits, fracDigits, exponent,
                          negative);
}

}  // namespace

std::optional<double> ReadLeadingNumber(std::string_view text) {
    // Blanks are dropped wherever they stand, so "1 000.50" reads as 1000.5. Only the
    // characters that can form a number are gathered; the rest of the text is never read.
    std::size_t length = 0;
    bool hasBlank = false;
    for (; length < text.size(); ++length) {
        if (isBlank(text[length])) {
            hasBlank = true;
        } else if (!canBeInNumber(text[length])) {
            break;
        }
    }
    if (!hasBlank) return readCompact(text.substr(0, length));
    AsciiBuffer compact(length);
    for (std::size_t i = 0; i < length; ++i) {
        if (!isBlank(text[i])) compact.push(text[i]);
    }
    return readCompact(compact.view());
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

bool groupsDigits(const NumberFormat &format) {
    if (format.groupSizes.empty() || format.groupSeparator.empty()) return false;
    for (const int size : format.groupSizes) {
        if (size <= 0) return false;
    }
    return true;
}

// Appends `digits` to `out`, grouped. The group sizes count from the right, so the length of
// the leftmost group is what is left over once the others are taken off.
void appendGrouped(std::string &out, std::string_view digits, const NumberFormat &format) {
    const auto &sizes = format.groupSizes;
    const auto length = static_cast<long long>(digits.size());
    if (!groupsDigits(format) ||
        length < sizes.front() + std::max(1, format.minimumGroupingDigits)) {
        out.append(digits);
        return;
    }
    // Group boundaries counted from the right: sizes[0], then sizes[1], ... the last repeating.
    long long boundaries[std::numeric_limits<double>::max_exponent10 + 2];
    std::size_t count = 0;
    long long fromRight = 0;
    for (std::size_t i = 0;; ++i) {
        fromRight += sizes[std::min(i, sizes.size() - 1)];
        if (fromRight >= length) break;
        boundaries[count++] = length - fromRight;
    }
    long long start = 0;
    while (count > 0) {
        const long long cut = boundaries[--count];
        out.append(digits.substr(start, cut - start));
        out += format.groupSeparator;
        start = cut;
    }
    out.append(digits.substr(start));
}

}  // namespace

namespace detail {

std::string_view WriteTieAwayFromZero(char *buffer, std::size_t size, double magnitude,
                                      int decimals) {
    // to_chars would round an exact tie to even; for money a half rounds away from zero. With
    // one more place the tie is written exactly, ending in 5: drop that digit and count the
    // rest up by one unit of the last place. The digits go in after a leading '0', which a
    // carry out of the first digit turns into '1' ("9.5" -> "10"), so the carry always stops
    // inside the buffer.
    buffer[0] = '0';
    const auto result =
        std::to_chars(buffer + 1, buffer + size, magnitude, std::chars_format::fixed, decimals + 1);
    char *last = result.ptr - 2;  // the digit before the dropped 5
    if (decimals == 0) --last;    // "2.5": skip the point as well
    for (char *digit = last;; --digit) {
        if (*digit == '.') continue;
        if (*digit != '9') {
            ++*digit;
            break;
        }
        *digit = '0';
    }
    const char *first = buffer[0] == '0' ? buffer + 1 : buffer;
    return std::string_view(first, static_cast<std::size_t>(last + 1 - first));
}

}  // namespace detail

std::string FormatLocaleNumber(double value, const NumberFormat &format) {
    if (!std::isfinite(value)) return std::string(kOutOfRangeText);
    const int decimals = std::clamp(format.decimals, 0, 9);
    const double magnitude = std::fabs(value);
    char buffer[std::numeric_limits<double>::max_exponent10 + 32];
    std::string_view fixed;
    if (isExactTie(magnitude, decimals)) {
        fixed = detail::WriteTieAwayFromZero(buffer, sizeof buffer, magnitude, decimals);
    } else {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                          std::chars_format::fixed, decimals);
        fixed = std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
    }
    const auto point = fixed.find('.');
    const std::string_view intPart = fixed.substr(0, point);
    const std::string_view fracPart =
        point == std::string_view::npos ? std::string_view() : fixed.substr(point + 1);

    const bool negative =
        std::signbit(value) && fixed.find_first_not_of("0.") != std::string_view::npos;

    std::string out;
    out.reserve(fixed.size() + fixed.size() / 2 * format.groupSeparator.size() +
                format.decimalSeparator.size() + format.negativeSign.size() + 4);
    const auto pattern = format.negativePattern;
    if (negative) {
        if (pattern == NegativePattern::Parentheses) {
            out += '(';
        } else if (pattern == NegativePattern::Leading ||
                   pattern == NegativePattern::LeadingSpace) {
            out += format.negativeSign;
            if (pattern == NegativePattern::LeadingSpace) out += ' ';
        }
    }
    if (!(intPart == "0" && !format.leadingZero && decimals > 0)) {
        appendGrouped(out, intPart, format);
    }
    if (decimals > 0) {
        out += format.decimalSeparator;
        out += fracPart;
    }
    if (negative) {
        if (pattern == NegativePattern::Parentheses) {
            out += ')';
        } else if (pattern == NegativePattern::Trailing ||
                   pattern == NegativePattern::TrailingSpace) {
            if (pattern == NegativePattern::TrailingSpace) out += ' ';
            out += format.negativeSign;
        }
    }
    return out;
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

    // The digits are gathered as "int.frac" for from_chars, which reads ".5" and "5." too.
    AsciiBuffer ascii(text.size() + 1);
    std::size_t intLength = 0;
    bool inFraction = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isDigit(c)) {
            ascii.push(c);
            if (!inFraction) ++intLength;
            ++i;
            continue;
        }
        const std::string_view rest = text.substr(i);
        if (!inFraction && startsWith(rest, format.decimalSeparator)) {
            inFraction = true;
            ascii.push('.');
            i += format.decimalSeparator.size();
        } else if (const std::size_t n = groupSeparatorAt(rest, format);
                   n != 0 && !inFraction && intLength != 0 && i + n < text.size() &&
                   isDigit(text[i + n]) && isDigit(text[i - 1])) {
            // A group separator only ever stands between two digits of the integer part.
            i += n;
        } else {
            return std::nullopt;
        }
    }
    const std::string_view digits = ascii.view();
    const std::string_view intDigits = digits.substr(0, intLength);
    const std::string_view fracDigits =
        inFraction ? digits.substr(intLength + 1) : std::string_view();
    if (intDigits.empty() && fracDigits.empty()) return std::nullopt;
    return convertDecimal(digits, intDigits, fracDigits, 0, negative);
}

}  // namespace korvato
