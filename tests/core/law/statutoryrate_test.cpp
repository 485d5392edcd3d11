/*
 * Tests the lookup of the statutory interest rate for late payment. It reads rate files into a
 * RateTable, merges a user's file onto the program's own table, and picks a regime from the first
 * day of delay, which is the due date plus one day, and from that regime's reference day. It also
 * checks the Czech texts that explain a rate or say why it is unknown. Rates and points are whole
 * hundredths of a percent, so 1150 means 11.50 %. Most tests build a table with shippedTable() or
 * withUserFile(), then compare describe() strings, so a known rate and a failure reason fit in one
 * expected column.
 */
#include <gtest/gtest.h>

#include "core/calc/numbers.h"
#include "core/law/statutoryrate.h"
#include "tests/core/shippedrates.h"

using namespace korvato;
using namespace std::chrono;

namespace {

// Builds a chrono year_month_day without validating it, so date(2024, 2, 30) or date(0, 1, 1) give
// invalid Dates that some cases pass on purpose.
constexpr Date date(int y, unsigned m, unsigned d) { return Date{year{y}, month{m}, day{d}}; }

using testrates::shippedFileBytes;
using testrates::shippedTable;

// Parses userText as a user file, then merges it onto the shipped table. Either failure is
// recorded as a non-fatal gtest failure with the error's line and text. An empty RateTable is
// returned so the calling test still runs and its own expectations fail, rather than reading
// through an empty optional.
RateTable withUserFile(std::string_view userText) {
    const RateTableResult user = readRateTable(userText, RateFileKind::User);
    if (!user.ok()) {
        ADD_FAILURE() << "line " << user.error->line << ": " << user.error->what;
        return {};
    }
    // The shipped table comes first and the user's second; the merge checks the user's rows
    // against the shipped ones, as MergingAUserFile shows.
    const RateTableResult merged = mergeRateTables(shippedTable(), *user.table);
    if (!merged.ok()) {
        ADD_FAILURE() << "line " << merged.error->line << ": " << merged.error->what;
        return {};
    }
    return *merged.table;
}

// Turns a result into one string: a known rate as its input text, for example 1150 gives "11.5",
// and each unknown reason as a short tag that the case tables compare.
std::string describe(const StatutoryRateResult &result) {
    if (result.ok()) return rateInputText(result.rate->rate);
    switch (result.unknown->reason) {
        case RateUnknownReason::InvalidDueDate: return "invalid date";
        case RateUnknownReason::DelayBeforeJuly1994: return "too early";
        case RateUnknownReason::NoRegime: return "no rule";
        case RateUnknownReason::ReferenceDayAfterTable: return "repo after table";
        case RateUnknownReason::ReferenceDayBeforeTable: return "repo before table";
    }
    // Reached only when reason holds a value outside the enumerators handled above.
    return "?";
}

// due is the last day before the delay; every lookup below starts the delay on the following day.
struct DueCase {
    const char *name;
    Date due;
    const char *expected;  // the rate text, or why it is not known
};

// Each expected rate is the repo rate of the issue's list on the reference day plus the points,
// worked out by hand: the delay begins the day after the due date.
TEST(StatutoryRate, FromTheShippedTable) {
    // Worked case "2025_h2": due 10 Aug 2025 gives a first day of 11 Aug. That lies in the second
    // half-year, so the reference day is 1 Jul. The repo row valid from 9 May 2025 is 3.50, plus 8
    // points gives 11.50, printed as "11.5".
    const RateTable table = shippedTable();
    const DueCase cases[] = {
        // The table of the issue.
        // 2010 H1 of the half-yearly regime: repo 1.00 of 17 Dec 2009 + 7.
        {"delay_from_30_jun_2010_half_yearly", date(2010, 6, 29), "8"},
        {"2010_h2_repo_30_jun_0.75_plus_7", date(2010, 6, 30), "7.75"},
        {"2012_h1_repo_31_dec_2011_0.75_plus_7", date(2012, 3, 15), "7.75"},
        {"2013_h1_repo_31_dec_2012_0.05_plus_7", date(2012, 12, 31), "7.05"},
        {"2013_h2_repo_30_jun_0.05_plus_8", date(2013, 8, 1), "8.05"},
        {"2014_repo_1_jan_0.05_plus_8", date(2013, 12, 31), "8.05"},
        {"2018_h1_repo_1_jan_0.50_plus_8", date(2018, 1, 2), "8.5"},
        {"2018_h2_repo_1_jul_1.00_plus_8", date(2018, 6, 30), "9"},
        {"2023_h1_repo_1_jan_7.00_plus_8", date(2023, 3, 15), "15"},
        {"2024_h2_repo_1_jul_4.75_plus_8", date(2024, 6, 30), "12.75"},
        {"2025_h1_repo_1_jan_4.00_plus_8", date(2024, 12, 31), "12"},
        {"2025_h2_repo_1_jul_3.50_plus_8", date(2025, 8, 10), "11.5"},
        // The edges of the regimes and of the half-years.
        {"first_day_of_delay_1_jul_2010", date(2010, 6, 30), "7.75"},
        {"2012_h2_row_of_29_jun_holds_on_30_jun", date(2012, 6, 30), "7.5"},
        {"last_day_of_the_plus_7_regime", date(2013, 6, 29), "7.05"},
        {"first_day_of_the_plus_8_regime", date(2013, 6, 30), "8.05"},
        {"2022_h1_repo_1_jan_3.75", date(2021, 12, 31), "11.75"},
        {"2022_h2_repo_1_jul_7.00", date(2022, 6, 30), "15"},
        {"2024_h1_row_of_22_dec_2023_6.75", date(2023, 12, 31), "14.75"},
        {"leap_day_due", date(2024, 2, 29), "14.75"},
        {"delay_in_june_is_the_first_half", date(2024, 5, 31), "14.75"},
        {"delay_in_june_2012_takes_december_2011", date(2012, 6, 14), "7.75"},
        {"last_day_of_the_351_2013_regime", date(2025, 12, 30), "11.5"},
        // Half-years whose rates published lists of the statutory rate give as well.
        {"2019_h1_repo_1.75", date(2019, 1, 15), "9.75"},
        {"2020_h1_repo_2.00", date(2020, 3, 31), "10"},
        {"2020_h2_repo_0.25", date(2020, 9, 1), "8.25"},
        {"delay_from_1_jan_2026_no_rule", date(2025, 12, 31), "no rule"},
        {"far_future_no_rule", date(2300, 1, 1), "no rule"},
        // 2 × the discount rate 7.50 valid from 23 Dec 1998.
        {"1999_twice_the_discount_rate", date(1999, 1, 1), "15"},
        {"delay_from_14_jul_1994_too_early", date(1994, 7, 13), "too early"},
        // The doubled discount rate of the first day of delay, 15 Jul 1994 to 27 Apr 2005.
        {"first_day_15_jul_1994_2x8.00", date(1994, 7, 14), "16"},
        {"discount_row_of_the_first_day_itself_2x7.50", date(1998, 12, 22), "15"},
        {"discount_row_of_the_day_before_2x10.00", date(1998, 12, 21), "20"},
        {"last_day_of_the_doubled_discount_2x1.00", date(2005, 4, 26), "2"},
        // The half-yearly regime from 28 Apr 2005: the rate of the half-year it began in.
        {"first_day_28_apr_2005_repo_2.50_on_1_jan", date(2005, 4, 27), "9.5"},
        {"long_before_too_early", date(1990, 1, 1), "too early"},
        {"no_such_day", date(2024, 2, 30), "invalid date"},
        {"year_0", date(0, 1, 1), "invalid date"},
        {"year_10000", date(10000, 1, 1), "invalid date"},
    };
    // SCOPED_TRACE names the failing case. EXPECT_EQ rather than ASSERT keeps the loop going, so
    // every wrong case is reported in one run.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(statutoryRateFor(table, c.due)), c.expected);
    }
}

// Checks each field of a found rate, plus its hint and tooltip, for the two reference-day rules of
// the repo-based regimes.
TEST(StatutoryRate, GivesItsFullBasis) {
    const RateTable table = shippedTable();
    const auto h2025 = statutoryRateFor(table, date(2025, 8, 10));
    ASSERT_TRUE(h2025.ok());
    // 1150 = repoRate 350 + points 800, all in hundredths.
    EXPECT_EQ(h2025.rate->rate, 1150);
    EXPECT_EQ(h2025.rate->repoRate, 350);
    EXPECT_EQ(h2025.rate->repoValidFrom, date(2025, 5, 9));
    EXPECT_EQ(h2025.rate->referenceDay, date(2025, 7, 1));
    EXPECT_EQ(h2025.rate->rule, ReferenceDayRule::FirstDayOfHalfYear);
    EXPECT_EQ(h2025.rate->points, 800);
    EXPECT_EQ(h2025.rate->decree, "nařízení vlády č. 351/2013 Sb., § 2");
    // Due 10 Aug gives 11 Aug; referenceDay 1 Jul is the first day of the half-year that contains
    // that day.
    EXPECT_EQ(h2025.rate->firstDayOfDelay, date(2025, 8, 11));
    EXPECT_EQ(statutoryRateHint(*h2025.rate), "Zákonná sazba: repo 3,50 % + 8 p. b.");
    EXPECT_EQ(statutoryRateToolTip(*h2025.rate),
              "Zákonná sazba úroku z prodlení: 11,50 % ročně\n"
              "První den prodlení: 11. 8. 2025\n"
              "Rozhodný den: 1. 7. 2025 (první den kalendářního pololetí, v němž prodlení začalo)\n"
              "Repo sazba ČNB k rozhodnému dni: 3,50 % (platná od 9. 5. 2025)\n"
              "Připočteno: 8 p. b.\n"
              "Předpis: nařízení vlády č. 351/2013 Sb., § 2");

    // Due 31 Dec 2012 starts the delay on 1 Jan 2013. Under the LastDayOfPrecedingHalfYear rule
    // the reference day is 31 Dec 2012. The repo rate 0.05, valid from 2 Nov 2012, plus 7 points
    // gives 7.05.
    const auto h2013 = statutoryRateFor(table, date(2012, 12, 31));
    ASSERT_TRUE(h2013.ok());
    EXPECT_EQ(h2013.rate->referenceDay, date(2012, 12, 31));
    EXPECT_EQ(h2013.rate->repoValidFrom, date(2012, 11, 2));
    EXPECT_EQ(h2013.rate->rule, ReferenceDayRule::LastDayOfPrecedingHalfYear);
    EXPECT_EQ(statutoryRateHint(*h2013.rate), "Zákonná sazba: repo 0,05 % + 7 p. b.");
    EXPECT_EQ(statutoryRateToolTip(*h2013.rate),
              "Zákonná sazba úroku z prodlení: 7,05 % ročně\n"
              "První den prodlení: 1. 1. 2013\n"
              "Rozhodný den: 31. 12. 2012 (poslední den kalendářního pololetí, které předcházelo "
              "pololetí, v němž prodlení začalo)\n"
              "Repo sazba ČNB k rozhodnému dni: 0,05 % (platná od 2. 11. 2012)\n"
              "Připočteno: 7 p. b.\n"
              "Předpis: nařízení vlády č. 142/1994 Sb., § 1, ve znění nařízení vlády č. 33/2010 "
              "Sb.");
}

// rateInputText prints hundredths with no trailing zeros and no trailing point, for example 805
// gives "8.05" and 1150 gives "11.5". ReadLeadingNumber must read that text back to exactly
// hundredths / 100.0, since the doubles are compared with EXPECT_EQ.
TEST(StatutoryRate, RateTextReadsBackAsTheProgramsInputRuleReadsIt) {
    const struct {
        int hundredths;
        const char *text;
    } cases[] = {{1500, "15"}, {805, "8.05"}, {1275, "12.75"}, {1150, "11.5"},
                 {5, "0.05"},  {10, "0.1"},   {0, "0"},        {20000, "200"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rateInputText(c.hundredths), c.text);
        EXPECT_EQ(ReadLeadingNumber(c.text), c.hundredths / 100.0);
    }
}

// A user file that moves the complete day to 31 Jul 2026 and adds two repo rows. It also adds an
// open-ended regime ("dosud", read as no until date) from 1 Jan 2026 that uses the first day of
// the half-year and 8 points.
constexpr std::string_view kUserAdditions =
    "# newer rates, as a user would add them\n"
    "uplne-do 2026-07-31\n"
    "repo 2026-07-02 3.00\n"
    "repo 2026-07-01 3.25\n"
    "rezim 2026-01-01 dosud zacatek-pololeti 8 nařízení vlády č. 351/2013 Sb., § 2, ve znění "
    "č. 517/2025 Sb.\n";

// A due date of 10 Jul 2026 has reference day 1 Jul. That day takes the 3.25 row valid from 1 Jul
// itself, giving 11.25. A due date of 31 Dec 2026 has reference day 1 Jan 2027, after the user's
// complete day of 31 Jul 2026, so it is unknown.
TEST(StatutoryRate, AUserFileAddsRatesAndARegime) {
    const RateTable table = withUserFile(kUserAdditions);
    const DueCase cases[] = {
        // The reference day 1 Jul 2026 takes the row valid from that very day, not the next.
        {"2026_h2_user_row_3.25", date(2026, 7, 10), "11.25"},
        {"2026_h1_shipped_row_3.50", date(2026, 3, 1), "11.5"},
        {"the_shipped_table_still_holds", date(2025, 8, 10), "11.5"},
        {"2027_h1_after_the_users_day", date(2026, 12, 31), "repo after table"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(statutoryRateFor(table, c.due)), c.expected);
    }
    // The decree text comes from the user's regime line with nothing changed, including everything
    // after the points.
    const auto added = statutoryRateFor(table, date(2026, 7, 10));
    ASSERT_TRUE(added.ok());
    EXPECT_EQ(added.rate->decree, "nařízení vlády č. 351/2013 Sb., § 2, ve znění č. 517/2025 Sb.");
    // The merged table takes the user's later complete day instead of the shipped 5 Feb 2026.
    EXPECT_EQ(table.completeUpTo, date(2026, 7, 31));
}

// The shipped repo rows are complete up to 5 Feb 2026. The user's regime alone makes 2026 covered,
// so the only obstacle left is the reference day.
TEST(StatutoryRate, AReferenceDayPastTheCompleteDayIsNotKnown) {
    // A regime for 2026 alone: the reference day of the second half-year lies after the day up
    // to which the shipped repo rates are complete, the one of the first half-year does not.
    const RateTable table =
        withUserFile("rezim 2026-01-01 dosud zacatek-pololeti 8 nařízení vlády (zkouška)\n");
    // Due 15 Jan 2026 has reference day 1 Jan 2026, before 5 Feb. The last shipped repo row, 3.50,
    // still holds, so 3.50 + 8 gives 11.5.
    EXPECT_EQ(describe(statutoryRateFor(table, date(2026, 1, 15))), "11.5");

    // Due 30 Jun starts the delay on 1 Jul, a second half-year whose reference day, 1 Jul, is
    // after 5 Feb.
    const auto result = statutoryRateFor(table, date(2026, 6, 30));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.unknown->reason, RateUnknownReason::ReferenceDayAfterTable);
    EXPECT_EQ(result.unknown->firstDayOfDelay, date(2026, 7, 1));
    EXPECT_EQ(result.unknown->referenceDay, date(2026, 7, 1));
    EXPECT_EQ(result.unknown->tableLimit, date(2026, 2, 5));
    // The path argument is copied as it stands into the line that asks the user to add the rate.
    EXPECT_EQ(rateUnknownMessageLines(*result.unknown, "/home/jana/.local/share/Korvato/z.txt"),
              (std::vector<std::string>{
                  "Zákonnou sazbu úroku z prodlení program neurčí.",
                  "Prodlení začalo 1. 7. 2026; sazba se řídí repo sazbou ČNB ke dni 1. 7. 2026.",
                  "Tato repo sazba v tabulce sazeb není: tabulka je úplná jen do 5. 2. 2026.",
                  "Novější repo sazbu můžete doplnit do souboru "
                  "/home/jana/.local/share/Korvato/z.txt (viz nápověda, kapitola „Zákonná "
                  "sazba“).",
              }));
}

// Each unknown reason has its own message lines. The path appears only where a line suggests
// adding to the user file, so it is absent in the invalid-date case.
TEST(StatutoryRate, SaysWhyARateIsNotKnown) {
    const RateTable table = shippedTable();
    const std::string_view path = "/u/zakonna-sazba.txt";
    const struct {
        const char *name;
        Date due;
        std::vector<std::string> lines;
    } cases[] = {
        {"too_early",
         date(1994, 7, 13),
         {"Zákonnou sazbu úroku z prodlení program neurčí.",
          "Prodlení začalo 14. 7. 1994, tedy před 15. 7. 1994.",
          "Pro tak staré prodlení program zákonnou sazbu neurčuje; sazbu zadejte ručně."}},
        {"no_rule",
         date(2025, 12, 31),
         {"Zákonnou sazbu úroku z prodlení program neurčí.",
          "Prodlení začalo 1. 1. 2026. Pravidlo pro prodlení, které začalo tohoto dne, v tabulce "
          "sazeb není.",
          "Sazbu zadejte ručně jako smluvní, nebo pravidlo doplňte do souboru "
          "/u/zakonna-sazba.txt, jakmile znáte jeho znění (viz nápověda, kapitola „Doplnění "
          "pravidla“)."}},
        {"invalid_date",
         date(2023, 2, 29),
         {"Zákonnou sazbu úroku z prodlení program neurčí.",
          "Datum splatnosti není platné datum."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = statutoryRateFor(table, c.due);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(rateUnknownMessageLines(*result.unknown, path), c.lines);
    }
    EXPECT_EQ(kStatutoryRateMessageTitle, "Korvato");
}

// A table whose only repo row starts on 1 Mar 2015. A delay from 2 May 2014 has reference day 1
// Jan 2014, before that row, so it is unknown. Due 1 Jul 2015 has reference day 1 Jul 2015, which
// gives 0.05 + 8 = 8.05.
TEST(StatutoryRate, AReferenceDayBeforeTheFirstRowIsNotKnown) {
    const auto read = readRateTable(
        "uplne-do 2020-12-31\n"
        "repo 2015-03-01 0.05\n"
        "rezim 2014-01-01 dosud zacatek-pololeti 8 nařízení (zkouška)\n",
        RateFileKind::Shipped);
    ASSERT_TRUE(read.ok()) << read.error->what;
    const auto before = statutoryRateFor(*read.table, date(2014, 5, 1));
    ASSERT_FALSE(before.ok());
    EXPECT_EQ(before.unknown->reason, RateUnknownReason::ReferenceDayBeforeTable);
    // Index 2 is the third message line, the one naming the table's first day.
    EXPECT_EQ(rateUnknownMessageLines(*before.unknown, "x")[2],
              "Tato repo sazba v tabulce sazeb není: tabulka začíná až dnem 1. 3. 2015.");
    EXPECT_EQ(describe(statutoryRateFor(*read.table, date(2015, 7, 1))), "8.05");
}

// The rate of each half-year of a delay that began on 28 Apr 2005, on the half-year's first day:
// the repo rate of the shipped rows on that day + 7. The figures are those of the published
// cross-check of the statutory rate per half-year (2005 H1 to 2010 H2), then 2011 H1: repo 0.75
// of 7 May 2010, and 2012 H2: repo 0.50 of 29 Jun 2012.
TEST(StatutoryRate, TheHalfYearlyRegimeFollowsEveryHalfYear) {
    // Under the regime from 28 Apr 2005 the rate follows the repo rate on the first day of each
    // half-year of the delay, so statutoryRateOn is asked about many days of one delay.
    const RateTable table = shippedTable();
    const Date due = date(2005, 4, 27);
    const struct {
        Date day;
        const char *expected;
    } cases[] = {
        {date(2005, 4, 28), "9.5"},
        {date(2005, 7, 1), "8.75"},
        {date(2006, 1, 1), "9"},
        {date(2006, 7, 1), "9"},
        {date(2007, 1, 1), "9.5"},
        {date(2007, 7, 1), "9.75"},
        {date(2008, 1, 1), "10.5"},
        {date(2008, 7, 1), "10.75"},
        {date(2009, 1, 1), "9.25"},
        {date(2009, 7, 1), "8.5"},
        {date(2010, 1, 1), "8"},
        {date(2010, 7, 1), "7.75"},
        {date(2010, 12, 31), "7.75"},
        {date(2011, 1, 1), "7.75"},
        {date(2012, 7, 1), "7.5"},
        // A day before the delay began takes the first half-year's rate.
        {date(2005, 4, 27), "9.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.day.year())) + "-" +
                     std::to_string(static_cast<unsigned>(c.day.month())));
        // statutoryRateOn takes the due date and a day within the delay and gives the rate in
        // force on that day.
        const auto result = statutoryRateOn(table, due, c.day);
        EXPECT_EQ(describe(result), c.expected);
        if (result.ok()) {
            EXPECT_TRUE(changesEveryHalfYear(*result.rate));
            // Whatever day is asked, the result keeps the delay's real first day.
            EXPECT_EQ(result.rate->firstDayOfDelay, date(2005, 4, 28));
        }
    }
    // A fixed regime gives the same rate on any day of the delay.
    EXPECT_EQ(describe(statutoryRateOn(table, date(2003, 12, 31), date(2005, 1, 1))), "2");
    EXPECT_EQ(describe(statutoryRateOn(table, date(2024, 6, 30), date(2030, 1, 1))), "12.75");
    // A half-year after the day the repo rates are complete is not known.
    const auto late = statutoryRateOn(table, due, date(2026, 7, 1));
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.unknown->reason, RateUnknownReason::ReferenceDayAfterTable);
    // rateUnknownReason gives one lower-case clause, unlike the message lines of
    // rateUnknownMessageLines.
    EXPECT_EQ(rateUnknownReason(*late.unknown),
              "prodlení začalo 28. 4. 2005 a sazba se řídí repo sazbou ČNB ke dni 1. 7. 2026, "
              "tabulka sazeb je však úplná jen do 5. 2. 2026");

    // nextHalfYearStart is always strictly after the day it is given. A day from January to June
    // gives 1 Jul of the same year, and a day from July to December gives 1 Jan of the next year,
    // even when the day is itself 1 Jul.
    const struct {
        Date day;
        Date next;
    } halfYears[] = {{date(2005, 4, 28), date(2005, 7, 1)},
                     {date(2005, 6, 30), date(2005, 7, 1)},
                     {date(2005, 7, 1), date(2006, 1, 1)},
                     {date(2005, 12, 31), date(2006, 1, 1)}};
    for (const auto &h : halfYears) EXPECT_EQ(nextHalfYearStart(h.day), h.next);
}

// Due 31 Dec 2003 falls under the doubled discount regime. The discount rate is reported in
// repoRate (100), and rate is twice it (200).
TEST(StatutoryRate, TheDoubledDiscountRateGivesItsBasis) {
    const auto rate = statutoryRateFor(shippedTable(), date(2003, 12, 31));
    ASSERT_TRUE(rate.ok());
    EXPECT_EQ(rate.rate->rate, 200);
    EXPECT_EQ(rate.rate->repoRate, 100);
    EXPECT_EQ(rate.rate->repoValidFrom, date(2003, 8, 1));
    EXPECT_EQ(rate.rate->rule, ReferenceDayRule::DoubleDiscountOnFirstDay);
    // A fixed regime does not change every half-year, unlike the one tested above.
    EXPECT_FALSE(changesEveryHalfYear(*rate.rate));
    EXPECT_EQ(statutoryRateHint(*rate.rate), "Zákonná sazba: 2 × diskont 1,00 %");
    EXPECT_EQ(statutoryRateToolTip(*rate.rate),
              "Zákonná sazba úroku z prodlení: 2,00 % ročně\n"
              "První den prodlení: 1. 1. 2004\n"
              "Rozhodný den: 1. 1. 2004 (první den prodlení)\n"
              "Diskontní sazba ČNB k rozhodnému dni: 1,00 % (platná od 1. 8. 2003)\n"
              "Sazba je dvojnásobkem diskontní sazby.\n"
              "Předpis: nařízení vlády č. 142/1994 Sb., § 1");
}

TEST(StatutoryRate, AHalfYearlyRateIsExplainedNotFilledIn) {
    // Due 20 May 2008 starts the delay on 21 May 2008 under the half-yearly regime. The message
    // gives only the first half-year's 10.50 and points to the statement for a changing rate.
    const auto rate = statutoryRateFor(shippedTable(), date(2008, 5, 20));
    ASSERT_TRUE(rate.ok());
    EXPECT_EQ(halfYearRateMessageLines(*rate.rate),
              (std::vector<std::string>{
                  "Prodlení začalo 21. 5. 2008. Pro takové prodlení se zákonná sazba měnila "
                  "s každým kalendářním pololetím, které prodlení trvalo: repo sazba ČNB platná "
                  "první den pololetí + 7 p. b. (nařízení vlády č. 142/1994 Sb., § 1, ve znění "
                  "nařízení vlády č. 163/2005 Sb.).",
                  "V prvním pololetí prodlení činila 10,50 % ročně; jedna sazba hlavního okna "
                  "celé prodlení nevystihne.",
                  "Úrok s měnící se sazbou spočítá účet dlužníka (korvato --statement "
                  "soubor.korvato).",
              }));
}

// What the user's file may and may not say about what the shipped table already knows.
TEST(StatutoryRate, MergingAUserFile) {
    const RateTable shipped = shippedTable();
    const struct {
        const char *name;
        const char *user;
        int errorLine;          // 0: the merge succeeds
        const char *errorPart;  // a part of the error's description
    } cases[] = {
        {"repeats_a_shipped_row", "repo 2025-05-09 3.50\n", 0, ""},
        {"repeats_a_shipped_regime",
         "rezim 2014-01-01 2025-12-31 zacatek-pololeti 8 jinak psaný předpis\n", 0, ""},
        {"earlier_complete_day_is_ignored", "uplne-do 2025-01-01\n", 0, ""},
        {"other_rate_on_a_shipped_day", "\nrepo 2025-05-09 3.25\n", 2,
         "uvádí ke dni 2025-05-09 repo sazbu 3.50, tento řádek 3.25"},
        {"change_the_shipped_table_says_was_none", "repo 2023-01-15 6.00\n", 1,
         "tabulka programu je úplná do 2026-02-05 a změnu repo sazby ke dni 2023-01-15 nezná"},
        {"row_after_the_complete_day_without_moving_it", "repo 2026-03-01 3.25\n", 1,
         "leží za dnem uplne-do 2026-02-05"},
        {"regime_overlapping_a_shipped_one",
         "# x\nrezim 2025-07-01 dosud zacatek-pololeti 9 jiný\n", 2,
         "překrývá s režimem tabulky programu 2014-01-01 až 2025-12-31"},
        {"repeats_a_shipped_discount_row", "diskont 2004-06-25 1.25\n", 0, ""},
        {"other_discount_rate_on_a_shipped_day", "diskont 2004-06-25 1.50\n", 1,
         "uvádí ke dni 2004-06-25 diskontní sazbu 1.25, tento řádek 1.50"},
        {"discount_change_the_shipped_table_says_was_none", "#\ndiskont 2000-01-01 5\n", 2,
         "změnu diskontní sazby ke dni 2000-01-01 nezná"},
        {"discount_row_after_the_complete_day", "diskont 2026-03-01 2\n", 1,
         "diskontní sazba ke dni 2026-03-01 leží za dnem uplne-do 2026-02-05"},
        {"regime_overlapping_the_half_yearly_one",
         "rezim 2009-01-01 2009-12-31 zacatek-pololeti 7 jiný\n", 1,
         "překrývá s režimem tabulky programu 2005-04-28 až 2010-06-30"},
        {"same_period_other_points",
         "rezim 2014-01-01 2025-12-31 zacatek-pololeti 9 nařízení vlády č. 351/2013 Sb., § 2\n", 1,
         "překrývá"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto user = readRateTable(c.user, RateFileKind::User);
        ASSERT_TRUE(user.ok()) << user.error->what;
        const auto merged = mergeRateTables(shipped, *user.table);
        if (c.errorLine == 0) {
            ASSERT_TRUE(merged.ok()) << merged.error->what;
            // A repeated row or regime merges into the shipped one, and an earlier complete day
            // never lowers the shipped one, so all sizes and the day stay as shipped.
            EXPECT_EQ(merged.table->completeUpTo, shipped.completeUpTo);
            EXPECT_EQ(merged.table->repoRates.size(), shipped.repoRates.size());
            EXPECT_EQ(merged.table->discountRates.size(), shipped.discountRates.size());
            EXPECT_EQ(merged.table->regimes.size(), shipped.regimes.size());
        } else {
            ASSERT_FALSE(merged.ok());
            EXPECT_EQ(merged.error->line, c.errorLine);
            EXPECT_NE(merged.error->what.find(c.errorPart), std::string::npos)
                << merged.error->what;
        }
    }

    // A copy of the whole shipped file gives the shipped table.
    const auto copy = readRateTable(shippedFileBytes(), RateFileKind::User);
    ASSERT_TRUE(copy.ok());
    const auto merged = mergeRateTables(shipped, *copy.table);
    ASSERT_TRUE(merged.ok()) << merged.error->what;
    EXPECT_EQ(merged.table->repoRates.size(), shipped.repoRates.size());
    EXPECT_EQ(merged.table->discountRates.size(), shipped.discountRates.size());
    EXPECT_EQ(merged.table->regimes.size(), shipped.regimes.size());
}

// A later discount row of the user's continues the shipped ones, in order.
TEST(StatutoryRate, AUserFileContinuesTheDiscountRates) {
    // The user's discount row of 31 Oct 2005 must land after the shipped rows, with the last
    // shipped row, 29 Apr 2005, just before it.
    const RateTable table = withUserFile("diskont 2005-10-31 1.00\n");
    ASSERT_FALSE(table.discountRates.empty());
    EXPECT_EQ(table.discountRates.back().validFrom, date(2005, 10, 31));
    EXPECT_EQ(table.discountRates.back().rate, 100);
    EXPECT_EQ(table.discountRates[table.discountRates.size() - 2].validFrom, date(2005, 4, 29));
}

TEST(StatutoryRate, AMalformedUserFileIsReportedWithItsLine) {
    const auto result =
        readRateTable("uplne-do 2026-06-30\nrepo 2026-02-30 3.25\n", RateFileKind::User);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(userRateFileMessageLines("/home/jana/.local/share/Korvato/zakonna-sazba.txt",
                                       *result.error),
              (std::vector<std::string>{
                  "Váš soubor se zákonnými sazbami obsahuje chybu:",
                  "/home/jana/.local/share/Korvato/zakonna-sazba.txt, řádek 2: datum "
                  "„2026-02-30“ v kalendáři není.",
                  "Dokud jej neopravíte, program používá jen tabulku sazeb, kterou obsahuje sám.",
              }));
}

TEST(StatutoryRate, TheProgramsOwnTableMissingOrMalformed) {
    // nullopt as the error stands for a file that was not found, not for a parse error.
    EXPECT_EQ(shippedRateFileMessageLines("/usr/share/korvato/zakonna-sazba.txt", std::nullopt),
              (std::vector<std::string>{
                  "Zákonnou sazbu úroku z prodlení program neurčí: jeho tabulku sazeb nelze "
                  "použít.",
                  "/usr/share/korvato/zakonna-sazba.txt: soubor nebyl nalezen.",
                  "Program Korvato je zřejmě nainstalován neúplně.",
              }));
    // An empty shipped file fails for lack of an uplne-do line, while an empty user file, below,
    // is accepted.
    const auto empty = readRateTable("", RateFileKind::Shipped);
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(shippedRateFileMessageLines("/t/z.txt", empty.error)[1],
              "/t/z.txt: chybí řádek uplne-do.");
}

// Hand-written files as users write them: any bytes give a table or one error at its line.
TEST(RateFileReader, ReadsWhatAUserWrites) {
    // The reader tolerates a byte-order mark, CR LF line ends, tabs as separators, a decimal
    // comma, trailing spaces and comments after the data. Repo rows are stored ordered by
    // validFrom, whatever their order in the file.
    const std::string text =
        "\xEF\xBB\xBF# BOM, CR LF, tabs, a decimal comma and comments after the data\r\n"
        "uplne-do 2026-02-05\r\n"
        "\trepo\t2025-05-09\t3,5 # poznámka\r\n"
        "repo 2024-11-08 4  \r\n"
        "rezim 2014-01-01 dosud zacatek-pololeti 8 nařízení vlády   č. 351/2013 Sb.  # pozn.\r\n"
        "rezim 2010-07-01 2013-12-31 konec-predchoziho-pololeti 7.25 jiný předpis";
    const auto result = readRateTable(text, RateFileKind::Shipped);
    ASSERT_TRUE(result.ok()) << result.error->line << ": " << result.error->what;
    const RateTable &table = *result.table;
    EXPECT_EQ(table.completeUpTo, date(2026, 2, 5));
    ASSERT_EQ(table.repoRates.size(), 2u);
    EXPECT_EQ(table.repoRates[0].validFrom, date(2024, 11, 8));
    EXPECT_EQ(table.repoRates[0].rate, 400);
    EXPECT_EQ(table.repoRates[0].line, 4);
    EXPECT_EQ(table.repoRates[1].rate, 350);
    ASSERT_EQ(table.regimes.size(), 2u);
    // Regimes are ordered by their first day as well, so the 2010 line written last comes first.
    EXPECT_EQ(table.regimes[0].from, date(2010, 7, 1));
    EXPECT_EQ(table.regimes[0].until, date(2013, 12, 31));
    EXPECT_EQ(table.regimes[0].rule, ReferenceDayRule::LastDayOfPrecedingHalfYear);
    // 7.25 points are stored as 725 hundredths.
    EXPECT_EQ(table.regimes[0].points, 725);
    EXPECT_EQ(table.regimes[0].decree, "jiný předpis");
    EXPECT_EQ(table.regimes[1].until, std::nullopt);
    // Runs of spaces inside the decree are kept; trailing spaces and the comment are dropped.
    EXPECT_EQ(table.regimes[1].decree, "nařízení vlády   č. 351/2013 Sb.");

    // A user file needs no uplne-do line. "5,00" and "7.5" are read as 500 and 750, and the
    // discount rows are also sorted by day.
    const auto older = readRateTable(
        "diskont 1999-10-27 5,00\r\ndiskont\t1998-12-23 7.5 # x\n"
        "rezim 1994-07-15 2005-04-27 dvojnasobek-diskontni-sazby 0 nařízení\n"
        "rezim 2005-04-28 2010-06-30 zacatek-kazdeho-pololeti 7 ve znění\n",
        RateFileKind::User);
    ASSERT_TRUE(older.ok()) << older.error->line << ": " << older.error->what;
    ASSERT_EQ(older.table->discountRates.size(), 2u);
    EXPECT_EQ(older.table->discountRates[0].validFrom, date(1998, 12, 23));
    EXPECT_EQ(older.table->discountRates[0].rate, 750);
    EXPECT_EQ(older.table->discountRates[0].line, 2);
    EXPECT_EQ(older.table->discountRates[1].rate, 500);
    ASSERT_EQ(older.table->regimes.size(), 2u);
    EXPECT_EQ(older.table->regimes[0].rule, ReferenceDayRule::DoubleDiscountOnFirstDay);
    // The doubled discount regime is written with 0 points, and 0 is stored.
    EXPECT_EQ(older.table->regimes[0].points, 0);
    EXPECT_EQ(older.table->regimes[1].rule, ReferenceDayRule::FirstDayOfEachHalfYear);
    EXPECT_EQ(older.table->regimes[1].points, 700);

    const auto empty = readRateTable("", RateFileKind::User);
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.table->repoRates.empty());
    const auto onlyComments = readRateTable("\xEF\xBB\xBF\n# x\n\r\n \t\n", RateFileKind::User);
    EXPECT_TRUE(onlyComments.ok());
    // A comment of exactly kMaxRateLineBytes bytes is accepted; the long_line case below adds one
    // byte and fails.
    const auto longComment =
        readRateTable("#" + std::string(kMaxRateLineBytes - 1, 'x'), RateFileKind::User);
    EXPECT_TRUE(longComment.ok());
}

TEST(RateFileReader, MalformedInputNamesTheLineAndWhatIsWrong) {
    const std::string tooBig(kMaxRateFileBytes + 1, '\n');
    const struct {
        const char *name;
        std::string bytes;
        RateFileKind kind;
        int line;
        std::string part;
    } cases[] = {
        {"empty_shipped_file", "", RateFileKind::Shipped, 0, "chybí řádek uplne-do"},
        {"shipped_without_regimes", "uplne-do 2026-01-01\nrepo 2025-01-01 1\n",
         RateFileKind::Shipped, 0, "chybí řádky rezim"},
        {"shipped_without_rates",
         "uplne-do 2026-01-01\nrezim 2014-01-01 dosud zacatek-pololeti 8 x\n",
         RateFileKind::Shipped, 0, "chybí řádky repo"},
        {"no_such_day", "# x\nrepo 2024-02-30 1.00", RateFileKind::User, 2,
         "datum „2024-02-30“ v kalendáři není"},
        {"29_feb_of_a_common_year", "repo 2023-02-29 1", RateFileKind::User, 1, "v kalendáři"},
        {"month_13", "repo 2024-13-01 1", RateFileKind::User, 1, "v kalendáři"},
        {"year_0", "repo 0000-01-01 1", RateFileKind::User, 1, "leží mimo roky 1900 až 2999"},
        {"year_99999", "repo 99999-01-01 1", RateFileKind::User, 1,
         "„99999-01-01“ není datum ve tvaru RRRR-MM-DD"},
        {"czech_date", "repo 9.5.2025 3.5", RateFileKind::User, 1, "není datum ve tvaru"},
        {"no_date", "repo", RateFileKind::User, 1, "chybí datum"},
        {"huge_rate", "repo 2024-01-01 99999999999999999999999999", RateFileKind::User, 1,
         "je větší než 100"},
        {"rate_just_over", "repo 2024-01-01 100.01", RateFileKind::User, 1, "je větší než 100"},
        {"three_decimals", "repo 2024-01-01 1.005", RateFileKind::User, 1,
         "není číslo s nejvýše dvěma desetinnými místy"},
        {"point_without_decimals", "repo 2024-01-01 1.", RateFileKind::User, 1, "není číslo"},
        {"negative_rate", "repo 2024-01-01 -1", RateFileKind::User, 1, "není číslo"},
        {"percent_sign", "repo 2024-01-01 3.5%", RateFileKind::User, 1, "není číslo"},
        {"no_rate", "repo 2024-01-01", RateFileKind::User, 1, "chybí repo sazba"},
        {"more_after_the_rate", "repo 2024-01-01 1 2", RateFileKind::User, 1,
         "za sazbou je navíc „2“"},
        {"unknown_keyword", "\n\nrepo_sazba 2024-01-01 1", RateFileKind::User, 3,
         "neznámý údaj „repo_sazba“"},
        {"long_keyword_is_cut_short", "ž" + std::string(100, 'x'), RateFileKind::User, 1,
         "„ž" + std::string(38, 'x') + "…“"},
        {"nul_byte", std::string("# x\nrepo 2024-01-01 1\0", 22), RateFileKind::User, 2,
         "nulový bajt"},
        {"invalid_utf8", "repo 2024-01-01 1\n# \xFF\n", RateFileKind::User, 2, "UTF-8"},
        {"overlong_utf8", "# \xC0\xAF", RateFileKind::User, 1, "UTF-8"},
        {"surrogate_utf8", "# \xED\xA0\x80", RateFileKind::User, 1, "UTF-8"},
        {"truncated_utf8", "# \xC5", RateFileKind::User, 1, "UTF-8"},
        {"above_u10ffff", "# \xF4\x90\x80\x80", RateFileKind::User, 1, "UTF-8"},
        {"lone_cr_inside", "repo 2024-01-01\r1", RateFileKind::User, 1, "řídicí znak (kód 13)"},
        {"escape", "# \x1B[0m", RateFileKind::User, 1, "řídicí znak (kód 27)"},
        {"long_line", "#" + std::string(kMaxRateLineBytes, 'x'), RateFileKind::User, 1,
         "delší než 1000 bajtů"},
        {"file_too_big", tooBig, RateFileKind::User, 0, "větší než 1024 kB"},
        {"second_complete_day", "uplne-do 2026-01-01\n\nuplne-do 2026-02-01", RateFileKind::User, 3,
         "uplne-do už je uveden na řádku 1"},
        {"two_rates_on_one_day", "repo 2024-01-01 1\nrepo 2023-01-01 1\nrepo 2024-01-01 1",
         RateFileKind::User, 3, "ke dni 2024-01-01 už je uvedena na řádku 1"},
        {"rate_after_the_complete_day", "repo 2026-02-01 1\nuplne-do 2026-01-31",
         RateFileKind::User, 1, "leží za dnem uplne-do 2026-01-31; posuňte uplne-do na řádku 2"},
        {"regime_before_15_july_1994", "rezim 1994-07-14 dosud zacatek-pololeti 8 x",
         RateFileKind::User, 1, "nejdříve 1994-07-15"},
        {"two_discount_rates_on_one_day", "diskont 2001-01-01 1\ndiskont 2001-01-01 1",
         RateFileKind::User, 2, "diskontní sazba ke dni 2001-01-01 už je uvedena na řádku 1"},
        {"discount_rate_after_the_complete_day", "uplne-do 2026-01-31\ndiskont 2026-02-01 1",
         RateFileKind::User, 2, "diskontní sazba ke dni 2026-02-01 leží za dnem uplne-do"},
        {"discount_rate_three_decimals", "diskont 2001-01-01 1.125", RateFileKind::User, 1,
         "diskontní sazba „1.125“ není číslo"},
        {"discount_rate_without_rate", "diskont 2001-01-01", RateFileKind::User, 1,
         "chybí diskontní sazba"},
        {"shipped_discount_regime_without_discount_rows",
         "uplne-do 2026-01-01\nrepo 2001-01-01 1\n"
         "rezim 1994-07-15 2005-04-27 dvojnasobek-diskontni-sazby 0 x",
         RateFileKind::Shipped, 0, "chybí řádky diskont"},
        {"regime_ends_before_it_begins", "rezim 2014-01-01 2013-12-31 zacatek-pololeti 8 x",
         RateFileKind::User, 1, "konec režimu leží před jeho počátkem"},
        {"regime_without_end", "rezim 2014-01-01", RateFileKind::User, 1,
         "konec režimu: chybí datum"},
        {"regime_unknown_rule", "rezim 2014-01-01 dosud zacatek 8 x", RateFileKind::User, 1,
         "neznámé pravidlo „zacatek“"},
        {"regime_without_points", "rezim 2014-01-01 dosud zacatek-pololeti", RateFileKind::User, 1,
         "chybí počet procentních bodů"},
        {"regime_without_decree", "rezim 2014-01-01 dosud zacatek-pololeti 8 # x",
         RateFileKind::User, 1, "chybí předpis"},
        {"regimes_overlap_later_line_named",
         "rezim 2015-01-01 dosud zacatek-pololeti 8 x\n#\n"
         "rezim 2014-01-01 2015-01-01 zacatek-pololeti 8 y",
         RateFileKind::User, 3, "překrývá s režimem na řádku 1"},
        {"open_regime_overlaps_a_later_one",
         "rezim 2014-01-01 dosud zacatek-pololeti 8 x\n"
         "rezim 2030-01-01 2030-12-31 zacatek-pololeti 8 y",
         RateFileKind::User, 2, "na řádku 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = readRateTable(c.bytes, c.kind);
        ASSERT_FALSE(result.ok());
        // The full message is streamed on mismatch, so a wrong line number shows what the reader
        // did report.
        EXPECT_EQ(result.error->line, c.line) << result.error->what;
        EXPECT_NE(result.error->what.find(c.part), std::string::npos) << result.error->what;
    }
}

}  // namespace
