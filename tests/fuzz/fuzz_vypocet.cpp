#include <cstdlib>

#include "core/calc/penalty.h"
#include "tests/fuzz/fuzz_input.h"

// Five arbitrary texts, invalid UTF-8 and very long ones included, through the whole
// recalculation: no crash, and no result field ever shows inf or nan.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const korvato::NumberFormat format = fuzz::formatFor(data[0]);
    auto texts = fuzz::splitTexts(data + 1, size - 1, 5);
    // Let the unit text hit the real units often.
    if (!texts[3].empty() && static_cast<unsigned char>(texts[3][0]) < 12) {
        texts[3] = std::string(korvato::rateUnitText(
            korvato::kRateUnitsInListOrder[static_cast<unsigned char>(texts[3][0]) % 6]));
    }
    const auto result =
        korvato::vypocet({texts[0], texts[1], texts[2], texts[3], texts[4]}, format);
    for (const std::string *caption :
         {&result.total, result.penalty ? &*result.penalty : nullptr}) {
        if (!caption) continue;
        if (caption->find("inf") != std::string::npos ||
            caption->find("nan") != std::string::npos) {
            std::abort();
        }
    }
    return 0;
}
