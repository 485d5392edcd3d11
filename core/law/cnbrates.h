#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/law/statutoryrate.h"

// The ČNB's own histories of its rates, as it publishes them for download: a header line, then
// one line per change, "YYYYMMDD|r,rr" (the day from which the rate holds, the rate in per cent
// with a decimal comma). The program reads them to bring the user's table file up to date: what
// is new goes into that file, in the table's own format, beside the user's own lines.
namespace korvato {

// Which history a file holds, told by its header.
enum class CnbRateKind { Repo, Discount };

inline constexpr std::string_view kCnbRepoHeader = "PLATNA_OD|CNB_REPO_SAZBA_V_%";
inline constexpr std::string_view kCnbDiscountHeader = "PLATNA_OD|CNB_DISKONTNI_SAZBA_V_%";

// The histories hold a few hundred short lines.
inline constexpr std::size_t kMaxCnbFileBytes = 64 * 1024;
inline constexpr std::size_t kMaxCnbLineBytes = 100;

struct CnbRateRow {
    Date validFrom;
    int rate = 0;  // hundredths of a percent
    int line = 0;  // where the row stands in its file
};

struct CnbRateFile {
    CnbRateKind kind = CnbRateKind::Repo;
    std::vector<CnbRateRow> rows;  // ascending by validFrom, no two on one day
};

struct CnbRateFileResult {
    std::optional<CnbRateFile> file;
    std::optional<RateFileError> error;  // set exactly when file is not

    bool ok() const { return file.has_value(); }
};

// Reads one history. Any bytes give either its rows or the first error with its line and a
// Czech reason: a header that is not the ČNB's, a line that does not parse, a day after
// `today` (a history cannot know it), a rate outside 0 to 100 %, a day given twice, a file or
// line over the limits above.
CnbRateFileResult readCnbRateFile(std::string_view bytes, Date today);

// Why the histories cannot be taken into the table.
enum class CnbMergeProblem {
    // A history says otherwise than the table: another rate on a day the table knows, a change
    // on a day the table knows had none, or no change on a day the table has one.
    Contradiction,
    // A history ends before the table's last row: the file was cut short and is not complete.
    CutShort,
    // A history begins after the table's first row: it does not reach back far enough for the
    // table to be checked against it.
    StartsLate,
    // The day given as "complete up to" is before the history's last row.
    CompleteUpToTooEarly,
    // The user's file, with the new rows, would not read back (for example it grew too big).
    UserFileInvalid,
};

struct CnbMergeError {
    CnbMergeProblem problem = CnbMergeProblem::Contradiction;
    CnbRateKind kind = CnbRateKind::Repo;
    int line = 0;  // the history's line concerned; 0 when none
    std::string what;
};

// What an update brings.
struct CnbUpdate {
    std::vector<RepoRate> newRepoRates;  // ascending; `line` is where each stands in the history
    Date completeUpTo;                   // the table's "complete up to" day after the update
    bool completeUpToMoved = false;      // later than the table's before
    // The user's table file after the update: its own lines as they were, a changed
    // "uplne-do" line and the new rows after them.
    std::string userFileText;

    bool nothingNew() const { return newRepoRates.empty() && !completeUpToMoved; }
};

struct CnbUpdateResult {
    std::optional<CnbUpdate> update;
    std::optional<CnbMergeError> error;  // set exactly when update is not

    bool ok() const { return update.has_value(); }
};

// Takes the histories into `table`, the table in use (the program's with the user's
// additions), whose user's part is the file `userFileText` (empty when there is none).
// `completeUpTo` is the day up to which the histories are known to be complete: the day of the
// download, or the day a downloaded file was saved. Repo changes after the table's "complete
// up to" day are new; everything the table knows already must agree with the histories. The
// discount history only confirms the table: its rate matters for delays that began before
// 2005, which the table already covers. Nothing new gives an update with nothingNew() and the
// user's file as it was.
CnbUpdateResult mergeCnbRates(const RateTable &table, std::string_view userFileText,
                              const std::vector<CnbRateFile> &histories, Date completeUpTo,
                              std::string_view note);

// Texts for the user: "repo sazba" / "diskontní sazba", dates "9. 5. 2025", rates "3,50 %".
std::string cnbKindText(CnbRateKind kind);
std::string cnbDateText(Date date);
std::string cnbRateText(int hundredths);

// The lines that say what an update brought (or that it brought nothing new).
std::vector<std::string> cnbUpdateSummaryLines(const CnbUpdate &update);

}  // namespace korvato
