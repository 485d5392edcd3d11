/*
 * Counts the days from a due date to an end date and adds an optional stored offset. The offset is
 * read with the regional number format, and the sum is given as plain text. Any failure gives an
 * error with a number, a source and a Czech description instead of text. dayCountMessageLines lays
 * such an error out as lines of a message, and joinCrLf joins the lines with CR LF.
 */
#include "core/calc/daycount.h"

#include <charconv>
#include <cmath>

namespace korvato {

namespace {

constexpr std::string_view kProgramName = "Korvato";

// An integral sum as bare digits with a leading "-"; a fractional one (only a hand-edited
// offset gives one) in fixed notation with the regional decimal separator, never grouped.
std::string plainNumber(double value, const NumberFormat &format) {
    char buffer[400];
    // Fixed notation keeps large sums from turning into exponent form, such as "1e+20".
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    if (const auto point = text.find('.'); point != std::string::npos) {
        text.replace(point, 1, format.decimalSeparator);
    }
    // A negative zero would print as "-0", so it is shown as "0".
    if (text == "-0") text = "0";
    return text;
}

}  // namespace

DayCountResult vypocetDnu(std::chrono::year_month_day dueDate, std::chrono::year_month_day endDate,
                          const std::optional<std::string> &pripocitat,
                          const NumberFormat &format) {
    DayCountResult result;
    // Invalid dates are refused before the offset is read, so a bad offset is not reported for a
    // bad date.
    if (!dueDate.ok() || !endDate.ok()) {
        result.error =
            DayCountError{kErrorInvalidDate, std::string(kProgramName), "Neplatné datum"};
        return result;
    }
    // This is negative when the end date comes before the due date. For example, 2025-05-01 to
    // 2025-05-09 gives 8.
    const auto difference =
        (std::chrono::sys_days(endDate) - std::chrono::sys_days(dueDate)).count();

    double offset = 0.0;
    if (pripocitat) {
        const auto parsed = ParseLocaleNumber(*pripocitat, format);
        if (!parsed) {
            result.error = DayCountError{kErrorTypeMismatch, std::string(kProgramName),
                                         "Uložené nastavení počítání dnů (Pripocitat) není číslo"};
            return result;
        }
        offset = *parsed;
    }
    const double sum = offset + static_cast<double>(difference);
    // An infinite or NaN offset makes the sum infinite or NaN, and the sum is refused rather than
    // printed. With an offset of 1 and a difference of 8, the text is "9".
    if (!std::isfinite(sum)) {
        result.error = DayCountError{kErrorTypeMismatch, std::string(kProgramName),
                                     "Počet dnů je mimo rozsah"};
        return result;
    }
    result.text = plainNumber(sum, format);
    return result;
}

std::vector<std::string> dayCountMessageLines(const DayCountError &error) {
    return {
        "  Program  : Korvato",
        "",
        "  Číslo chyby : " + std::to_string(error.number),
        "  Zdroj chyby : " + error.source,
        "  Popis chyby : " + error.description,
        "",
        "Zadejte znovu datum ve formátu DD.MM.RRRR",
    };
}

// The lines are joined with no CR LF after the last one. An empty list gives an empty text.
std::string joinCrLf(const std::vector<std::string> &lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

}  // namespace korvato
