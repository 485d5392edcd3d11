// The cost of computing a debtor's account against the number of its invoices, and per invoice
// against the main window's single recalculation. The run ends with the two ratios that must
// stay low: 100 000 invoices against 10 000 (linear: about 10×) and one invoice of the large
// account against one recalculation. A third line gives the first ratio for a mere copy of the
// statement: what the machine's memory makes of the larger size whatever the engine does.
// Reading the large account window's file is measured here too.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "bench/windowaccount.h"
#include "core/account/account.h"
#include "core/account/accountfile.h"
#include "core/account/accountfilequick.h"
#include "core/calc/numbers.h"
#include "core/calc/penalty.h"

using namespace korvato;
using namespace korvato::account;
using namespace std::chrono;

namespace {

const RateTable &rates() {
    static const RateTable table = [] {
        std::ifstream file(KORVATO_SOURCE_DIR "/resources/help/zakonna-sazba.txt",
                           std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        RateTableResult result = readRateTable(bytes.str(), RateFileKind::Shipped);
        if (!result.ok()) {
            std::fprintf(stderr, "rate table: %s\n", result.error->what.c_str());
            std::abort();
        }
        return std::move(*result.table);
    }();
    return table;
}

// A ledger as a creditor keeps it: invoices in the order they fell due, about thirty a day,
// every third at the statutory rate and one in thirty from 2009, whose rate follows the
// half-years; the rest at contractual rates in all six units. Each invoice has three payments,
// two naming it and one naming none (it goes to the earliest due), all before "ke dni", which
// lies well after the last due date. The work per invoice (periods, payment parts; the benchmark
// reports both) stays the same for any size.
Account makeAccount(int invoices) {
    Account account;
    account.claimRecoveryCosts = true;
    account.invoices.reserve(static_cast<std::size_t>(invoices));
    account.payments.reserve(static_cast<std::size_t>(invoices) * 3);
    const sys_days first{Date{year{2014}, January, day{1}}};
    const sys_days halfYearly{Date{year{2009}, March, day{15}}};
    sys_days last = first;
    for (int i = 0; i < invoices; ++i) {
        Invoice invoice;
        invoice.number = "FV-" + std::to_string(100000 + i);
        const sys_days due = i % 30 == 0 ? halfYearly + days{i % 97} : first + days{i / 30};
        last = std::max(last, due);
        invoice.dueDate = Date{due};
        invoice.amount = 50'000 + (i * 7919) % 5'000'000;
        if (i % 3 != 0) {
            invoice.rate.statutory = false;
            invoice.rate.unit = kRateUnitsInListOrder[static_cast<std::size_t>(i % 6)];
            invoice.rate.value = 50'000 + (i % 11) * 10'000;
        }
        account.invoices.push_back(std::move(invoice));
        // The old half-yearly ones are paid in full at once, the surplus going on to the
        // earliest due. The rest pay two quarters naming the invoice and a small sum naming
        // none: every payment then touches the same number of invoices whatever the size of the
        // ledger, where larger unnamed sums would pay ever older debts the longer the ledger.
        const Money amount = account.invoices.back().amount;
        const std::string &number = account.invoices.back().number;
        const Money first = i % 30 == 0 ? 2 * amount : amount / 4;
        account.payments.push_back(Payment{Date{due + days{20 + i % 40}}, first, number});
        account.payments.push_back(Payment{Date{due + days{90 + i % 200}}, amount / 4, number});
        account.payments.push_back(
            Payment{Date{due + days{300 + i % 400}}, amount / 20, std::nullopt});
    }
    account.asOf = Date{last + days{800}};
    return account;
}

// The account computed once, before the timing: its statement, or none and the benchmark
// skipped with the refusal.
std::optional<Statement> computedOnce(benchmark::State &state, const Account &account) {
    StatementResult once = computeStatement(account, rates());
    if (!once.ok()) state.SkipWithError(once.refusal->reason.c_str());
    return std::move(once.statement);
}

// The timed part: the account computed again and again, as many invoices each time.
void timeStatements(benchmark::State &state, const Account &account) {
    for (auto _ : state) {
        StatementResult result = computeStatement(account, rates());
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Statement(benchmark::State &state) {
    const Account account = makeAccount(static_cast<int>(state.range(0)));
    // The work per invoice, which must not grow with the account: periods and payment parts.
    {
        const std::optional<Statement> once = computedOnce(state, account);
        if (!once) return;
        const std::size_t periods = once->periods.size();
        const std::size_t parts = once->parts.size();
        const auto count = static_cast<double>(state.range(0));
        state.counters["periods"] = static_cast<double>(periods) / count;
        state.counters["parts"] = static_cast<double>(parts) / count;
    }
    timeStatements(state, account);
}
BENCHMARK(BM_Statement)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// What the memory alone costs at each size: a copy of the finished statement, made and freed,
// with nothing computed. Every engine writes the statement and its caller frees it. The
// statement of 10 000 invoices (with the account and the engine's own arrays) fits in the
// processor's caches and the one of 100 000 does not, so the ratio of these two is the floor
// under the first ratio on the machine the benchmark runs on.
void BM_StatementCopy(benchmark::State &state) {
    const Account account = makeAccount(static_cast<int>(state.range(0)));
    const std::optional<Statement> once = computedOnce(state, account);
    if (!once) return;
    for (auto _ : state) {
        Statement copy = *once;
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StatementCopy)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Every edit in the account window computes the whole account again: on the window's large
// account, 10 000 invoices and 30 000 payments, this is the engine's share of one edit.
void BM_StatementWindowAccount(benchmark::State &state) {
    const Account account = makeWindowAccount(static_cast<int>(state.range(0)));
    {
        const std::optional<Statement> once = computedOnce(state, account);
        if (!once) return;
        state.counters["parts"] =
            static_cast<double>(once->parts.size()) / static_cast<double>(state.range(0));
    }
    timeStatements(state, account);
}
BENCHMARK(BM_StatementWindowAccount)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// The window's edit of an invoice's amount, as the window computes it: the payments scheduled by
// the first computation and kept, the first invoice's amount changed between computations.
void BM_StatementWindowAccountEditedInvoice(benchmark::State &state) {
    Account account = makeWindowAccount(static_cast<int>(state.range(0)));
    PaymentSchedule schedule;
    if (!computeStatement(account, rates(), schedule, 1).ok()) {
        state.SkipWithError("the account is refused");
        return;
    }
    bool odd = false;
    for (auto _ : state) {
        account.invoices[0].amount += (odd = !odd) ? 1 : -1;
        StatementResult result = computeStatement(account, rates(), schedule, 1);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StatementWindowAccountEditedInvoice)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// The account window's large account as its file, some 3.8 MB, read back as opening it reads it.
void BM_ReadAccountFile(benchmark::State &state) {
    // The quick reading first, as the program sets it up.
    setQuickAccountFileReading(&readAccountFileQuickly);
    const Account account = makeWindowAccount(static_cast<int>(state.range(0)));
    const std::string bytes = writeAccountFile(account);
    {
        const AccountFileResult once = readAccountFile(bytes);
        if (!once.ok() || !(*once.account == account)) {
            state.SkipWithError("the file does not read back as the account written");
            return;
        }
    }
    for (auto _ : state) {
        AccountFileResult result = readAccountFile(bytes);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadAccountFile)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The same file read the full way, as a file the quick reading gives up on is read: one with a
// key of another program's, amounts written as JSON numbers, or an error to place.
void BM_ReadAccountFileFully(benchmark::State &state) {
    const std::string bytes = writeAccountFile(makeWindowAccount(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        AccountFileResult result = readAccountFileFully(bytes);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadAccountFileFully)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The main window's own recalculation, as bench_core measures it.
void BM_MainWindowRecalculation(benchmark::State &state) {
    const NumberFormat format = czechNumberFormat();
    for (auto _ : state) {
        auto result = vypocet({"366", "1 234 567.89", "8.05", "% ročně", "12,34"}, format);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_MainWindowRecalculation);

// Keeps each run's time per iteration, to print the ratios once every benchmark has run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        // CPU time: the build machine is shared, and waiting for a core is not the engine's.
        // With repetitions the median stands for the benchmark.
        for (const Run &run : runs) {
            if (run.iterations <= 0 || run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            const std::string name = run.run_name.str();
            if (!median && m_fromMedian.contains(name)) continue;
            m_seconds[name] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            if (median) m_fromMedian.insert(name);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const {
        const double small = at("BM_Statement/10000"), large = at("BM_Statement/100000");
        const double recalculation = at("BM_MainWindowRecalculation");
        if (small <= 0 || large <= 0 || recalculation <= 0) return;
        const double perInvoice = large / 100'000;
        std::printf("\n100 000 against 10 000 invoices: %.2f× (at most 11×)\n", large / small);
        std::printf(
            "one invoice with 3 payments: %.0f ns, the main window's recalculation: "
            "%.0f ns, %.2f× (at most 10×)\n",
            perInvoice * 1e9, recalculation * 1e9, perInvoice / recalculation);
        const double copySmall = at("BM_StatementCopy/10000");
        const double copyLarge = at("BM_StatementCopy/100000");
        if (copySmall > 0 && copyLarge > 0) {
            std::printf("copying the statement alone, 100 000 against 10 000 invoices: %.2f×\n",
                        copyLarge / copySmall);
        }
    }

private:
    double at(const std::string &name) const {
        const auto found = m_seconds.find(name);
        return found == m_seconds.end() ? 0 : found->second;
    }

    std::map<std::string, double> m_seconds;
    std::set<std::string> m_fromMedian;
};

}  // namespace

int main(int argc, char **argv) {
    // A running program keeps the memory it freed and computes the next account in it. Without
    // this, the C library hands large freed blocks back to the system and every iteration of the
    // large account pays the system again for fresh pages, while the small one stays in reused
    // memory: the ratio would measure the allocator's thresholds, not the engine.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
