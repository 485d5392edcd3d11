#include <chrono>
#include <cstdlib>
#include <string>

#include "core/law/cnbrates.h"

// The ČNB's histories come from the network or from a file the user picked. The first byte
// chooses "today" (so that the future check meets the dates), the rest is split at its first
// NUL into a repo and a discount history, read and merged into a small table with a user's
// file the way the update does. Every result must keep the reader's and the merge's promises.
namespace {

using namespace korvato;
using namespace std::chrono;

void checkFile(const CnbRateFileResult &result, Date today) {
    if (result.ok() == result.error.has_value()) std::abort();
    if (!result.ok()) {
        if (result.error->line < 0 || result.error->what.empty()) std::abort();
        return;
    }
    const auto &rows = result.file->rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].validFrom.ok() || rows[i].validFrom > today) std::abort();
        if (rows[i].rate < 0 || rows[i].rate > 10000 || rows[i].line < 2) std::abort();
        if (i > 0 && !(rows[i - 1].validFrom < rows[i].validFrom)) std::abort();
    }
}

RateTable smallTable() {
    RateTable table;
    table.repoRates = {{Date{year{2024}, November, day{8}}, 400, 1},
                       {Date{year{2025}, May, day{9}}, 350, 2}};
    table.discountRates = {{Date{year{2005}, April, day{29}}, 75, 3}};
    table.completeUpTo = Date{year{2026}, February, day{5}};
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const Date today{sys_days{Date{year{2026}, February, day{1}}} + days{data[0]}};
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::size_t split = std::min(bytes.find('\0'), bytes.size());
    const CnbRateFileResult first = readCnbRateFile(bytes.substr(0, split), today);
    const CnbRateFileResult second =
        readCnbRateFile(split < bytes.size() ? bytes.substr(split + 1) : std::string_view(), today);
    checkFile(first, today);
    checkFile(second, today);
    std::vector<CnbRateFile> histories;
    if (first.ok()) histories.push_back(*first.file);
    if (second.ok()) histories.push_back(*second.file);
    const std::string userFile = "# moje\nuplne-do 2026-01-01\n";
    const CnbUpdateResult result =
        mergeCnbRates(smallTable(), userFile, histories, today, "Doplněno");
    if (result.ok() == result.error.has_value()) std::abort();
    if (!result.ok()) {
        if (result.error->what.empty()) std::abort();
        return 0;
    }
    const CnbUpdate &update = *result.update;
    if (update.nothingNew() != (update.userFileText == userFile)) std::abort();
    // What would be written reads back, with the new rows and the new day in it.
    const RateTableResult back = readRateTable(update.userFileText, RateFileKind::User);
    if (!back.ok()) std::abort();
    if (!update.nothingNew() && back.table->completeUpTo != update.completeUpTo) std::abort();
    if (!update.nothingNew() && histories.empty()) std::abort();
    if (back.table->repoRates.size() != update.newRepoRates.size()) std::abort();
    if (cnbUpdateSummaryLines(update).empty()) std::abort();
    return 0;
}
