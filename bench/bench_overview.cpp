// The receivables overview of a folder of 1 000 account files, 10 invoices and 30 payments each,
// against reading and computing one account file of the same 10 000 invoices and 30 000
// payments. Both are timed as `korvato --overview` runs them (computeOverview, the files read
// the quick way), the one file alone on its one thread; the run prints the medians and the
// ratio, which should stay at 1.5× at most.
//
//   bench_overview [rounds]     7 rounds by default, the two taking turns
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/overviewfolder.h"
#include "core/account/accountfile.h"
#include "core/account/accountfilequick.h"
#include "core/overview/overview.h"

using namespace korvato;
using namespace std::chrono;
namespace fs = std::filesystem;
namespace ka = korvato::account;
namespace ov = korvato::overview;

namespace {

using bench::kFiles;
using bench::kInvoicesPerFile;
constexpr Date kAsOf{year{2025}, December, day{31}};

RateTable shippedRates() {
    std::ifstream file(KORVATO_SOURCE_DIR "/resources/help/zakonna-sazba.txt", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    RateTableResult result = readRateTable(bytes.str(), RateFileKind::Shipped);
    if (!result.ok()) {
        std::fprintf(stderr, "rate table: %s\n", result.error->what.c_str());
        std::exit(1);
    }
    return std::move(*result.table);
}

struct Timed {
    double milliseconds = 0;
    std::optional<ov::Overview> overview;
};

Timed timed(std::span<const fs::path> files, const ov::OverviewRequest &request) {
    const auto start = steady_clock::now();
    std::optional<ov::Overview> overview = ov::computeOverview(files, request);
    return {duration<double, std::milli>(steady_clock::now() - start).count(), std::move(overview)};
}

// Whether the overview computed every file, to the total of the same invoices and payments.
bool whole(const Timed &run, std::size_t rows, std::optional<ka::Money> total) {
    return run.overview && run.overview->complete() && run.overview->rows.size() == rows &&
           (!total || run.overview->remaining.total == *total);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
    int rounds = 7;
    if (argc > 1)
        std::from_chars(argv[1], argv[1] + std::char_traits<char>::length(argv[1]), rounds);
    rounds = std::max(rounds, 1);
    // As the program's main sets up its memory (platform/heap.cpp) and its reading of files.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    ka::setQuickAccountFileReading(&ka::readAccountFileQuickly);

    const fs::path root =
        fs::temp_directory_path() / ("korvato-bench-overview-" + std::to_string(getpid()));
    const fs::path folder = root / "ucty", single = root / "jeden";
    fs::create_directories(folder);
    fs::create_directories(single);
    ka::Account all = bench::accountOf("Odběratel a.s.");
    bench::writeOverviewFolder(folder, &all);
    bench::writeAccount(single / "vse.korvato", all);

    const RateTable rates = shippedRates();
    ov::OverviewRequest request;
    request.asOf = kAsOf;
    request.rates = &rates;
    ov::OverviewRequest oneThread = request;
    oneThread.threads = 1;

    std::vector<double> overview, alone, onOneThread;
    for (int round = 0; round <= rounds; ++round) {
        // Listing the folder is part of the command's work.
        const auto start = steady_clock::now();
        const ov::FolderListing listing = ov::listAccountFiles(folder);
        const double listed = duration<double, std::milli>(steady_clock::now() - start).count();
        const Timed many = timed(listing.files, request);
        const Timed manyOnOneThread = timed(listing.files, oneThread);
        const fs::path file[] = {single / "vse.korvato"};
        const Timed one = timed(file, request);
        if (!whole(many, kFiles, std::nullopt) ||
            !whole(manyOnOneThread, kFiles, many.overview->remaining.total) ||
            !whole(one, 1, many.overview->remaining.total)) {
            std::fprintf(stderr, "the folder and the one file do not give the same whole total\n");
            return 1;
        }
        // The first round warms the caches and is not counted.
        if (round == 0) continue;
        overview.push_back(listed + many.milliseconds);
        onOneThread.push_back(listed + manyOnOneThread.milliseconds);
        alone.push_back(one.milliseconds);
    }
    fs::remove_all(root);

    const double many = median(overview), one = median(alone);
    std::printf(
        "overview of %d files of %d invoices and %d payments: %.1f ms (%u threads; "
        "on one thread %.1f ms)\n",
        kFiles, kInvoicesPerFile, 3 * kInvoicesPerFile, many,
        std::max(1u, std::thread::hardware_concurrency()), median(onOneThread));
    std::printf("one file of %d invoices and %d payments read and computed: %.1f ms\n",
                kFiles * kInvoicesPerFile, 3 * kFiles * kInvoicesPerFile, one);
    std::printf("ratio: %.2f× (at most 1.5×), medians of %d rounds\n", many / one, rounds);
    return 0;
}
