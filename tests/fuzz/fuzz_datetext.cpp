#include <cstdlib>

#include "core/calc/datetext.h"
#include "tests/fuzz/fuzz_input.h"

// Any bytes, as the date field hands a pasted text over: a valid date or a reason, never both,
// and the same date when its own Czech form is read back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const korvato::DateTextResult result = korvato::readDateText(text);
    if (result.ok() == !result.reason.empty()) std::abort();
    if (result.ok()) {
        if (!result.date->ok()) std::abort();
        const auto &date = *result.date;
        const std::string again = std::to_string(static_cast<unsigned>(date.day())) + "." +
                                  std::to_string(static_cast<unsigned>(date.month())) + "." +
                                  std::string(4 - std::to_string(int(date.year())).size(), '0') +
                                  std::to_string(int(date.year()));
        const korvato::DateTextResult back = korvato::readDateText(again);
        if (!back.ok() || *back.date != date) std::abort();
    }
    // The places typed apart, from the same bytes split at NUL.
    const auto parts = fuzz::splitTexts(data, size, 3);
    const korvato::DateTextResult typed = korvato::readDateParts(parts[0], parts[1], parts[2]);
    if (typed.ok() == !typed.reason.empty()) std::abort();
    if (typed.ok() && !typed.date->ok()) std::abort();
    return 0;
}
