#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The statutory late-payment interest rate ("zákonný úrok z prodlení"): the Czech National
// Bank's two-week (2T) repo rate on a reference day plus a number of percentage points. The
// decree in force on the first day of delay says which reference day and how many points, and
// the rate found stays the same for the whole delay.
//
// The table behind it is data, not code: one text file shipped with the help, and one of the
// same format that the user may keep in their data folder to add newer rows. The format is
// described at the top of the shipped file (resources/help/zakonna-sazba.txt).
//
// Rates and points are whole hundredths of a percent (805 is 8.05 %), so that what the file
// says is exactly what the program writes.
namespace korvato {

using Date = std::chrono::year_month_day;

// Which day's repo rate a regime takes.
enum class ReferenceDayRule {
    LastDayOfPrecedingHalfYear,  // "konec-predchoziho-pololeti"
    FirstDayOfHalfYear,          // "zacatek-pololeti"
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
    std::vector<RateRegime> regimes;  // ascending by from, none overlapping
    // No repo rate changed after the last row up to this day; a reference day after it is not
    // in the table.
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
// shipped "complete up to" day, regimes for periods the shipped table leaves open, and a later
// "complete up to" day (an earlier one is ignored: a file written for an older release does not
// shorten a newer table). A row that repeats a shipped row exactly is accepted, so a copy of
// the whole shipped file works. A row that contradicts the shipped table (another rate on a
// shipped day, a change on a day the shipped table knows had none, a regime overlapping a
// shipped one) is an error naming the user's line: the shipped table was checked against the
// published sources, so the user's row is the likelier mistake.
RateTableResult mergeRateTables(const RateTable &shipped, const RateTable &user);

// The first day of delay from which the rate is fixed for the whole delay. Before it the rate
// followed the repo rate of every half-year the delay lasted, which the program does not
// compute.
inline constexpr Date kFirstFixedRateDelayDay{std::chrono::year{2010}, std::chrono::July,
                                              std::chrono::day{1}};

// A rate found, with its full basis.
struct StatutoryRate {
    int rate = 0;      // hundredths of a percent per year: repoRate + points
    int repoRate = 0;  // hundredths of a percent
    Date repoValidFrom;
    Date referenceDay;
    ReferenceDayRule rule = ReferenceDayRule::FirstDayOfHalfYear;
    int points = 0;  // hundredths of a percentage point
    std::string decree;
    Date firstDayOfDelay;
};

enum class RateUnknownReason {
    InvalidDueDate,           // no calendar date between the years 1 and 9999
    DelayBeforeJuly2010,      // the first day of delay is before kFirstFixedRateDelayDay
    NoRegime,                 // no regime of the table covers the first day of delay
    ReferenceDayAfterTable,   // the reference day is after the "complete up to" day
    ReferenceDayBeforeTable,  // the reference day is before the first repo rate
};

struct RateUnknown {
    RateUnknownReason reason = RateUnknownReason::InvalidDueDate;
    Date firstDayOfDelay;
    Date referenceDay;  // for the two reasons about the reference day
    Date tableLimit;    // the "complete up to" day, or the day of the first repo rate
};

struct StatutoryRateResult {
    std::optional<StatutoryRate> rate;
    std::optional<RateUnknown> unknown;  // set exactly when rate is not

    bool ok() const { return rate.has_value(); }
};

// The statutory rate for an invoice due on `dueDate`: the delay begins the day after.
StatutoryRateResult statutoryRateFor(const RateTable &table, Date dueDate);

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
