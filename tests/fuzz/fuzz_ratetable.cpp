#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/calc/numbers.h"
#include "core/law/statutoryrate.h"

// The statutory rate table reader takes files users edit by hand. The first byte chooses how the
// rest is read: as the program's own table, as a user's file, or split at its first NUL into a
// shipped and a user's table that are merged and asked for the rates of a few due dates taken
// from the input. Every result must keep the reader's promises.
namespace {

using namespace korvato;

void checkTable(const RateTableResult &result) {
    if (result.ok() == result.error.has_value()) std::abort();
    if (!result.ok()) {
        if (result.error->line < 0 || result.error->what.empty()) std::abort();
        return;
    }
    const RateTable &table = *result.table;
    for (std::size_t i = 0; i < table.repoRates.size(); ++i) {
        const RepoRate &rate = table.repoRates[i];
        if (!rate.validFrom.ok() || rate.rate < 0 || rate.rate > 10000) std::abort();
        if (i > 0 && !(table.repoRates[i - 1].validFrom < rate.validFrom)) std::abort();
    }
    for (std::size_t i = 0; i < table.discountRates.size(); ++i) {
        const DiscountRate &rate = table.discountRates[i];
        if (!rate.validFrom.ok() || rate.rate < 0 || rate.rate > 10000) std::abort();
        if (i > 0 && !(table.discountRates[i - 1].validFrom < rate.validFrom)) std::abort();
    }
    for (std::size_t i = 0; i < table.regimes.size(); ++i) {
        const RateRegime &regime = table.regimes[i];
        if (regime.from < kFirstStatutoryDelayDay || regime.decree.empty()) std::abort();
        if (regime.until && *regime.until < regime.from) std::abort();
        if (i > 0) {
            const RateRegime &before = table.regimes[i - 1];
            if (!before.until || !(*before.until < regime.from)) std::abort();
        }
    }
}

void checkRate(const RateTable &table, Date due) {
    const StatutoryRateResult result = statutoryRateFor(table, due);
    if (result.ok() == result.unknown.has_value()) std::abort();
    if (!result.ok()) {
        if (rateUnknownMessageLines(*result.unknown, "/x").size() < 2) std::abort();
        return;
    }
    const StatutoryRate &rate = *result.rate;
    const int times = rate.rule == ReferenceDayRule::DoubleDiscountOnFirstDay ? 2 : 1;
    if (rate.rate != times * rate.repoRate + rate.points) std::abort();
    if (rate.referenceDay < rate.repoValidFrom) std::abort();
    // The text put into the rate field reads back as exactly the rate.
    const auto back = ReadLeadingNumber(rateInputText(rate.rate));
    if (!back || *back != rate.rate / 100.0) std::abort();
    if (statutoryRateHint(rate).empty() || statutoryRateToolTip(rate).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0: checkTable(readRateTable(bytes, RateFileKind::Shipped)); return 0;
        case 1: checkTable(readRateTable(bytes, RateFileKind::User)); return 0;
        default: break;
    }
    const std::size_t split = std::min(bytes.find('\0'), bytes.size());
    const RateTableResult shipped = readRateTable(bytes.substr(0, split), RateFileKind::Shipped);
    const RateTableResult user = readRateTable(
        split < bytes.size() ? bytes.substr(split + 1) : std::string_view(), RateFileKind::User);
    checkTable(shipped);
    checkTable(user);
    if (!shipped.ok()) return 0;
    const RateTable *table = &*shipped.table;
    const RateTableResult merged =
        user.ok() ? mergeRateTables(*shipped.table, *user.table) : RateTableResult{};
    if (user.ok()) {
        checkTable(merged);
        if (merged.ok()) table = &*merged.table;
    }
    // Due dates spread over the years the table can hold, from the input's last bytes.
    using namespace std::chrono;
    for (std::size_t i = 0; i + 3 <= std::min<std::size_t>(size, 24); i += 3) {
        const int y = 1990 + data[size - 1 - i] % 50;
        const Date due{year{y}, month{1u + data[size - 2 - i] % 12u},
                       day{1u + data[size - 3 - i] % 31u}};
        checkRate(*table, due);
        // A rate that follows the half-years is asked for on a later day too.
        const StatutoryRateResult later =
            statutoryRateOn(*table, due, Date{sys_days{due} + days{40 * data[size - 1 - i]}});
        if (later.ok() == later.unknown.has_value()) std::abort();
        if (!later.ok() && rateUnknownReason(*later.unknown).empty()) std::abort();
    }
    return 0;
}
