#pragma once

#include <QDate>
#include <QString>
#include <chrono>
#include <string_view>

namespace platform {

// The core's texts (UTF-8 string views, such as the seller data and the unit names) as Qt text.
inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The core's dates as Qt's, and back; a QDate that is not valid is no date of the core's.
inline QDate toQDate(const std::chrono::year_month_day &date) {
    return QDate(int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())));
}
inline std::chrono::year_month_day fromQDate(const QDate &date) {
    return std::chrono::year_month_day{std::chrono::year{date.year()},
                                       std::chrono::month{unsigned(date.month())},
                                       std::chrono::day{unsigned(date.day())}};
}

}  // namespace platform
