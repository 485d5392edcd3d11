/*
 * Runs vypocetDnu on dates built from raw bytes, a format and an offset text, and requires exactly
 * one of a result or an error.
 */
#include <cstdlib>
#include <cstring>

#include "core/calc/daycount.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Bytes 0–3 hold two 16-bit years, 4–7 any month and day values, so invalid dates reach it
    // too, and byte 8 the format.
    if (size < 9) return 0;
    using namespace std::chrono;
    int16_t y1, y2;
    std::memcpy(&y1, data, 2);
    std::memcpy(&y2, data + 2, 2);
    const year_month_day due{year{y1}, month{data[4]}, day{data[5]}};
    const year_month_day end{year{y2}, month{data[6]}, day{data[7]}};
    const korvato::NumberFormat format = fuzz::formatFor(data[8]);
    const std::string offset(reinterpret_cast<const char *>(data + 9), size - 9);
    const auto result = korvato::vypocetDnu(due, end, offset, format);
    if (result.ok() == result.error.has_value()) std::abort();
    if (result.error && korvato::dayCountMessageLines(*result.error).size() != 7) std::abort();
    return 0;
}
