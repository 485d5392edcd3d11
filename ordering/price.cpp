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
    if (const auto copies = korvato::ParseLocaleNumber(quantity, format)) {
        const double product = kPricePerCopy * *copies;
        // An order too large for a double is an unreadable quantity, not a price to show.
        if (std::isfinite(product)) total = product;
    }
    return {withCurrency(kPricePerCopy, format), withCurrency(total, format)};
}

}  // namespace ordering
