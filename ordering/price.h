#pragma once

#include <string>
#include <string_view>

#include "core/calc/numbers.h"

namespace ordering {

// The two price texts the wizard shows for a typed number of copies.
struct Prices {
    std::string perCopy;  // txtCenaZaKus
    std::string total;    // txtCenaCelkem
};

inline constexpr double kSingleCopyPrice = 381;
inline constexpr double kPricePerCopy = 343;

// The price rule: only the exact text "1" is the single-copy price. Any other text pays the
// per-copy price, and the total is that price times the text read in the regional number
// format; a text that reads as no number totals 0, silently, and a total beyond a double
// shows as out of range.
Prices priceFor(std::string_view quantity, const korvato::NumberFormat &format);

}  // namespace ordering
