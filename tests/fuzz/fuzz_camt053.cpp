#include <string_view>

#include "core/bank/statement.h"
#include "tests/fuzz/bank_checks.h"

// The bytes of a statement file as the program opens one; the seeds named bank-camt053-… lead
// the fuzzer into the XML reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    fuzz::checkStatementResult(korvato::bank::readStatement(bytes, "0800"), bytes);
    return 0;
}
