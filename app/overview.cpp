#include "app/overview.h"

#include "app/commandio.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "core/overview/overview.h"
#include "core/overview/overviewformat.h"

namespace cli {

namespace {

namespace ov = korvato::overview;

}  // namespace

int runOverview(const Invocation &invocation) {
    // A folder that cannot be listed is no wrong command: the command is whole, and the same
    // line may work tomorrow, as --statement of a missing file ends with 1 too.
    const ov::FolderListing listing = ov::listAccountFiles(std::filesystem::path(invocation.file));
    if (listing.problem) {
        printError(invocation.file + ": " + *listing.problem);
        return kExitRefused;
    }
    // Accounts of contractual rates are computed even where the table cannot be read; the
    // statutory invoices of the others are then refused, each account with its reason.
    const std::optional<korvato::RateTable> rates = rateTable();
    ov::OverviewRequest request;
    request.asOf = invocation.asOf.value_or(today());
    request.rates = rates ? &*rates : nullptr;
    const std::optional<ov::Overview> overview = ov::computeOverview(listing.files, request);
    if (!overview) return kExitRefused;
    print(stdout, ov::formatOverview(*overview, invocation.format));
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        printError("přehled nelze zapsat");
        return kExitRefused;
    }
    for (const ov::Row &row : overview->rows) {
        if (!row.ok()) printError(row.file + ": " + *row.problem);
    }
    return overview->complete() ? kExitOk : kExitRefused;
}

}  // namespace cli
