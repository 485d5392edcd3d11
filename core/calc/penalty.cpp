#include "core/calc/penalty.h"

#include <cmath>

namespace korvato {

std::string_view rateUnitText(RateUnit unit) {
    switch (unit) {
        case RateUnit::PercentPerDay: return "% denně";
        case RateUnit::PercentPerYear: return "% ročně";
        case RateUnit::PermillePerDay: return "\u2030 denně";
        case RateUnit::PermillePerYear: return "\u2030 ročně";
        case RateUnit::SumPerDay: return "částka Kč denně";
        case RateUnit::SumPerYear: return "částka Kč ročně";
    }
    return {};
}

std::optional<RateUnit> rateUnitFromText(std::string_view text) {
    // The texts are distinct, so the order in which they are compared cannot change which
    // unit matches.
    for (const RateUnit unit : kRateUnitsInListOrder) {
        if (text == rateUnitText(unit)) return unit;
    }
    return std::nullopt;
}

double penaltyFor(RateUnit unit, double amount, double rate, double days) {
    // The project builds with -ffp-contract=off: each line is one rounding per operation,
    // left to right as bracketed. A year is always 365 days.
    switch (unit) {
        case RateUnit::PercentPerDay: return ((amount * rate) * days) / 100.0;
        case RateUnit::PercentPerYear: return (((amount * rate) / 100.0) * days) / 365.0;
        case RateUnit::PermillePerDay: return ((amount * rate) * days) / 1000.0;
        case RateUnit::PermillePerYear: return ((amount * rate) * days) / 365000.0;
        case RateUnit::SumPerDay: return rate * days;
        case RateUnit::SumPerYear: return (rate * days) / 365.0;
    }
    return 0.0;
}

CalculationResult vypocet(const CalculationInput &input, const NumberFormat &format) {
    const double days = ReadLeadingNumber(input.dayCount).value_or(0.0);
    const double amount = ReadLeadingNumber(input.amount).value_or(0.0);
    const double rate = ReadLeadingNumber(input.rate).value_or(0.0);

    CalculationResult result;
    std::string_view caption = input.penaltyCaption;
    if (const auto unit = rateUnitFromText(input.unit)) {
        const double penalty = penaltyFor(*unit, amount, rate, days);
        if (!std::isfinite(penalty)) {
            // Writing nothing here would leave a figure computed from other inputs on screen.
            result.penalty = std::string(kOutOfRangeText);
            result.total = std::string(kOutOfRangeText);
            return result;
        }
        result.penalty = FormatLocaleNumber(penalty, format);
        caption = *result.penalty;
    }

    // The total adds the penalty as displayed, rounded, not the unrounded penalty; a penalty
    // caption that is no number ("mimo rozsah" among them) adds nothing.
    double shown = 0.0;
    if (const auto penalty = ParseLocaleNumber(caption, format)) {
        const std::string shownText = FormatLocaleNumber(*penalty, format);
        // The same text reads back as the same value, so it need not be read twice.
        shown =
            shownText == caption ? *penalty : ParseLocaleNumber(shownText, format).value_or(0.0);
    }
    result.total = FormatLocaleNumber(amount + shown, format);
    return result;
}

}  // namespace korvato
