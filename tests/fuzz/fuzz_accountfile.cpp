#include <cstdlib>
#include <set>
#include <string>

#include "core/account/accountfile.h"
#include "core/account/accountfilequick.h"
#include "core/overview/intake.h"

// The account file reader takes files users edit by hand and files other programs write. Any
// bytes must give a whole account or one error with a place and a reason, and an account read
// must come back the same after it is written and read again, unknown keys included. The quick
// reading of a file may give up on any bytes, but where it reads an account, the full reading
// reads the same one. The overview's intake reads the same bytes: an account where the reader
// gives one, else the reason and what the text still tells of the debtor; and whatever that
// is, a new file named after the debtor is a plain name in the folder, never one taken.
namespace {

using namespace korvato;
using namespace korvato::account;

void checkAccount(const Account &account) {
    std::set<std::string> numbers;
    for (const Invoice &invoice : account.invoices) {
        if (invoice.amount <= 0 || invoice.amount > kMaxAmount) std::abort();
        if (!invoice.dueDate.ok() || invoice.number.empty()) std::abort();
        if (!numbers.insert(invoice.number).second) std::abort();
        if (invoice.rate.value < 0 || invoice.rate.value > kMaxRateMicros) std::abort();
        if (invoice.rate.statutory && (invoice.rate.value != 0 || !invoice.rate.extra.empty())) {
            std::abort();
        }
    }
    for (const Payment &payment : account.payments) {
        if (payment.amount <= 0 || payment.amount > kMaxAmount || !payment.date.ok()) std::abort();
        if (payment.invoice && numbers.count(*payment.invoice) == 0) std::abort();
    }
    if (!account.asOf.ok()) std::abort();
}

void checkIntake(std::string_view bytes, const AccountFileResult &result) {
    const overview::FolderAccount read = overview::readFolderAccount("ucet.korvato", bytes);
    if (read.ok() != result.ok() || read.problem.empty() == !read.ok()) std::abort();
    if (read.ok() && (read.debtorIco != result.account->debtor.ico ||
                      read.debtorName != result.account->debtor.name)) {
        std::abort();
    }
    Party debtor;
    debtor.name = read.debtorName;
    debtor.ico = read.debtorIco;
    const std::string first = overview::newAccountFileName(debtor, {});
    const std::string taken[] = {first};
    const std::string second = overview::newAccountFileName(debtor, taken);
    for (const std::string &name : {first, second}) {
        if (!name.ends_with(".korvato") || name.size() <= 8 || name.size() > 160) std::abort();
        if (name.front() == '.' || name.front() == '-' ||
            name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
            std::abort();
        }
    }
    if (second == first) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Files are offered to the quick reading first, as the program offers them.
    setQuickAccountFileReading(&readAccountFileQuickly);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const AccountFileResult result = readAccountFile(bytes);
    if (result.ok() == result.error.has_value()) std::abort();
    checkIntake(bytes, result);
    // The quick reading of a copy and of the bytes where they stand, with room after them.
    std::string roomy(bytes);
    roomy.append(kAccountFileReadingRoom, '\xFF');
    const std::optional<Account> quick = readAccountFileQuickly(bytes);
    if (readAccountFileQuickly(std::string_view(roomy.data(), size), kAccountFileReadingRoom) !=
        quick) {
        std::abort();
    }
    if (quick) {
        const AccountFileResult full = readAccountFileFully(bytes);
        if (!full.ok() || !(*full.account == *quick)) std::abort();
    }
    if (!result.ok()) {
        const AccountFileError &error = *result.error;
        if (error.reason.empty() || error.line < 0 || error.column < 0) std::abort();
        if ((error.line > 0) != (error.column > 0)) std::abort();
        if (accountFileErrorText(error).empty()) std::abort();
        return 0;
    }
    checkAccount(*result.account);
    const std::string written = writeAccountFile(*result.account);
    const AccountFileResult again = readAccountFile(written);
    if (!again.ok() || !(*again.account == *result.account)) std::abort();
    if (writeAccountFile(*again.account) != written) std::abort();
    return 0;
}
