#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The statutory late-payment interest rate ("zákonný úrok z prodlení"): a rate of the Czech
// National Bank on a reference day plus a number of percentage points. The decree in force on
// the first day of delay says which rate, which reference day and how many points. Since
// 1 Jul 2010 it is the two-week (2T) repo rate and the rate found stays the same for the whole
// delay; a delay that began from 28 Apr 2005 to 30 Jun 2010 bears the repo rate of every
// calendar half-year it lasts, and one that began from 15 Jul 1994 to 27 Apr 2005 twice the
// discount rate of its first day.
//
// The table behind it is data, not code: one text file shipped with the help, and one of the
// same format that the user may keep in their data folder to add newer rows. The format is
// described at the top of the shipped file (resources/help/zakonna-sazba.txt).
//
// Rates and points are whole hundredths of a percent (805 is 8.05 %), so that what the file
// says is exactly what the program writes.
namespace korvato {

using Date = std::chrono::year_month_day;

// Which day's rate a regime takes.
enum class ReferenceDayRule {
    LastDayOfPrecedingHalfYear,  // "konec-predchoziho-pololeti"
    FirstDayOfHalfYear,          // "zacatek-pololeti"
    // The repo rate of the first day of each calendar half-year the delay lasts: the rate
    // changes every 1 Jan and 1 Jul for as long as the delay lasts.
    FirstDayOfEachHalfYear,  // "zacatek-kazdeho-pololeti"
    // Twice the discount rate valid on the first day of delay, fixed for the whole delay.
    DoubleDiscountOnFirstDay,  // "dvojnasobek-diskontni-sazby"
};

// One change of the 2T repo rate: from `validFrom` on, until the next row.
struct RepoRate {
    Date validFrom;
    int rate = 0;  // hundredths of a percent
    int line = 0;  // where the row stands in its file, for messages
};

// The rule for delays that began between `from` and `until`, both included.
struct RateRegime {
    Date from;
    std::optional<Date> until;  // none: in force until further notice ("dosud")
    ReferenceDayRule rule = ReferenceDayRule::FirstDayOfHalfYear;
    int points = 0;  // hundredths of a percentage point
    std::string decree;
    int line = 0;
};

// One change of the ČNB discount rate ("diskontní sazba"), which the statutory rate of delays
// that began from 15 Jul 1994 to 27 Apr 2005 doubles: from `validFrom` on, until the next row.
struct DiscountRate {
    Date validFrom;
    int rate = 0;  // hundredths of a percent
    int line = 0;
};

struct RateTable {
    std::vector<RepoRate> repoRates;          // ascending by validFrom, no two on one day
    std::vector<DiscountRate> discountRates;  // ascending by validFrom, no two on one day
    std::vector<RateRegime> regimes;          // ascending by from, none overlapping
    // No repo rate changed after the last row up to this day; a reference day after it is not
    // in the table. The discount rows need not reach it: they matter only up to 27 Apr 2005.
    std::optional<Date> completeUpTo;
};

// The program's own table must be complete: it needs the "complete up to" day, a repo rate and
// a regime. The user's file may hold any part of a table, or nothing.
enum class RateFileKind { Shipped, User };

struct RateFileError {
    int line = 0;  // counted from 1; 0 when the error concerns the file as a whole
    std::string what;
};

struct RateTableResult {
    std::optional<RateTable> table;
    std::optional<RateFileError> error;  // set exactly when table is not

    bool ok() const { return table.has_value(); }
};

// Limits that keep a hand-edited file from costing time or memory; a table of rates needs a
// few hundred short lines.
inline constexpr std::size_t kMaxRateFileBytes = 1024 * 1024;
inline constexpr std::size_t kMaxRateLineBytes = 1000;

// Reads a table from the bytes of a file. Any bytes give either a table or the first error
// with its line number and a Czech description of what is wrong with it.
RateTableResult readRateTable(std::string_view bytes, RateFileKind kind);

// The shipped table with the user's additions. The user may add repo rates dated after the
// shipped "complete up to" day, discount rates dated after the shipped table's last one, regimes
// for periods the shipped table leaves open, and a later "complete up to" day (an earlier one is
// ignored: a file written for an older release does not shorten a newer table). A row that repeats
// a shipped row exactly is accepted, so a copy of the whole shipped file works. A row that
// contradicts the shipped table (another rate on a shipped day, a change on a day the shipped table
// knows had none, a regime overlapping a shipped one) is an error naming the user's line: the
// shipped table was checked against the published sources, so the user's row is the likelier
// mistake.
RateTableResult mergeRateTables(const RateTable &shipped, const RateTable &user);

// The first day of delay the statutory rate is known for: the decree that tied it to the ČNB's
// rates took effect on this day. No regime may begin earlier.
inline constexpr Date kFirstStatutoryDelayDay{std::chrono::year{1994}, std::chrono::July,
                                              std::chrono::day{15}};

// A rate found, with its full basis.
struct StatutoryRate {
    // Hundredths of a percent per year: repoRate + points, or 2 × repoRate + points under
    // DoubleDiscountOnFirstDay.
    int rate = 0;
    // The ČNB rate the rule takes, hundredths of a percent, and the day it took effect: the
    // repo rate, or under DoubleDiscountOnFirstDay the discount rate.
    int repoRate = 0;
    Date repoValidFrom;
    // The day the ČNB rate is taken on. Under FirstDayOfEachHalfYear the first day of the
    // half-year this rate belongs to, which need not be the one the delay began in.
    Date referenceDay;
    ReferenceDayRule rule = ReferenceDayRule::FirstDayOfHalfYear;
    int points = 0;  // hundredths of a percentage point
    std::string decree;
    Date firstDayOfDelay;
};

enum class RateUnknownReason {
    InvalidDueDate,           // no calendar date between the years 1 and 9999
    DelayBeforeJuly1994,      // the first day of delay is before kFirstStatutoryDelayDay
    NoRegime,                 // no regime of the table covers the first day of delay
    ReferenceDayAfterTable,   // the reference day is after the "complete up to" day
    ReferenceDayBeforeTable,  // the reference day is before the first repo (discount) rate
};

struct RateUnknown {
    RateUnknownReason reason = RateUnknownReason::InvalidDueDate;
    Date firstDayOfDelay;
    Date referenceDay;      // for the two reasons about the reference day
    Date tableLimit;        // the "complete up to" day, or the day of the first repo rate
    bool discount = false;  // the rate missing is the discount rate, not the repo rate
};

struct StatutoryRateResult {
    std::optional<StatutoryRate> rate;
    std::optional<RateUnknown> unknown;  // set exactly when rate is not

    bool ok() const { return rate.has_value(); }
};

// The statutory rate for an invoice due on `dueDate`: the delay begins the day after. Under
// FirstDayOfEachHalfYear it is the rate of the half-year the delay began in.
StatutoryRateResult statutoryRateFor(const RateTable &table, Date dueDate);

// The statutory rate a delay after `dueDate` bears on `day`. It differs from statutoryRateFor
// only under FirstDayOfEachHalfYear, where it is the rate of the half-year `day` lies in; a
// day before the delay began takes the rate of its first day.
StatutoryRateResult statutoryRateOn(const RateTable &table, Date dueDate, Date day);

// Whether the rate follows every half-year of the delay rather than staying fixed.
inline bool changesEveryHalfYear(const StatutoryRate &rate) {
    return rate.rule == ReferenceDayRule::FirstDayOfEachHalfYear;
}

// The first day after `day` on which a rate that changes every half-year may change: the next
// 1 Jan or 1 Jul.
Date nextHalfYearStart(Date day);

// Why the rate is not known, as one Czech sentence without the full stop, for a refusal that
// names its invoice: "prodlení začalo 1. 1. 2026 a pravidlo pro ně v tabulce sazeb není".
std::string rateUnknownReason(const RateUnknown &unknown);

// The lines of the message box for a delay whose rate changes every half-year, which the main
// window's single rate cannot hold; `rate` is the one of the half-year the delay began in.
std::vector<std::string> halfYearRateMessageLines(const StatutoryRate &rate);

// A number with at most two decimals after a decimal point or comma ("8", "3,5", "0.25"), in
// hundredths, as the rate files write rates; none for anything else, a sign included. A whole
// part beyond a million is read as a million, so that any length of digits stays in range.
std::optional<long long> readHundredths(std::string_view text);

// The rate as the program's own input rule reads it: decimal point, no trailing zeros
// ("15", "8.05", "12.75", "11.5").
std::string rateInputText(int hundredths);

// The short basis for the hint panel: "Zákonná sazba: repo 3,50 % + 8 p. b.".
std::string statutoryRateHint(const StatutoryRate &rate);

// The full basis for the hint panel's tooltip, lines joined by "\n": the rate, the first day of
// delay, the reference day and its rule, the repo rate and the day it took effect, the points
// and the decree. Dates are written the Czech way, "1. 7. 2025".
std::string statutoryRateToolTip(const StatutoryRate &rate);

inline constexpr std::string_view kStatutoryRateMessageTitle = "Korvato";

// The lines of the message box that says why the rate is not known. `userFilePath` is where
// the user can add what the table lacks.
std::vector<std::string> rateUnknownMessageLines(const RateUnknown &unknown,
                                                 std::string_view userFilePath);

// The lines of the message box about a user's file that cannot be used.
std::vector<std::string> userRateFileMessageLines(std::string_view path,
                                                  const RateFileError &error);

// The lines of the message box about the program's own table; nullopt: the file is missing.
std::vector<std::string> shippedRateFileMessageLines(std::string_view path,
                                                     const std::optional<RateFileError> &error);

// What a file that exists but cannot be read is reported as.
inline constexpr std::string_view kUnreadableRateFileText = "soubor nelze přečíst";

}  // namespace korvato
