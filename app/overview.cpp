#include "app/overview.h"

#include "app/commandio.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/overview/overview.h"
#include "core/overview/overviewformat.h"

namespace cli {

namespace {

namespace ov = korvato::overview;

constexpr std::string_view kFormat = "--format";

}  // namespace

Invocation parseOverview(const std::vector<std::string> &arguments) {
    Invocation invocation;
    invocation.kind = Invocation::Kind::Overview;
    std::vector<std::string_view> seen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        Option read = optionOf(argument);
        const std::string_view option = read.name;
        std::optional<std::string> &value = read.value;
        if (option != kOverview && option != kAsOf && option != kFormat) {
            return wrong("neznámý argument „" + argument + "“");
        }
        if (std::find(seen.begin(), seen.end(), option) != seen.end()) {
            return wrong(std::string(option) + " je uvedeno dvakrát");
        }
        seen.push_back(option);
        if (!value) {
            if (i + 1 == arguments.size()) {
                return wrong("za " + std::string(option) +
                             (option == kOverview ? " chybí složka"
                              : option == kAsOf   ? " chybí den"
                                                  : " chybí formát"));
            }
            value = arguments[++i];
        }
        if (option == kOverview) {
            if (value->empty()) return wrong("za " + std::string(kOverview) + " chybí složka");
            invocation.file = *value;
        } else if (option == kAsOf) {
            invocation.asOf = isoDate(*value);
            if (!invocation.asOf) {
                return wrong("den „" + *value + "“ není platné datum ve tvaru RRRR-MM-DD");
            }
        } else {
            const std::optional<korvato::account::StatementFormat> format =
                korvato::account::statementFormatFromName(*value);
            if (!format)
                return wrong("neznámý formát „" + *value + "“; formáty jsou text, csv a json");
            invocation.format = *format;
        }
    }
    return invocation;
}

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
