#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvato {

// A date read from what a user typed or pasted: the date, or a short Czech reason why the
// text is none, fit for the hint panel.
struct DateTextResult {
    std::optional<std::chrono::year_month_day> date;
    std::string reason;  // set exactly when date is not

    bool ok() const { return date.has_value(); }
};

// Reads a date as Czech text writes it, day, month and year with dots: "31.12.2021",
// "1.2.2024", " 31. 12. 2021 " (blanks after the dots and around the whole), or in ISO form
// "2021-12-31". The year has four digits, from 0001 to 9999; the day and month one or two in
// the Czech form, two in ISO. Any other text, UTF-8 or not, gives a reason and no date: a day
// the month does not have is never moved to one it has.
DateTextResult readDateText(std::string_view text);

// The same check for a date whose day, month and year were typed into their places apart:
// each is a run of ASCII digits as typed, possibly empty or with leading zeros.
DateTextResult readDateParts(std::string_view day, std::string_view month, std::string_view year);

// "2025-05-09", as the program's files write dates.
std::string isoDateText(std::chrono::year_month_day date);

// "9. 5. 2025", as Czech prose writes dates.
std::string czechDateText(std::chrono::year_month_day date);

// The length in bytes of the well-formed UTF-8 character at `i` of `s`, or 0 where none starts
// (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut off).
std::size_t utf8CharLength(std::string_view s, std::size_t i);

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view s);

}  // namespace korvato
