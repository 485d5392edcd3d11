#include <string_view>

#include "core/documents/isdoc.h"
#include "tests/fuzz/isdoc_checks.h"

// The bytes of an .isdoc file, as the program opens one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    fuzz::checkInvoiceResult(korvato::isdoc::readIsdoc(bytes, "f.isdoc"), "f.isdoc");
    return 0;
}
