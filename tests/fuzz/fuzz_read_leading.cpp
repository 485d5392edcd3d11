#include <cmath>
#include <cstdlib>

#include "core/calc/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto value = korvato::ReadLeadingNumber(text);
    // A reading is a finite number or a failure, never infinity or NaN.
    if (value && !std::isfinite(*value)) std::abort();
    return 0;
}
