#include "app/letters.h"

#include "app/commandio.h"

#include <QDir>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "core/overview/overview.h"
#include "letter/letterbatch.h"
#include "platform/printinglibrary.h"

namespace cli {

namespace {

namespace ov = korvato::overview;
using korvato::letter::kcText;

// "Dlužník a.s. (ucet.korvato)", or the file alone where it names no debtor.
std::string named(const letter::BatchDebtor &debtor) {
    const std::string file = debtor.file.toStdString();
    return debtor.debtor.isEmpty() ? file : debtor.debtor.toStdString() + " (" + file + ")";
}

}  // namespace

int runLetters(Invocation invocation) {
    if (!invocation.letterDated) invocation.letter.date = today();
    const korvato::Date asOf = invocation.asOf.value_or(today());
    // Options that make no letter are a command given wrongly, as --letter takes them; the date
    // the user did not give is named where it is the one refused.
    if (const std::optional<std::string> problem =
            korvato::letter::optionsProblem(invocation.letter, asOf)) {
        const bool undated = !invocation.letterDated && invocation.letter.date < asOf;
        printError(*problem + (undated ? " Bez --datum mají výzvy dnešní datum; jiné zadejte "
                                         "jako --datum RRRR-MM-DD."
                                       : ""));
        return kExitUsage;
    }
    const ov::FolderListing listing = ov::listAccountFiles(std::filesystem::path(invocation.file));
    if (listing.problem) {
        printError(invocation.file + ": " + *listing.problem);
        return kExitRefused;
    }
    // The QR codes and the PDFs come from the printing library: one reason, said once, rather
    // than a failure for every letter.
    QString unavailable;
    if (!platform::loadPrintingModule(unavailable)) {
        printError(unavailable.toStdString());
        return kExitRefused;
    }
    // Accounts of contractual rates are written even where the table cannot be read; those
    // with statutory invoices are then refused, each with its reason.
    const std::optional<korvato::RateTable> rates = rateTable();

    letter::BatchRequest request;
    request.files = listing.files;
    request.options = invocation.letter;
    request.asOf = asOf;
    request.minimum = invocation.minimum;
    request.rates = rates ? &*rates : nullptr;
    request.folder = QString::fromLocal8Bit(invocation.output.c_str());
    const letter::BatchResult result = letter::writeLetters(request);
    if (!result.problem.isEmpty()) {
        printError(result.problem.toStdString());
        return kExitRefused;
    }
    for (const letter::BatchLetter &written : result.written) {
        print(stdout, QDir::toNativeSeparators(written.pdf).toStdString() + ": výzva pro " +
                          named(written.debtor) + " na " + kcText(written.debtor.total) + "\n");
        // A letter without its code still goes out; the user learns why it has none.
        if (!written.note.isEmpty()) {
            printError(written.debtor.file.toStdString() + ": " + written.note.toStdString());
        }
    }
    for (const letter::BatchFailure &failure : result.failures) {
        printError(failure.debtor.file.toStdString() + ": " + failure.reason.toStdString());
    }
    std::string summary = "Zapsáno výzev: " + std::to_string(result.written.size()) +
                          " do složky " + invocation.output +
                          "; nedluží nic: " + std::to_string(result.owingNothing.size());
    if (invocation.minimum) {
        summary += "; dluží méně než " + kcText(*invocation.minimum) + ": " +
                   std::to_string(result.belowMinimum.size());
    }
    summary += "; nelze použít: " + std::to_string(result.failures.size()) + ".\n";
    print(stdout, summary);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        printError("výpis nelze zapsat");
        return kExitRefused;
    }
    return result.complete() ? kExitOk : kExitRefused;
}

}  // namespace cli
