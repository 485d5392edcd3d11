#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/calc/numbers.h"
#include "tests/fuzz/fuzz_input.h"

// Any double under any format: what is written must read back, rounded to the decimals.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 9) return 0;
    double value;
    std::memcpy(&value, data, sizeof value);
    const korvato::NumberFormat format = fuzz::formatFor(data[8]);
    const std::string text = korvato::FormatLocaleNumber(value, format);
    if (!std::isfinite(value)) {
        if (text != korvato::kOutOfRangeText) std::abort();
        return 0;
    }
    const auto back = korvato::ParseLocaleNumber(text, format);
    if (!back) std::abort();
    // Rounding moves a value by at most half a unit of the last place (plus the rounding of
    // the decimal back to binary).
    const double unit = std::pow(10.0, -format.decimals);
    if (std::fabs(*back - value) > unit / 2 + std::fabs(value) * 1e-15) std::abort();
    if (korvato::FormatLocaleNumber(*back, format) != text) std::abort();
    return 0;
}
