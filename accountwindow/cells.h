#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

#include "core/account/account.h"
#include "platform/qtext.h"

// What a cell of the account window's tables holds, read exactly and written back: amounts in
// whole haléře, rates in millionths of their unit, dates as calendar days. Nothing passes
// through binary floating point.
namespace accountwindow {

using korvato::account::Money;
using korvato::account::RateMicros;

// A cell's value, or why the text is none, in Czech, one sentence.
template <typename T>
struct Parsed {
    std::optional<T> value;
    QString reason;

    bool ok() const { return value.has_value(); }
};

// An amount as people type it: "1 234,56", "1234.56", "1 234 567", "12,5 Kč". Blanks (also the
// no-break ones that copied figures carry) group thousands in the whole part; one decimal comma
// or point; at most two decimals; more than nothing and at most account::kMaxAmount.
Parsed<Money> parseAmount(QStringView text);

// A contractual rate value: as an amount, but up to six decimals and zero allowed.
Parsed<RateMicros> parseRateValue(QStringView text);

// The rate cell's word for the statutory rate; an empty cell means it too.
inline const QString kStatutoryRateText = QStringLiteral("zákonná");
bool isStatutoryRateText(QStringView text);

// The payments' word for a payment the law assigns; an empty cell means it too.
inline const QString kAssignedByLawText = QStringLiteral("podle zákona");
bool isAssignedByLawText(QStringView text);

// The six units as the main window writes them, or nullopt.
std::optional<korvato::RateUnit> parseRateUnit(QStringView text);
QString unitText(korvato::RateUnit unit);

// A date as Czech text writes it ("5.1.2025", "05. 01. 2025") or as ISO "2025-01-05".
Parsed<korvato::Date> parseDate(QStringView text);

// "1 234,56": blanks that do not break between thousands, a decimal comma, always two decimals.
QString formatMoney(Money amount);
// The same with its unit: "12 100,00 Kč".
QString moneyText(Money amount);
// "8,05" or "0,05": a decimal comma, no trailing zeros.
QString formatRateValue(RateMicros value);
QString formatDate(korvato::Date date);

using platform::fromQDate;
using platform::toQDate;

}  // namespace accountwindow
