#include <string_view>

#include "core/bank/statement.h"
#include "tests/fuzz/bank_checks.h"

// The bytes of a statement file as the program opens one, with the creditor's bank chosen by
// the input's length, so that the seeds named bank-gpc-… stay files as banks write them and
// each bank's rules meet each of them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static constexpr std::string_view kBanks[] = {"0300", "2010", "0800", "0100", "", "5500"};
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::string_view bank = kBanks[size % std::size(kBanks)];
    fuzz::checkStatementResult(korvato::bank::readStatement(bytes, bank), bytes);
    return 0;
}
