/*
 * Turns a date that a user typed into a calendar date or a short Czech reason, and writes dates
 * back as ISO or Czech text. readDateText trims blanks around the text, including the two-byte
 * no-break space. It then splits the text into digit runs, in either the ISO form or the dotted
 * form, and hands them to readDateParts. readDateParts checks the month, then the day, then the
 * year, and only then whether the month has that day. The UTF-8 checks at the end stand apart from
 * the date code.
 */
#include "core/calc/datetext.h"

#include <array>

namespace korvato {

namespace {

using namespace std::chrono;

constexpr std::string_view kNotADate = "Zadejte datum jako DD.MM.RRRR.";
constexpr std::string_view kBadDay = "Den musí být 1 až 31.";
constexpr std::string_view kBadMonth = "Měsíc musí být 1 až 12.";
constexpr std::string_view kBadYear = "Rok zadejte čtyřmi číslicemi.";
constexpr std::string_view kYearZero = "Rok musí být 1 až 9999.";

// The month's name as it starts a sentence ("Duben má jen 30 dní.").
constexpr std::array<std::string_view, 12> kMonthNames = {
    "Leden",    "Únor",  "Březen", "Duben", "Květen",   "Červen",
    "Červenec", "Srpen", "Září",   "Říjen", "Listopad", "Prosinec"};

DateTextResult refused(std::string reason) { return {std::nullopt, std::move(reason)}; }

bool allDigits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// A run of at most four digits, so the value always fits.
unsigned valueOf(std::string_view digits) {
    unsigned value = 0;
    for (const char c : digits) value = value * 10 + static_cast<unsigned>(c - '0');
    return value;
}

// `width` is set only when this returns true, and tells the caller how many bytes to drop. The
// check looks forward from `at`, so it can be used only at the front of the text.
bool isBlankAt(std::string_view text, std::size_t at, std::size_t &width) {
    if (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
        width = 1;
        return true;
    }
    // A no-break space, which word processors put after the dots of a date.
    if (text.substr(at, 2) == "\xC2\xA0") {
        width = 2;
        return true;
    }
    return false;
}

// The tail is checked byte by byte from the end, because isBlankAt only looks forward. For
// example, "1.1.2020" followed by a no-break space loses those 2 bytes.
std::string_view trimmed(std::string_view text) {
    std::size_t width = 0;
    while (!text.empty() && isBlankAt(text, 0, width)) text.remove_prefix(width);
    while (!text.empty()) {
        if (text.back() == ' ' || text.back() == '\t') {
            text.remove_suffix(1);
        } else if (text.size() >= 2 && text.substr(text.size() - 2) == "\xC2\xA0") {
            text.remove_suffix(2);
        } else {
            break;
        }
    }
    return text;
}

// The leading run of digits of `text`, taken off it.
std::string_view takeDigits(std::string_view &text) {
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
    const std::string_view digits = text.substr(0, n);
    text.remove_prefix(n);
    return digits;
}

// "." with the blanks that may follow it, taken off `text`.
bool takeDot(std::string_view &text) {
    if (text.empty() || text.front() != '.') return false;
    text.remove_prefix(1);
    std::size_t width = 0;
    while (isBlankAt(text, 0, width)) text.remove_prefix(width);
    return true;
}

}  // namespace

DateTextResult readDateParts(std::string_view day, std::string_view month, std::string_view year) {
    if (!allDigits(day) || !allDigits(month) || !allDigits(year)) {
        return refused(std::string(kNotADate));
    }
    // The day and the month are read as typed, leading zeros and all; a run too long for
    // either is as wrong as a value too large, and is never cut to fit.
    const auto number = [](std::string_view digits) -> std::optional<unsigned> {
        std::size_t zeros = 0;
        while (zeros < digits.size() && digits[zeros] == '0') ++zeros;
        const std::string_view significant = digits.substr(zeros);
        if (digits.empty() || significant.size() > 2) return std::nullopt;
        return valueOf(significant);
    };
    const std::optional<unsigned> d = number(day);
    const std::optional<unsigned> m = number(month);
    // The month is checked before the day, so "32.13.2020" gets the month's reason.
    if (!m || *m < 1 || *m > 12) return refused(std::string(kBadMonth));
    if (!d || *d < 1 || *d > 31) return refused(std::string(kBadDay));
    // Only exactly four digits pass. "0000" passes this check and is refused just below. "1.1.21"
    // gets this reason rather than kNotADate.
    if (year.size() != 4) return refused(std::string(kBadYear));
    const unsigned y = valueOf(year);
    if (y == 0) return refused(std::string(kYearZero));

    const year_month_day date{std::chrono::year{static_cast<int>(y)}, std::chrono::month{*m},
                              std::chrono::day{*d}};
    // Every part is already in range here, so the only failure left is a day that the month lacks.
    // For example, 31.4.2024 gives "Duben má jen 30 dní." and 29.2.2023 gives "Únor 2023 má jen 28
    // dní."
    if (!date.ok()) {
        const unsigned last = static_cast<unsigned>(
            year_month_day_last{date.year(), month_day_last{date.month()}}.day());
        std::string reason(kMonthNames[*m - 1]);
        // February's length depends on the year, so its reason names the year.
        if (*m == 2) reason += " " + std::to_string(y);
        reason += " má jen " + std::to_string(last) + " dní.";
        return refused(std::move(reason));
    }
    return {date, {}};
}

DateTextResult readDateText(std::string_view text) {
    std::string_view rest = trimmed(text);
    const std::string_view first = takeDigits(rest);
    // The ISO branch is taken only when four digits are followed by '-'. "2021.1.1" goes to the
    // dotted branch and is refused there, because its first run is longer than two digits.
    if (first.size() == 4 && !rest.empty() && rest.front() == '-') {
        rest.remove_prefix(1);
        const std::string_view month = takeDigits(rest);
        if (month.size() != 2 || rest.empty() || rest.front() != '-') {
            return refused(std::string(kNotADate));
        }
        rest.remove_prefix(1);
        const std::string_view day = takeDigits(rest);
        // The ISO form allows no blanks and no trailing text. "2021-12-31 x" is refused.
        if (day.size() != 2 || !rest.empty()) return refused(std::string(kNotADate));
        return readDateParts(day, month, first);
    }
    if (first.empty() || first.size() > 2 || !takeDot(rest)) return refused(std::string(kNotADate));
    const std::string_view month = takeDigits(rest);
    if (month.empty() || month.size() > 2 || !takeDot(rest)) return refused(std::string(kNotADate));
    const std::string_view year = takeDigits(rest);
    // One to four year digits get through here, so a short year reaches readDateParts and gets its
    // more precise year reason.
    if (year.empty() || year.size() > 4 || !rest.empty()) return refused(std::string(kNotADate));
    return readDateParts(first, month, year);
}

std::string isoDateText(std::chrono::year_month_day date) {
    // "/ 10 % 10" keeps only the last two digits, so each call writes exactly two characters.
    const auto twoDigits = [](unsigned value) {
        return std::string{static_cast<char>('0' + value / 10 % 10),
                           static_cast<char>('0' + value % 10)};
    };
    // Four digits of the year, as ISO 8601 and every reader of these texts want it, also
    // before the year 1000.
    const auto year = static_cast<unsigned>(static_cast<int>(date.year()));
    // The year is split into hundreds and the rest: 987 gives "09" + "87", which is "0987".
    return twoDigits(year / 100) + twoDigits(year % 100) + "-" +
           twoDigits(static_cast<unsigned>(date.month())) + "-" +
           twoDigits(static_cast<unsigned>(date.day()));
}

// Nothing is padded: the 9th of May 2025 gives "9. 5. 2025", and the year 987 gives "987".
std::string czechDateText(std::chrono::year_month_day date) {
    return std::to_string(static_cast<unsigned>(date.day())) + ". " +
           std::to_string(static_cast<unsigned>(date.month())) + ". " +
           std::to_string(static_cast<int>(date.year()));
}

// `i` must be less than s.size(), because s[i] is read first. The lead byte fixes the length.
// Leads C0 and C1, which could only start overlong forms, as well as F5 and above and stray
// continuation bytes, all give 0. Only the second byte gets narrower bounds: E0 needs at least A0
// (no overlong form), ED at most 9F (no surrogate), F0 at least 90 (no overlong form), and F4 at
// most 8F (nothing above U+10FFFF).
std::size_t utf8CharLength(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text gives 0 rather than reading past it.
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[i + k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
    }
    return length;
}

// Steps from one character to the next by its length, so a continuation byte is only ever checked
// as part of its lead. An empty text is valid.
bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = utf8CharLength(s, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace korvato
