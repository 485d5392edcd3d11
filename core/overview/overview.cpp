#include "core/overview/overview.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "core/account/accountfile.h"
#include "core/account/statementformat.h"

namespace korvato::overview {

namespace {

namespace fs = std::filesystem;
using namespace korvato::account;

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

// How much the first read of a file asks for: an account of a few dozen invoices, as most are,
// comes whole in one call.
constexpr std::size_t kFirstRead = 64 * 1024;

// A thread's room for the files it reads, one after another, and grown as a file needs: what it
// held is of no use once read, so none of it is cleared or, growing, copied but the part read.
class Buffer {
public:
    char *data() { return m_data.get(); }
    std::size_t size() const { return m_size; }

    // At least `size` bytes, the first `keep` of them as they were.
    void reserve(std::size_t size, std::size_t keep) {
        if (size <= m_size) return;
        std::unique_ptr<char[]> grown = std::make_unique_for_overwrite<char[]>(size);
        if (keep != 0) std::memcpy(grown.get(), m_data.get(), keep);
        m_data = std::move(grown);
        m_size = size;
    }

    void release() {
        m_data.reset();
        m_size = 0;
    }

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
};

// The file's bytes into `buffer`, as the account window reads a file: one byte more than the
// reader takes at most, so that it can say the file is too big, and after the bytes the room the
// quick reading reads into, so that it needs no copy. A folder of small files costs mostly the
// calls to the system: a file is read unbuffered, straight into the buffer, and its size is
// asked for only when it does not fit.
std::optional<std::string> readFile(const fs::path &path, Buffer &buffer, std::size_t &size) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return errno == ENOENT ? "soubor neexistuje" : "soubor nelze otevřít";
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    const std::size_t limit = kMaxAccountFileBytes + 1;
    buffer.reserve(kFirstRead + kAccountFileReadingRoom, 0);
    std::size_t capacity = std::min(buffer.size() - kAccountFileReadingRoom, limit);
    size = std::fread(buffer.data(), 1, capacity, file.get());
    while (size == capacity && capacity < limit) {
        // Its size and one byte more, so that a file that has not grown since is read in one
        // more call; one that has is read on up to the limit.
        std::error_code error;
        const std::uintmax_t told = fs::file_size(path, error);
        const std::uintmax_t wanted = std::max<std::uintmax_t>(error ? 0 : told + 1, 2 * capacity);
        capacity = static_cast<std::size_t>(std::min<std::uintmax_t>(wanted, limit));
        buffer.reserve(capacity + kAccountFileReadingRoom, size);
        size += std::fread(buffer.data() + size, 1, capacity - size, file.get());
    }
    if (std::ferror(file.get())) return "soubor nelze přečíst";
    // The room's values do not matter to the reading, but are set: no byte it reads is unset.
    std::memset(buffer.data() + size, 0, kAccountFileReadingRoom);
    return std::nullopt;
}

std::int64_t daysBetween(Date from, Date to) {
    return (std::chrono::sys_days(to) - std::chrono::sys_days(from)).count();
}

// The file read into `buffer` and computed, as computeAccountFile and each row of the overview
// take it.
ComputedAccount computeFile(const fs::path &path, const Date asOf, const RateTable &rates,
                            Buffer &buffer) {
    ComputedAccount computed;
    std::size_t size = 0;
    if (std::optional<std::string> problem = readFile(path, buffer, size)) {
        computed.problem = std::move(problem);
        return computed;
    }
    AccountFileResult read =
        readAccountFile(std::string_view(buffer.data(), size), kAccountFileReadingRoom);
    if (!read.ok()) {
        computed.problem = accountFileErrorText(*read.error);
        return computed;
    }
    Account &account = computed.account.emplace(std::move(*read.account));
    account.asOf = asOf;
    StatementResult result = computeStatement(account, rates);
    if (!result.ok()) {
        computed.problem = refusalText(account, *result.refusal);
        return computed;
    }
    computed.statement = std::move(result.statement);
    return computed;
}

// The row's figures from the file, or its problem.
void fillRow(Row &row, const Date asOf, const RateTable &rates, Buffer &buffer) {
    ComputedAccount computed = computeFile(row.path, asOf, rates, buffer);
    if (computed.account) {
        row.debtor = computed.account->debtor.name;
        row.ico = computed.account->debtor.ico;
    }
    if (!computed.ok()) {
        row.problem = std::move(computed.problem);
        return;
    }
    const Account &account = *computed.account;
    const Statement &statement = *computed.statement;
    row.remaining = statement.totals;
    for (std::size_t i = 0; i < statement.invoices.size(); ++i) {
        const Money principal = statement.invoices[i].principalRemaining;
        if (principal <= 0) continue;
        const Date due = account.invoices[i].dueDate;
        ++row.unpaidInvoices;
        if (!row.oldestDue || due < *row.oldestDue) row.oldestDue = due;
        row.aging[ageBandOf(daysBetween(due, asOf))] += principal;
    }
    if (row.oldestDue) {
        row.daysPastOldestDue = std::max<std::int64_t>(0, daysBetween(*row.oldestDue, asOf));
    }
    for (std::size_t i = 0; i < statement.payments.size(); ++i) {
        const Date day = account.payments[i].date;
        if (statement.payments[i].counted && (!row.lastPayment || *row.lastPayment < day)) {
            row.lastPayment = day;
        }
    }
}

// A row that gives no figures keeps what names it: the file, and the debtor where it was read.
void withoutFigures(Row &row, std::string problem) {
    Row bare;
    bare.path = std::move(row.path);
    bare.file = std::move(row.file);
    bare.debtor = std::move(row.debtor);
    bare.ico = std::move(row.ico);
    bare.problem = std::move(problem);
    row = std::move(bare);
}

// A row's figures added to sums of rows.
void add(std::int64_t &unpaidInvoices, Totals &remaining, Aging &aging, const Row &row) {
    unpaidInvoices += row.unpaidInvoices;
    remaining.principal += row.remaining.principal;
    remaining.interest += row.remaining.interest;
    remaining.costs += row.remaining.costs;
    remaining.total += row.remaining.total;
    for (std::size_t band = 0; band < kAgeBandCount; ++band) {
        aging.principal[band] += row.aging.principal[band];
    }
}

}  // namespace

AgeBand ageBandOf(std::int64_t daysPastDue) {
    if (daysPastDue <= 0) return AgeBand::NotDue;
    if (daysPastDue <= 30) return AgeBand::To30;
    if (daysPastDue <= 90) return AgeBand::To90;
    if (daysPastDue <= 180) return AgeBand::To180;
    if (daysPastDue <= 365) return AgeBand::To365;
    return AgeBand::Over365;
}

std::string_view ageBandText(AgeBand band) {
    switch (band) {
        case AgeBand::NotDue: return "ve splatnosti";
        case AgeBand::To30: return "1–30 dní";
        case AgeBand::To90: return "31–90 dní";
        case AgeBand::To180: return "91–180 dní";
        case AgeBand::To365: return "181–365 dní";
        case AgeBand::Over365: return "nad 365 dní";
    }
    return {};
}

ComputedAccount computeAccountFile(const fs::path &file, Date asOf, const RateTable &rates) {
    Buffer buffer;
    return computeFile(file, asOf, rates, buffer);
}

LetterChoice letterChoice(Money remainingTotal, std::optional<Money> minimum) {
    if (remainingTotal <= 0) return LetterChoice::OwesNothing;
    if (minimum && remainingTotal < *minimum) return LetterChoice::BelowMinimum;
    return LetterChoice::Send;
}

FolderListing listAccountFiles(const fs::path &folder) {
    FolderListing listing;
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (status.type() == fs::file_type::not_found) {
        listing.problem = "složka neexistuje";
        return listing;
    }
    if (error) {
        listing.problem = "složku nelze otevřít";
        return listing;
    }
    if (!fs::is_directory(status)) {
        listing.problem = "není to složka";
        return listing;
    }
    fs::directory_iterator entry(folder, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const fs::path &path = entry->path();
        if (!path.filename().native().ends_with(kAccountFileSuffix)) continue;
        // Files only, a link taken for what it leads to: a folder with an account's name is no
        // account, and a pipe or a device would keep its reader waiting or reading on without
        // end. The type comes with the folder's listing, so a file costs no call of its own.
        std::error_code typeError;
        if (entry->is_regular_file(typeError)) listing.files.push_back(path);
    }
    if (error) {
        listing.files.clear();
        listing.problem = "složku nelze přečíst";
        return listing;
    }
    std::sort(listing.files.begin(), listing.files.end(), [](const fs::path &a, const fs::path &b) {
        return a.filename().native() < b.filename().native();
    });
    return listing;
}

bool Overview::complete() const {
    return std::all_of(rows.begin(), rows.end(), [](const Row &row) { return row.ok(); });
}

std::optional<Overview> computeOverview(std::span<const fs::path> files,
                                        const OverviewRequest &request, std::stop_token stop,
                                        const ProgressCallback &progress) {
    Overview overview;
    overview.asOf = request.asOf;
    overview.rows.resize(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        overview.rows[i].path = files[i];
        overview.rows[i].file = files[i].filename().string();
    }
    const RateTable none;
    const RateTable &rates = request.rates ? *request.rates : none;

    // Each thread takes the next file not yet taken, so that a large file holds up only its own
    // thread; each row is written by the one thread that took it.
    std::atomic<std::size_t> next{0};
    std::mutex told;
    std::size_t done = 0;
    const auto work = [&] {
        Buffer buffer;
        while (!stop.stop_requested()) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= files.size()) return;
            Row &row = overview.rows[i];
            try {
                fillRow(row, request.asOf, rates, buffer);
            } catch (const std::bad_alloc &) {
                buffer.release();
                withoutFigures(row, "na soubor nestačí paměť");
            }
            if (progress) {
                const std::lock_guard lock(told);
                progress(++done, files.size());
            }
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads =
        std::min<std::size_t>(request.threads != 0 ? request.threads : cores, files.size());
    {
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < threads; ++t) {
            try {
                helpers.emplace_back(work);
            } catch (const std::exception &) {
                break;  // no more threads to be had: those there are do the work
            }
        }
        work();
    }
    if (stop.stop_requested()) return std::nullopt;

    // The sums in the files' order, so that they are the same on every run. A row that would
    // carry them past what a figure holds is left out of them with that reason.
    constexpr Money kMax = std::numeric_limits<Money>::max();
    for (Row &row : overview.rows) {
        if (!row.ok()) continue;
        if (row.remaining.total > kMax - overview.remaining.total) {
            withoutFigures(row,
                           "součet přehledu by s tímto účtem přesáhl největší částku, "
                           "kterou program sečte");
            continue;
        }
        add(overview.unpaidInvoices, overview.remaining, overview.aging, row);
    }
    return overview;
}

Sums sumsOf(const Overview &overview, std::span<const std::size_t> rows) {
    Sums sums;
    std::vector<bool> taken(overview.rows.size());
    for (const std::size_t i : rows) {
        if (i >= overview.rows.size() || taken[i] || !overview.rows[i].ok()) continue;
        taken[i] = true;
        ++sums.rows;
        add(sums.unpaidInvoices, sums.remaining, sums.aging, overview.rows[i]);
    }
    return sums;
}

Aging agingOf(const Overview &overview, std::span<const std::size_t> rows) {
    return sumsOf(overview, rows).aging;
}

}  // namespace korvato::overview
