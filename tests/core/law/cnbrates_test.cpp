/*
 * Tests the reading of ČNB rate history files and their merge into the rate table. readCnbRateFile
 * turns a file's bytes, checked against a fixed today, into a kind taken from the header and
 * ascending rows that keep their source line, or into one error with a line and a reason.
 * mergeCnbRates takes the table built by table(), the user's file text, the read histories, a new
 * complete-up-to day and a note. It returns either an update with the new repo rows, the new day
 * and the rewritten user file, or a problem with its kind, line and reason. cnbUpdateSummaryLines
 * turns an update into the Czech lines shown to the user.
 */
#include <gtest/gtest.h>

#include "core/law/cnbrates.h"

using namespace korvato;
using namespace std::chrono;

namespace {

// Builds a Date from plain numbers so that the case tables read as date(2026, 4, 1).
constexpr Date date(int y, unsigned m, unsigned d) { return Date{year{y}, month{m}, day{d}}; }

// A fixed today keeps the future check independent of the clock: a row dated 1 Apr 2026 is
// accepted, one dated 2 Apr 2026 is refused.
const Date kToday = date(2026, 4, 1);
const std::string kRepoHeader = "PLATNA_OD|CNB_REPO_SAZBA_V_%\n";
const std::string kDiscountHeader = "PLATNA_OD|CNB_DISKONTNI_SAZBA_V_%\n";

// A null rows marks an expected error. An empty string is still a successful read, one with no
// rows, as in header_only.
struct ReadCase {
    const char *name;
    std::string bytes;
    // Either the rows read, as "YYYY-MM-DD=hundredths@line" joined by blanks, ascending...
    const char *rows;
    // ...or the error's line and a piece of its reason.
    int errorLine;
    const char *reason;
};

// Zero-pads each part, so 7 Feb 2025 becomes 2025-02-07 and rows compare as plain strings.
std::string iso(Date d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return text;
}

std::string describeRows(const CnbRateFile &file) {
    std::string out;
    for (const CnbRateRow &row : file.rows) {
        if (!out.empty()) out += ' ';
        out += iso(row.validFrom) + "=" + std::to_string(row.rate) + "@" + std::to_string(row.line);
    }
    return out;
}

TEST(CnbRateFile, ReadsRowsOrOneError) {
    const ReadCase cases[] = {
        {"repo_newest_last", kRepoHeader + "20250207|3,75\n20250509|3,50\n",
         "2025-02-07=375@2 2025-05-09=350@3", 0, nullptr},
        {"newest_first_is_sorted", kRepoHeader + "20250509|3,50\n20250207|3,75\n",
         "2025-02-07=375@3 2025-05-09=350@2", 0, nullptr},
        {"bom_crlf_blanks_empty_lines",
         "\xEF\xBB\xBF"
         "PLATNA_OD|CNB_REPO_SAZBA_V_%\r\n 20121102 | 0,05 \r\n\r\n",
         "2012-11-02=5@2", 0, nullptr},
        {"point_one_decimal_whole", kRepoHeader + "20200327|1.5\n20200511|2\n",
         "2020-03-27=150@2 2020-05-11=200@3", 0, nullptr},
        {"header_only", kRepoHeader, "", 0, nullptr},
        {"today_is_not_future", kRepoHeader + "20260401|3,25\n", "2026-04-01=325@2", 0, nullptr},
        {"hundred_and_zero", kRepoHeader + "19970516|100,00\n19970101|0\n",
         "1997-01-01=0@3 1997-05-16=10000@2", 0, nullptr},
        {"empty_file", "", nullptr, 1, "prázdný"},
        {"other_header", "PLATNA_OD|CNB_LOMBARDNI_SAZBA_V_%\n20250509|4,50\n", nullptr, 1,
         "není záhlaví"},
        {"html_page", "<!DOCTYPE html>\n<html>\n", nullptr, 1, "není záhlaví"},
        {"no_bar", kRepoHeader + "20250509 3,50\n", nullptr, 2, "nemá tvar"},
        {"two_bars", kRepoHeader + "20250509|3,50|x\n", nullptr, 2, "nemá tvar"},
        {"short_date", kRepoHeader + "2025059|3,50\n", nullptr, 2, "není datum"},
        {"iso_date", kRepoHeader + "2025-05-09|3,50\n", nullptr, 2, "není datum"},
        {"no_such_day", kRepoHeader + "20250230|3,50\n", nullptr, 2, "v kalendáři není"},
        {"year_zero", kRepoHeader + "00000101|3,50\n", nullptr, 2, "v kalendáři není"},
        {"tomorrow", kRepoHeader + "20250509|3,50\n20260402|3,25\n", nullptr, 3,
         "2. 4. 2026 leží v budoucnosti (dnes je 1. 4. 2026)"},
        {"over_hundred", kRepoHeader + "20250509|100,01\n", nullptr, 2, "mimo rozsah 0 až 100 %"},
        {"negative", kRepoHeader + "20250509|-0,25\n", nullptr, 2, "mimo rozsah 0 až 100 %"},
        {"three_decimals", kRepoHeader + "20250509|3,505\n", nullptr, 2, "není číslo"},
        {"no_rate", kRepoHeader + "20250509|\n", nullptr, 2, "není číslo"},
        {"same_day_twice", kRepoHeader + "20250509|3,50\n20250207|3,75\n20250509|3,50\n", nullptr,
         4, "už je uveden na řádku 2"},
        {"line_too_long", kRepoHeader + "20250509|3,50" + std::string(100, ' ') + "\n", nullptr, 2,
         "delší než 100 bajtů"},
        {"file_too_big", kRepoHeader + std::string(64 * 1024, '\n'), nullptr, 0, "větší než 64 kB"},
        {"binary_quoted_as_text", kRepoHeader + "2025\xFF\x01|3,50\n", nullptr, 2,
         "„2025??“ není datum"},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        const CnbRateFileResult result = readCnbRateFile(c.bytes, kToday);
        // Success must match whether rows are expected. On a mismatch the message shows the error,
        // or the rows that were read when an error was expected.
        ASSERT_EQ(result.ok(), c.rows != nullptr)
            << (result.error ? result.error->what : describeRows(*result.file));
        // A result is either a file or an error, never both and never neither.
        EXPECT_NE(result.ok(), result.error.has_value());
        if (c.rows) {
            EXPECT_EQ(describeRows(*result.file), c.rows);
        } else {
            EXPECT_EQ(result.error->line, c.errorLine);
            // Only a piece of the reason is matched, so the rest of the Czech wording can change
            // without breaking the test.
            EXPECT_NE(result.error->what.find(c.reason), std::string::npos) << result.error->what;
        }
    }
}

// The same row format read under the two headers must give the two kinds.
TEST(CnbRateFile, HeaderTellsTheKind) {
    const auto repo = readCnbRateFile(kRepoHeader + "20250509|3,50\n", kToday);
    const auto discount = readCnbRateFile(kDiscountHeader + "20050429|0,75\n", kToday);
    ASSERT_TRUE(repo.ok());
    ASSERT_TRUE(discount.ok());
    EXPECT_EQ(repo.file->kind, CnbRateKind::Repo);
    EXPECT_EQ(discount.file->kind, CnbRateKind::Discount);
}

// The table the histories are taken into: three repo changes known up to 5 Feb 2026 and three
// discount changes, as in the ČNB's published histories.
RateTable table() {
    // completeUpTo is the day up to which the table claims to know every repo change; a merge
    // never moves it earlier.
    RateTable t;
    t.repoRates = {
        {date(2024, 11, 8), 400, 1}, {date(2025, 2, 7), 375, 2}, {date(2025, 5, 9), 350, 3}};
    t.discountRates = {
        {date(2005, 1, 28), 125, 4}, {date(2005, 4, 1), 100, 5}, {date(2005, 4, 29), 75, 6}};
    t.completeUpTo = date(2026, 2, 5);
    return t;
}

CnbRateFile history(CnbRateKind kind, std::vector<std::pair<Date, int>> rows) {
    CnbRateFile file{kind, {}};
    int line = 1;
    for (const auto &[validFrom, rate] : rows) file.rows.push_back({validFrom, rate, ++line});
    return file;
}

// The repo history as the ČNB has it up to 5 Feb 2026, an older change before the table's
// first row included; `later` are made-up changes, test data only.
CnbRateFile repoHistory(std::vector<std::pair<Date, int>> later = {}) {
    // Starts one change before the table's first row, which the merge accepts. A history starting
    // after that row is refused, as starts_after_the_tables_first_row shows.
    std::vector<std::pair<Date, int>> rows = {{date(2024, 9, 26), 425},
                                              {date(2024, 11, 8), 400},
                                              {date(2025, 2, 7), 375},
                                              {date(2025, 5, 9), 350}};
    rows.insert(rows.end(), later.begin(), later.end());
    return history(CnbRateKind::Repo, rows);
}

CnbRateFile discountHistory() {
    // Has a change before the table's first discount row and one after its last (8 Aug 2008), and
    // neither is refused.
    return history(CnbRateKind::Discount, {{date(2004, 8, 27), 150},
                                           {date(2005, 1, 28), 125},
                                           {date(2005, 4, 1), 100},
                                           {date(2005, 4, 29), 75},
                                           {date(2008, 8, 8), 250}});
}

// Like ReadCase, a null newRows marks an expected problem; the fields after it are then unused.
struct MergeCase {
    const char *name;
    std::vector<CnbRateFile> histories;
    Date completeUpTo;
    // Success: the new repo rows ("YYYY-MM-DD=hundredths") and the table's day after it...
    const char *newRows;
    Date expectedCompleteUpTo;
    bool nothingNew;
    // ...or the problem, its history's line and a piece of the reason.
    CnbMergeProblem problem;
    int line;
    const char *reason;
};

// Leaves out the source line, since new rows are compared only by day and rate.
std::string describeNew(const CnbUpdate &update) {
    std::string out;
    for (const RepoRate &rate : update.newRepoRates) {
        if (!out.empty()) out += ' ';
        out += iso(rate.validFrom) + "=" + std::to_string(rate.rate);
    }
    return out;
}

TEST(CnbRateMerge, NewRowsContradictionsAndCutShortFiles) {
    using P = CnbMergeProblem;
    // The table's own completeUpTo, as set in table().
    const Date known = date(2026, 2, 5);
    const MergeCase cases[] = {
        {"new_change_and_day",
         {repoHistory({{date(2026, 3, 20), 325}}), discountHistory()},
         date(2026, 4, 1),
         "2026-03-20=325",
         date(2026, 4, 1),
         false,
         {},
         0,
         nullptr},
        {"two_new_changes",
         {repoHistory({{date(2026, 2, 6), 340}, {date(2026, 3, 20), 325}})},
         date(2026, 3, 20),
         "2026-02-06=340 2026-03-20=325",
         date(2026, 3, 20),
         false,
         {},
         0,
         nullptr},
        {"only_a_later_day",
         {repoHistory()},
         date(2026, 3, 1),
         "",
         date(2026, 3, 1),
         false,
         {},
         0,
         nullptr},
        {"same_day_nothing_new",
         {repoHistory(), discountHistory()},
         known,
         "",
         known,
         true,
         {},
         0,
         nullptr},
        {"earlier_day_never_shortens",
         {repoHistory()},
         date(2025, 12, 31),
         "",
         known,
         true,
         {},
         0,
         nullptr},
        {"other_rate_on_known_day",
         {history(CnbRateKind::Repo,
                  {{date(2024, 11, 8), 400}, {date(2025, 2, 7), 400}, {date(2025, 5, 9), 350}})},
         date(2026, 4, 1),
         nullptr,
         {},
         false,
         P::Contradiction,
         3,
         "od 7. 2. 2025 je podle ČNB 4,00 %, tabulka sazeb uvádí 3,75 %"},
        {"change_on_day_without_one",
         {repoHistory({{date(2025, 12, 1), 325}})},
         date(2026, 4, 1),
         nullptr,
         {},
         false,
         P::Contradiction,
         6,
         "od 1. 12. 2025 na 3,25 %"},
        {"known_change_missing",
         {history(CnbRateKind::Repo, {{date(2024, 11, 8), 400}, {date(2025, 5, 9), 350}})},
         date(2026, 4, 1),
         nullptr,
         {},
         false,
         P::Contradiction,
         2,
         "tabulka sazeb uvádí změnu (repo sazba) od 7. 2. 2025"},
        {"first_of_several_named",
         {history(CnbRateKind::Repo,
                  {{date(2024, 11, 8), 410}, {date(2025, 2, 7), 400}, {date(2025, 5, 9), 350}})},
         date(2026, 4, 1),
         nullptr,
         {},
         false,
         P::Contradiction,
         2,
         "od 8. 11. 2024"},
        {"starts_after_the_tables_first_row",
         {history(CnbRateKind::Repo, {{date(2025, 2, 7), 375}, {date(2025, 5, 9), 350}})},
         date(2026, 4, 1),
         nullptr,
         {},
         false,
         P::StartsLate,
         2,
         "začíná až změnou od 7. 2. 2025, tabulka sazeb ale začíná změnou od 8. 11. 2024"},
        {"cut_short",
         {history(CnbRateKind::Repo, {{date(2024, 11, 8), 400}, {date(2025, 2, 7), 375}})},
         date(2026, 4, 1),
         nullptr,
         {},
         false,
         P::CutShort,
         3,
         "končí změnou od 7. 2. 2025"},
        {"header_only_is_cut_short",
         {history(CnbRateKind::Repo, {})},
         date(2026, 4, 1),
         nullptr,
         {},
         false,
         P::CutShort,
         0,
         "neobsahuje žádnou změnu"},
        {"discount_other_rate",
         {repoHistory(),
          history(CnbRateKind::Discount,
                  {{date(2005, 1, 28), 125}, {date(2005, 4, 1), 100}, {date(2005, 4, 29), 100}})},
         date(2026, 4, 1),
         nullptr,
         {},
         false,
         P::Contradiction,
         4,
         "diskontní sazba od 29. 4. 2005"},
        {"discount_cut_short",
         {repoHistory(), history(CnbRateKind::Discount, {{date(2005, 1, 28), 125}})},
         date(2026, 4, 1),
         nullptr,
         {},
         false,
         P::CutShort,
         2,
         "diskontní sazba"},
        {"day_before_last_row",
         {repoHistory({{date(2026, 3, 20), 325}})},
         date(2026, 3, 19),
         nullptr,
         {},
         false,
         P::CompleteUpToTooEarly,
         6,
         "po dni 19. 3. 2026"},
        {"discount_alone_moves_nothing",
         {discountHistory()},
         date(2026, 4, 1),
         "",
         known,
         true,
         {},
         0,
         nullptr},
        {"repo_given_twice",
         {repoHistory(), repoHistory()},
         date(2026, 4, 1),
         nullptr,
         {},
         false,
         P::Contradiction,
         0,
         "zadána dvakrát"},
    };
    for (const MergeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh table and no user file; the note "x" only matters for the
        // file text, which UserFileText checks.
        const CnbUpdateResult result = mergeCnbRates(table(), "", c.histories, c.completeUpTo, "x");
        ASSERT_EQ(result.ok(), c.newRows != nullptr) << (result.error ? result.error->what : "");
        EXPECT_NE(result.ok(), result.error.has_value());
        if (c.newRows) {
            EXPECT_EQ(describeNew(*result.update), c.newRows);
            EXPECT_EQ(result.update->completeUpTo, c.expectedCompleteUpTo);
            // From the cases, nothingNew holds only when there are no new rows and the day has not
            // moved.
            EXPECT_EQ(result.update->nothingNew(), c.nothingNew);
        } else {
            EXPECT_EQ(result.error->problem, c.problem);
            EXPECT_EQ(result.error->line, c.line);
            EXPECT_NE(result.error->what.find(c.reason), std::string::npos) << result.error->what;
        }
    }
}

struct TextCase {
    const char *name;
    std::string before;
    std::string after;
};

// The user's file after an update: its own lines kept, its "uplne-do" line changed in place,
// the new rows after a note.
TEST(CnbRateMerge, UserFileText) {
    // An existing uplne-do line is rewritten in place, dropping its trailing comment, and the note
    // and rows are added after a blank line. Without that line, the uplne-do line follows the
    // note. A missing final line end is supplied, and existing CRLF lines stay as they are while
    // new lines end in LF. A commented-out uplne-do does not count as the day line.
    const TextCase cases[] = {
        {"no_file", "", "# Doplněno\nuplne-do 2026-04-01\nrepo 2026-03-20 3.25\n"},
        {"own_lines_kept", "# moje\nrepo 2025-05-09 3.50\nuplne-do 2026-01-31   # konec\n",
         "# moje\nrepo 2025-05-09 3.50\nuplne-do 2026-04-01\n\n# Doplněno\nrepo 2026-03-20 3.25\n"},
        {"no_final_line_end", "# moje",
         "# moje\n\n# Doplněno\nuplne-do 2026-04-01\nrepo 2026-03-20 3.25\n"},
        {"crlf_kept", "uplne-do 2026-01-31\r\n# moje\r\n",
         "uplne-do 2026-04-01\r\n# moje\r\n\n# Doplněno\nrepo 2026-03-20 3.25\n"},
        {"commented_day_is_not_the_day", "# uplne-do 2020-01-01\n",
         "# uplne-do 2020-01-01\n\n# Doplněno\nuplne-do 2026-04-01\nrepo 2026-03-20 3.25\n"},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.name);
        const CnbUpdateResult result =
            mergeCnbRates(table(), c.before, {repoHistory({{date(2026, 3, 20), 325}})},
                          date(2026, 4, 1), "Doplněno");
        ASSERT_TRUE(result.ok()) << result.error->what;
        EXPECT_EQ(result.update->userFileText, c.after);
    }
}

TEST(CnbRateMerge, NothingNewKeepsTheFileAsItWas) {
    // CRLF and no final line end: with nothing new the text must come back byte for byte, not
    // rewritten.
    const std::string before = "# moje\r\nuplne-do 2026-02-05";
    const CnbUpdateResult result =
        mergeCnbRates(table(), before, {repoHistory()}, date(2026, 2, 5), "x");
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.update->nothingNew());
    EXPECT_EQ(result.update->userFileText, before);
}

TEST(CnbRateMerge, ANoteCannotBreakTheFile) {
    // A note with a line break would start a line of its own, which the reader refuses.
    const CnbUpdateResult result =
        mergeCnbRates(table(), "", {repoHistory()}, date(2026, 3, 1), "a\nrepo 2030-01-01 9");
    ASSERT_TRUE(result.ok());
    // The line break becomes a blank and the note is written as a comment line. With no new rows,
    // only the uplne-do line follows it.
    EXPECT_EQ(result.update->userFileText, "# a repo 2030-01-01 9\nuplne-do 2026-03-01\n");
}

TEST(CnbRateMerge, SummaryLines) {
    // Rates are written with a Czech comma and two decimals, and days as "6. 2. 2026".
    CnbUpdate update;
    update.newRepoRates = {{date(2026, 2, 6), 340, 6}, {date(2026, 3, 20), 325, 7}};
    update.completeUpTo = date(2026, 4, 1);
    update.completeUpToMoved = true;
    EXPECT_EQ(cnbUpdateSummaryLines(update),
              (std::vector<std::string>{"Nové změny repo sazby ČNB:", "od 6. 2. 2026: 3,40 %",
                                        "od 20. 3. 2026: 3,25 %",
                                        "Tabulka sazeb je nyní úplná do 1. 4. 2026."}));
    // With no new rows but a moved day, the first line says the repo rate is unchanged.
    update.newRepoRates.clear();
    EXPECT_EQ(cnbUpdateSummaryLines(update),
              (std::vector<std::string>{"Repo sazba ČNB se od posledního doplnění nezměnila.",
                                        "Tabulka sazeb je nyní úplná do 1. 4. 2026."}));
    // With nothing moved either, everything is said in one line.
    update.completeUpToMoved = false;
    EXPECT_EQ(cnbUpdateSummaryLines(update),
              (std::vector<std::string>{"Nic nového: tabulka sazeb už obsahuje všechny změny "
                                        "repo sazby ČNB a je úplná do 1. 4. 2026."}));
}

}  // namespace
