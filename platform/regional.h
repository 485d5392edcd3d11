#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

#include "core/calc/numbers.h"

namespace platform {

// The regional number settings of `locale` as the core's number format. Qt names no number of
// decimal places, so the program shows two, as Czech settings do.
korvato::NumberFormat numberFormatOf(const QLocale &locale);

// The short date format of `locale`, with a two-digit year widened to four ("dd.MM.yy"
// becomes "dd.MM.yyyy"): due dates span decades and the program asks for DD.MM.RRRR.
QString shortDateFormatOf(const QLocale &locale);

// The locale whose settings the program follows: QLocale::system(), unless a test chose one.
QLocale regionalLocale();
void setRegionalLocaleForTesting(const std::optional<QLocale> &locale);

// The same, read from the user's regional settings.
const korvato::NumberFormat &numberFormat();
QString shortDateFormat();
QString formatShortDate(const QDate &date);

}  // namespace platform
