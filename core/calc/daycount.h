#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calc/numbers.h"

namespace korvato {

// Why a day count could not be written.
struct DayCountError {
    int number = 0;
    std::string source;
    std::string description;
};

struct DayCountResult {
    std::optional<std::string> text;     // the new day-count caption
    std::optional<DayCountError> error;  // set exactly when text is not

    bool ok() const { return text.has_value(); }
};

inline constexpr int kErrorTypeMismatch = 13;
inline constexpr int kErrorInvalidDate = 380;

// The day count from the due date to the end date plus the stored offset. `pripocitat` is the
// offset text exactly as stored; nullopt means the store could not be read, which counts as 0.
// A stored text that is no number in the regional format is an error.
DayCountResult vypocetDnu(std::chrono::year_month_day dueDate, std::chrono::year_month_day endDate,
                          const std::optional<std::string> &pripocitat, const NumberFormat &format);

inline constexpr std::string_view kDayCountMessageTitle = "Korvato - chybné zadání";

// The seven lines of the message that tells the user the day count failed.
std::vector<std::string> dayCountMessageLines(const DayCountError &error);

// Lines joined the way the program's message boxes and the clipboard join them: CR LF between
// lines and none after the last.
std::string joinCrLf(const std::vector<std::string> &lines);

}  // namespace korvato
