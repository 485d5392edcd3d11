/*
 * Parses any text after the first byte under the format that byte picks, and aborts if a parsed
 * value is infinite or NaN.
 */
#include <cmath>
#include <cstdlib>

#include "core/calc/numbers.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const korvato::NumberFormat format = fuzz::formatFor(data[0]);
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    const auto value = korvato::ParseLocaleNumber(text, format);
    if (value && !std::isfinite(*value)) std::abort();
    return 0;
}
