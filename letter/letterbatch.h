#pragma once

#include <QString>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "core/documents/letter.h"
#include "core/law/statutoryrate.h"

// Demand letters for many debtors at once, as the command line's --letters and the overview's
// "Výzvy k úhradě..." write them: each account file computed to one day as the overview computes
// it (core/overview/), and for each debtor who owes something a PDF in one folder.
namespace letter {

struct BatchRequest {
    std::vector<std::filesystem::path> files;  // account files
    // The kind, the days to pay, the place and the date. A letter asks for its invoice's own
    // variable symbol where the account has one invoice with one, else for none.
    korvato::letter::LetterOptions options;
    korvato::Date asOf;  // every account is computed to it, whatever day its file keeps
    // Only debtors who owe at least this much in all; none: everyone who owes something.
    std::optional<korvato::account::Money> minimum;
    // The statutory rates; without them an account with a statutory invoice is refused.
    const korvato::RateTable *rates = nullptr;
    QString folder;  // where the letters go; made where it is missing
};

// A debtor of the batch: the account file's name, and the debtor and the total where the file
// gave them.
struct BatchDebtor {
    QString file;
    QString debtor;
    korvato::account::Money total = 0;
};

struct BatchLetter {
    BatchDebtor debtor;
    QString pdf;   // the path of the PDF written
    QString note;  // why the letter carries no QR code; empty when it has one
};

struct BatchFailure {
    BatchDebtor debtor;
    QString reason;  // Czech
};

struct BatchResult {
    std::vector<BatchLetter> written;
    std::vector<BatchDebtor> owingNothing;
    std::vector<BatchDebtor> belowMinimum;
    // A file that cannot be read, an account that is refused, a letter that cannot be made or
    // written: each on its own, the others written all the same.
    std::vector<BatchFailure> failures;
    // Why no letter was tried: the folder cannot be made, or the options make no letter.
    QString problem;
    std::size_t notDone = 0;  // files a stop left untouched

    bool complete() const { return problem.isEmpty() && failures.empty() && notDone == 0; }
};

// Told after each file: how many of how many are done. Called on the thread that writes.
using BatchProgress = std::function<void(std::size_t done, std::size_t total)>;

// Writes the letters, one file after another in the order given. A letter is named as the
// letter dialog proposes its PDF (letterPdfFileName); a name already taken in the folder, by a
// file that was there before or by a letter of this batch, gets "-2", "-3" … before ".pdf":
// no file is ever overwritten, so a batch run again on the same day writes its letters beside
// the earlier ones. Each PDF is written atomically. A stop requested through `stop` ends the
// work after the letter under way.
//
// The printing library draws the letters' QR codes and writes the PDFs: off the window's
// thread, the caller loads it first (platform::loadPrintingModule), so that the library is not
// loaded on two threads at once.
BatchResult writeLetters(const BatchRequest &request, std::stop_token stop = {},
                         const BatchProgress &progress = {});

}  // namespace letter
