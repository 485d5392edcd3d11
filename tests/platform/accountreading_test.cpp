#include <gtest/gtest.h>

#include <string>

#include "core/account/accountfile.h"
#include "platform/accountreading.h"

namespace {

using namespace korvato;
using namespace korvato::account;
using namespace std::chrono;

// The quick reading's library is loaded with the first file read, not at the start; a library
// that cannot serve leaves every file to the full reading, which reads the same account.
TEST(AccountReadingLibrary, LoadedWithTheFirstFileAndNeverNeededForIt) {
    Account account;
    account.creditor.name = "Věřitel s.r.o.";
    account.asOf = Date{year{2026}, month{12}, day{13}};
    account.invoices = {{"FV-1", Date{year{2024}, month{3}, day{31}}, 1'210'000, "1", {}}};
    account.payments = {{Date{year{2024}, month{6}, day{10}}, 500'000, std::string("FV-1")}};
    const std::string bytes = writeAccountFile(account);

    const struct {
        const char *name;
        std::string library;
        bool loads;
    } rows[] = {
        {"this_build", KORVATO_ACCOUNTREADING_LIBRARY, true},
        {"no_entry", KORVATO_NO_ENTRY_LIBRARY, false},
        {"missing", "/nonexistent/libkorvato_accountreading.so", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        platform::useQuickAccountFileReading(row.library);
        EXPECT_FALSE(platform::quickAccountFileReadingLoaded());
        const AccountFileResult result = readAccountFile(bytes);
        ASSERT_TRUE(result.ok()) << accountFileErrorText(*result.error);
        EXPECT_EQ(*result.account, account);
        EXPECT_EQ(platform::quickAccountFileReadingLoaded(), row.loads);
        EXPECT_EQ(platform::quickAccountFileReadingProblem().empty(), row.loads)
            << platform::quickAccountFileReadingProblem();
    }
    setQuickAccountFileReading(nullptr);
}

}  // namespace
