#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/calc/numbers.h"

namespace korvato {

enum class RateUnit {
    PercentPerDay,
    PercentPerYear,
    PermillePerDay,
    PermillePerYear,
    SumPerDay,
    SumPerYear
};

// The order in which the unit list of the main window offers the units.
inline constexpr std::array<RateUnit, 6> kRateUnitsInListOrder{
    RateUnit::PercentPerDay,   RateUnit::PercentPerYear, RateUnit::PermillePerDay,
    RateUnit::PermillePerYear, RateUnit::SumPerDay,      RateUnit::SumPerYear};

// The text the user sees and must match exactly, diacritics, case and the blank included.
std::string_view rateUnitText(RateUnit unit);

// The unit whose text is exactly `text`, or nullopt.
std::optional<RateUnit> rateUnitFromText(std::string_view text);

// The penalty of one unit, evaluated in exactly the bracketed order of its formula; another
// order would change the last bits and sometimes the displayed cent.
double penaltyFor(RateUnit unit, double amount, double rate, double days);

// The texts one recalculation reads: the day count, the amount, the rate, the unit text and
// the penalty caption as it stands before the recalculation.
struct CalculationInput {
    std::string_view dayCount;
    std::string_view amount;
    std::string_view rate;
    std::string_view unit;
    std::string_view penaltyCaption;
};

struct CalculationResult {
    std::optional<std::string> penalty;  // the new penalty caption; nullopt leaves it as it is
    std::string total;                   // the new caption of penalty plus amount
};

// The recalculation behind every keystroke. A reading that fails counts as 0; no unit text
// leaves the penalty caption alone; the total is the amount plus the penalty as displayed.
CalculationResult vypocet(const CalculationInput &input, const NumberFormat &format);

}  // namespace korvato
