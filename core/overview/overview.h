#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/account/account.h"
#include "core/law/statutoryrate.h"

// The receivables overview: every account file of one folder computed to one day, a row for each
// debtor with what is left to pay and how long it is overdue, the totals, and the unpaid principal
// by its age. The files are read as the account window reads them and each account is computed
// by the account's engine, the file's own "ke dni" replaced by the overview's.
namespace korvato::overview {

using account::Money;

// ---- The age of unpaid principal -------------------------------------------------------------

// How many days past its due date an invoice is on the overview's day: "ve splatnosti" for none
// (the due date itself and before), then 1–30, 31–90, 91–180, 181–365 and over 365 days.
enum class AgeBand : std::uint8_t { NotDue, To30, To90, To180, To365, Over365 };
inline constexpr std::size_t kAgeBandCount = 6;

// `daysPastDue`: the overview's day less the due date, in days; negative before the due date.
AgeBand ageBandOf(std::int64_t daysPastDue);

// The band's name for people: "ve splatnosti", "1–30 dní", … "nad 365 dní".
std::string_view ageBandText(AgeBand band);

// The unpaid principal of each band, in haléře.
struct Aging {
    std::array<Money, kAgeBandCount> principal{};

    Money &operator[](AgeBand band) { return principal[static_cast<std::size_t>(band)]; }
    Money operator[](AgeBand band) const { return principal[static_cast<std::size_t>(band)]; }
    bool operator==(const Aging &) const = default;
};

// ---- The folder ------------------------------------------------------------------------------

// The account files of a folder: every file whose name ends in ".korvato" (or a link to one),
// sorted by name (byte by byte, so the order is the same on every run). Other names, folders,
// pipes and devices are left out; the folder's subfolders are not looked into.
struct FolderListing {
    std::vector<std::filesystem::path> files;
    std::optional<std::string> problem;  // Czech, when the folder cannot be listed; then no files
};

FolderListing listAccountFiles(const std::filesystem::path &folder);

// ---- One account -----------------------------------------------------------------------------

// An account file read and computed to one day as the overview computes each of its rows.
struct ComputedAccount {
    // As the file has it, its "ke dni" replaced by the day asked for; set where it was read.
    std::optional<account::Account> account;
    std::optional<account::Statement> statement;  // set where the account was computed
    std::optional<std::string> problem;           // Czech; set exactly when statement is not

    bool ok() const { return statement.has_value(); }
};

// Reads `file` through account::readAccountFile and computes it to `asOf`, whatever day the file
// keeps. A file that cannot be read or an account that is refused gives its reason, the same
// words the overview's row gives.
ComputedAccount computeAccountFile(const std::filesystem::path &file, Date asOf,
                                   const RateTable &rates);

// Which debtors a demand letter goes to: one who owes something on the day the account is
// computed to and, where the user names a least amount, at least that much.
enum class LetterChoice : std::uint8_t { Send, OwesNothing, BelowMinimum };
LetterChoice letterChoice(Money remainingTotal, std::optional<Money> minimum);

// ---- The overview ----------------------------------------------------------------------------

// One account file. A file that cannot be read, or whose account cannot be computed, is a row
// with its reason and no figures; it counts in none of the totals.
struct Row {
    std::filesystem::path path;
    std::string file;                    // the file's name, without the folder
    std::optional<std::string> problem;  // Czech; when set, no figures below

    std::string debtor;  // the debtor's name and IČO as the file has them, where it was read
    std::string ico;
    // Invoices with principal left on the overview's day, and the earliest due date among them.
    int unpaidInvoices = 0;
    std::optional<Date> oldestDue;
    // Days from that due date to the overview's day; 0 when it is not past yet or there is none.
    std::int64_t daysPastOldestDue = 0;
    account::Totals remaining;        // principal, interest, costs and their sum left to pay
    std::optional<Date> lastPayment;  // the day of the latest payment the computation counted
    Aging aging;                      // of the unpaid principal

    bool ok() const { return !problem.has_value(); }
};

struct Overview {
    Date asOf;
    std::vector<Row> rows;  // in the order of the files given
    // The sums of the rows that have figures.
    std::int64_t unpaidInvoices = 0;
    account::Totals remaining;
    Aging aging;

    // Whether every file gave its figures.
    bool complete() const;
};

struct OverviewRequest {
    Date asOf;  // the overview's "ke dni", which every account is computed to
    // The statutory rates; without them an account with a statutory invoice is refused.
    const RateTable *rates = nullptr;
    // How many threads compute at once; 0 for one per processor core.
    unsigned threads = 0;
};

// Told after each file is done: how many of how many. Called from the computing threads, one
// call at a time, with `done` rising by one each call; it should return quickly and must not
// throw.
using ProgressCallback = std::function<void(std::size_t done, std::size_t total)>;

// Reads and computes `files` (as listAccountFiles gives them: files, not pipes, which would keep
// their reader waiting) over several threads and adds up the rows in the files' order. A
// stop requested through `stop` ends the work after the files under way: the result is then
// nullopt. Each file is read through account::readAccountFile, so where the program has set the
// quick reading, files as the program writes them are read the quick way.
std::optional<Overview> computeOverview(std::span<const std::filesystem::path> files,
                                        const OverviewRequest &request, std::stop_token stop = {},
                                        const ProgressCallback &progress = {});

// The sums of some rows only (by their places in `overview.rows`), as for the debtors a user
// selected or printed. Rows without figures, places outside the rows and a place named twice
// add nothing more, so no sum passes the overview's own.
struct Sums {
    std::size_t rows = 0;  // the rows with figures counted
    std::int64_t unpaidInvoices = 0;
    account::Totals remaining;
    Aging aging;
};
Sums sumsOf(const Overview &overview, std::span<const std::size_t> rows);

// The aging of sumsOf.
Aging agingOf(const Overview &overview, std::span<const std::size_t> rows);

}  // namespace korvato::overview
