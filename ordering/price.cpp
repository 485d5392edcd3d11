#include "ordering/price.h"

#include <cmath>

namespace ordering {

namespace {
std::string withCurrency(double value, const korvato::NumberFormat &format) {
    return korvato::FormatLocaleNumber(value, format) + " Kč";
}
}  // namespace

Prices priceFor(std::string_view quantity, const korvato::NumberFormat &format) {
    if (quantity == "1") {
        const std::string single = withCurrency(kSingleCopyPrice, format);
        return {single, single};
    }
    double total = 0;
    if (const auto copies = korvato::ParseLocaleNumber(quantity, format))
        total = kPricePerCopy * *copies;
    // A total beyond a double is no price at all: the field says so rather than show 0.
    return {withCurrency(kPricePerCopy, format), std::isfinite(total)
                                                     ? withCurrency(total, format)
                                                     : std::string(korvato::kOutOfRangeText)};
}

}  // namespace ordering
