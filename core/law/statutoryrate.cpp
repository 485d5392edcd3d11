/*
 * Reads rate-table text (the program's own file or a user's) into a RateTable, lays the user's
 * table over the program's, and from a table works out which statutory delay-interest rate applies
 * to a due date, with Czech texts for results and failures. A Reader checks the bytes line by line
 * and turns each keyword line into a repo, discount, regime or "uplne-do" entry. It then checks
 * what only the whole file can show and leaves every list sorted. mergeRateTables keeps that order
 * in the merged table, and rowInForce's binary search in rateOn needs it. The rate comes back as a
 * StatutoryRate or a RateUnknown, which the text functions at the end turn into hints, tooltips
 * and message lines.
 */
#include "core/law/statutoryrate.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include "core/calc/datetext.h"

namespace korvato {

namespace {

using namespace std::chrono;

// Skipped once at the very start of the bytes, after the size check, so a file saved with this
// mark reads the same as one without it.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// The years parseDate accepts; a year outside them is refused before any Date is built.
constexpr int kMinYear = 1900;
constexpr int kMaxYear = 2999;
constexpr int kMaxPercent = 100;  // for a repo rate and for the points alike
// Written in place of a regime's last day when the regime is still in force; periodText prints an
// open end with the same word.
constexpr std::string_view kOpenEnd = "dosud";
// The four rule words of a "rezim" line; Reader::readLine matches each exactly to one
// ReferenceDayRule.
constexpr std::string_view kLastDayOfPrecedingHalfYear = "konec-predchoziho-pololeti";
constexpr std::string_view kFirstDayOfHalfYear = "zacatek-pololeti";
constexpr std::string_view kFirstDayOfEachHalfYear = "zacatek-kazdeho-pololeti";
constexpr std::string_view kDoubleDiscountOnFirstDay = "dvojnasobek-diskontni-sazby";

// Only space and tab separate fields; other control characters have already been refused by
// Reader::read.
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The next blank-separated field of `rest`, which loses it; empty when nothing is left.
std::string_view takeField(std::string_view &rest) {
    // Leading blanks go first so the field starts at the first non-blank; the trailing trim leaves
    // `rest` ready for the next call or an emptiness test. Example: "  repo 2025-05-09 3,50 "
    // gives "repo" and leaves "2025-05-09 3,50".
    rest = trim(rest);
    std::size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end])) ++end;
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end);
    rest = trim(rest);
    return field;
}

// A field of the user's text quoted in a message, cut short at a character boundary.
std::string quoted(std::string_view field) {
    constexpr std::size_t kMaxQuoted = 40;
    std::string out = "„";
    if (field.size() <= kMaxQuoted) {
        out += field;
    } else {
        // field[cut] is the first byte left out; while it is a UTF-8 continuation byte (10xxxxxx)
        // the cut moves back, so the kept part stops before the character that byte belongs to and
        // no character is split.
        std::size_t cut = kMaxQuoted;
        while (cut > 0 && (static_cast<unsigned char>(field[cut]) & 0xC0) == 0x80) --cut;
        out += field.substr(0, cut);
        out += "…";
    }
    out += "“";
    return out;
}

// Hundredths written with `separator`: all decimals ("3,50") or without trailing zeros ("8").
std::string hundredthsText(int hundredths, char separator, bool trimZeros) {
    std::string out;
    // Widened to long long so that negating the smallest int cannot overflow.
    long long value = hundredths;
    if (value < 0) {
        out += '-';
        value = -value;
    }
    // Examples: 350 with ',' gives "3,50"; with trimZeros, 800 gives "8" and 250 gives "2,5"; -5
    // gives "-0,05" either way.
    out += std::to_string(value / 100);
    const auto fraction = static_cast<unsigned>(value % 100);
    if (trimZeros && fraction == 0) return out;
    out += separator;
    out += static_cast<char>('0' + fraction / 10);
    // The second decimal is dropped only when trimming and it is zero, so a nonzero hundredth is
    // always written.
    if (!trimZeros || fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
    return out;
}

// Holds only the message; Reader::read adds the line number when it turns this into a
// RateFileError.
struct ParseError {
    std::string what;
};

// RRRR-MM-DD with a year the table can mean and a day the calendar has.
std::optional<Date> parseDate(std::string_view field, std::string &error) {
    // The shape is checked first so that `number` below only ever reads digit characters.
    const bool shaped = field.size() == 10 && field[4] == '-' && field[7] == '-' &&
                        std::all_of(field.begin(), field.begin() + 4, isDigit) &&
                        isDigit(field[5]) && isDigit(field[6]) && isDigit(field[8]) &&
                        isDigit(field[9]);
    if (!shaped) {
        error = field.empty() ? "chybí datum ve tvaru RRRR-MM-DD"
                              : quoted(field) + " není datum ve tvaru RRRR-MM-DD";
        return std::nullopt;
    }
    auto number = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (field[i] - '0');
        return value;
    };
    const int y = number(0, 4);
    const int m = number(5, 2);
    const int d = number(8, 2);
    // Only the year is bounded here; month and day are left to date.ok(), so "2025-02-30" or
    // "2025-13-01" passes the shape test and fails below.
    if (y < kMinYear || y > kMaxYear) {
        error = "rok v datu " + quoted(field) + " leží mimo roky " + std::to_string(kMinYear) +
                " až " + std::to_string(kMaxYear);
        return std::nullopt;
    }
    const Date date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!date.ok()) {
        error = "datum " + quoted(field) + " v kalendáři není";
        return std::nullopt;
    }
    return date;
}

// A percentage with at most two decimals, a decimal point or comma, at most kMaxPercent.
std::optional<int> parseHundredths(std::string_view field, std::string_view what,
                                   std::string &error) {
    // An empty field means the line ended before this value, which gets its own "missing" message
    // rather than a parse message.
    if (field.empty()) {
        error = "chybí " + std::string(what);
        return std::nullopt;
    }
    const std::optional<long long> value = readHundredths(field);
    if (!value) {
        error = std::string(what) + " " + quoted(field) +
                " není číslo s nejvýše dvěma desetinnými místy";
        return std::nullopt;
    }
    // readHundredths accepts digits only, so the value is never negative; the bound of 10000 here
    // also makes the cast to int below exact.
    if (*value > kMaxPercent * 100) {
        error = std::string(what) + " " + quoted(field) + " je větší než " +
                std::to_string(kMaxPercent);
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

// Periods are whole days with both ends included, and a missing end is open. Example: a regime
// ending 2005-12-31 and one from 2006-01-01 do not overlap; if the second began on 2005-12-31 they
// would.
bool overlaps(const RateRegime &a, const RateRegime &b) {
    const bool aEndsBeforeB = a.until && *a.until < b.from;
    const bool bEndsBeforeA = b.until && *b.until < a.from;
    return !aEndsBeforeB && !bEndsBeforeA;
}

// Prints a regime's period for messages, with the same word for an open end that the file uses.
std::string periodText(const RateRegime &regime) {
    return isoDateText(regime.from) + " až " +
           (regime.until ? isoDateText(*regime.until) : std::string(kOpenEnd));
}

// Single use: readLine fills m_table line by line, checkTable then sorts and checks it, and read
// moves it into the result, so each readRateTable call builds a fresh Reader.
class Reader {
public:
    explicit Reader(RateFileKind kind) : m_kind(kind) {}

    RateTableResult read(std::string_view bytes);

private:
    std::optional<ParseError> readLine(std::string_view line, int number);
    std::optional<RateFileError> checkTable();

    // Decides whether checkTable also demands the entries the program's own table must have.
    RateFileKind m_kind;
    RateTable m_table;
    // Line of the "uplne-do" entry, used to refuse a second one and to point at it in messages; 0
    // until one is seen, since lines count from 1.
    int m_completeUpToLine = 0;
};

RateTableResult Reader::read(std::string_view bytes) {
    auto fail = [](int line, std::string what) {
        return RateTableResult{std::nullopt, RateFileError{line, std::move(what)}};
    };
    if (bytes.size() > kMaxRateFileBytes) {
        return fail(0, "soubor je větší než " + std::to_string(kMaxRateFileBytes / 1024) +
                           " kB; tabulka sazeb má jen několik set krátkých řádků");
    }
    if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());

    // `number` counts every line, blank and comment lines included, so errors name the line as an
    // editor shows it.
    int number = 0;
    while (!bytes.empty()) {
        ++number;
        // A last line without '\n' is taken whole; a final '\n' empties `bytes` and adds no extra
        // empty line.
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CR LF line ends

        if (line.size() > kMaxRateLineBytes) {
            return fail(number,
                        "řádek je delší než " + std::to_string(kMaxRateLineBytes) + " bajtů");
        }
        // Tab is the only control character let through; a CR anywhere but at the line's end is
        // refused here.
        for (const char c : line) {
            const auto u = static_cast<unsigned char>(c);
            if (u == 0) return fail(number, "řádek obsahuje nulový bajt");
            if ((u < 0x20 && c != '\t') || u == 0x7F) {
                return fail(number, "řádek obsahuje řídicí znak (kód " + std::to_string(u) + ")");
            }
        }
        // The whole line, comment included, must be valid UTF-8, so quoted() later only ever cuts
        // valid text.
        if (!isValidUtf8(line)) {
            return fail(number, "řádek není platný text v kódování UTF-8");
        }
        // Everything from the first '#' on is a comment, so no field, a regime's decree text
        // included, can hold a '#'.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        line = trim(line);
        if (line.empty()) continue;
        // The first failing line ends the read; later lines are not looked at.
        if (auto error = readLine(line, number)) return fail(number, std::move(error->what));
    }
    // Runs only once every line has parsed; its errors carry the line concerned, or 0 for an entry
    // the file lacks as a whole.
    if (auto error = checkTable()) return RateTableResult{std::nullopt, std::move(error)};
    return RateTableResult{std::move(m_table), std::nullopt};
}

// Dispatches on the first field; each branch refuses text left after its last expected field,
// except "rezim", whose remainder is the decree.
std::optional<ParseError> Reader::readLine(std::string_view line, int number) {
    std::string error;
    std::string_view rest = line;
    const std::string_view keyword = takeField(rest);

    if (keyword == "uplne-do") {
        // A second "uplne-do" is refused rather than overriding the first.
        if (m_completeUpToLine != 0) {
            return ParseError{"den uplne-do už je uveden na řádku " +
                              std::to_string(m_completeUpToLine)};
        }
        const auto date = parseDate(takeField(rest), error);
        if (!date) return ParseError{error};
        if (!rest.empty()) return ParseError{"za datem je navíc " + quoted(rest)};
        m_table.completeUpTo = date;
        m_completeUpToLine = number;
        return std::nullopt;
    }

    if (keyword == "repo") {
        const auto date = parseDate(takeField(rest), error);
        if (!date) return ParseError{error};
        const auto rate = parseHundredths(takeField(rest), "repo sazba", error);
        if (!rate) return ParseError{error};
        if (!rest.empty()) return ParseError{"za sazbou je navíc " + quoted(rest)};
        // Rows go in file order with their line numbers; checkTable sorts them and finds days
        // given twice.
        m_table.repoRates.push_back(RepoRate{*date, *rate, number});
        return std::nullopt;
    }

    if (keyword == "diskont") {
        const auto date = parseDate(takeField(rest), error);
        if (!date) return ParseError{error};
        const auto rate = parseHundredths(takeField(rest), "diskontní sazba", error);
        if (!rate) return ParseError{error};
        if (!rest.empty()) return ParseError{"za sazbou je navíc " + quoted(rest)};
        m_table.discountRates.push_back(DiscountRate{*date, *rate, number});
        return std::nullopt;
    }

    // Fields in order: first day, last day or "dosud", rule word, points, then the decree, which
    // is everything left on the line, spaces included.
    if (keyword == "rezim") {
        RateRegime regime;
        regime.line = number;
        const auto from = parseDate(takeField(rest), error);
        if (!from) return ParseError{"počátek režimu: " + error};
        regime.from = *from;
        // Anything other than the word dosud, an empty field included, must parse as an end date.
        if (const std::string_view untilField = takeField(rest); untilField != kOpenEnd) {
            const auto until = parseDate(untilField, error);
            if (!until) return ParseError{"konec režimu: " + error + " (nebo slovo dosud)"};
            if (*until < regime.from) return ParseError{"konec režimu leží před jeho počátkem"};
            regime.until = until;
        }
        // Checked after the end is read, so a malformed end is reported before a start that is too
        // early.
        if (regime.from < kFirstStatutoryDelayDay) {
            return ParseError{
                "režim smí začít nejdříve 1994-07-15; pro dřívější prodlení program zákonnou "
                "sazbu neurčuje"};
        }
        const std::string_view rule = takeField(rest);
        if (rule == kLastDayOfPrecedingHalfYear) {
            regime.rule = ReferenceDayRule::LastDayOfPrecedingHalfYear;
        } else if (rule == kFirstDayOfHalfYear) {
            regime.rule = ReferenceDayRule::FirstDayOfHalfYear;
        } else if (rule == kFirstDayOfEachHalfYear) {
            regime.rule = ReferenceDayRule::FirstDayOfEachHalfYear;
        } else if (rule == kDoubleDiscountOnFirstDay) {
            regime.rule = ReferenceDayRule::DoubleDiscountOnFirstDay;
        } else {
            return ParseError{(rule.empty() ? std::string("chybí pravidlo")
                                            : "neznámé pravidlo " + quoted(rule)) +
                              "; napište " + std::string(kFirstDayOfHalfYear) + ", " +
                              std::string(kLastDayOfPrecedingHalfYear) + ", " +
                              std::string(kFirstDayOfEachHalfYear) + " nebo " +
                              std::string(kDoubleDiscountOnFirstDay)};
        }
        // The points share a rate's format and its bound of 0 to 100.
        const auto points = parseHundredths(takeField(rest), "počet procentních bodů", error);
        if (!points) return ParseError{error};
        regime.points = *points;
        // A regime line that ends right after its points is refused: the decree is required.
        if (rest.empty()) return ParseError{"chybí předpis, podle kterého režim platí"};
        regime.decree = std::string(rest);
        m_table.regimes.push_back(std::move(regime));
        return std::nullopt;
    }

    return ParseError{"neznámý údaj " + quoted(keyword) +
                      "; řádek má začínat slovem repo, diskont, rezim nebo uplne-do"};
}

// What only the whole file can show, reported at the later of the lines concerned.
std::optional<RateFileError> Reader::checkTable() {
    auto &rates = m_table.repoRates;
    // Sorting by day and then by line puts the earlier line first among rows of one day, so the
    // error names the later line and cites the earlier one.
    std::sort(rates.begin(), rates.end(), [](const RepoRate &a, const RepoRate &b) {
        return std::tie(a.validFrom, a.line) < std::tie(b.validFrom, b.line);
    });
    for (std::size_t i = 1; i < rates.size(); ++i) {
        if (rates[i].validFrom == rates[i - 1].validFrom) {
            return RateFileError{
                rates[i].line, "repo sazba ke dni " + isoDateText(rates[i].validFrom) +
                                   " už je uvedena na řádku " + std::to_string(rates[i - 1].line)};
        }
    }
    auto &discounts = m_table.discountRates;
    std::sort(discounts.begin(), discounts.end(), [](const DiscountRate &a, const DiscountRate &b) {
        return std::tie(a.validFrom, a.line) < std::tie(b.validFrom, b.line);
    });
    for (std::size_t i = 1; i < discounts.size(); ++i) {
        if (discounts[i].validFrom == discounts[i - 1].validFrom) {
            return RateFileError{discounts[i].line, "diskontní sazba ke dni " +
                                                        isoDateText(discounts[i].validFrom) +
                                                        " už je uvedena na řádku " +
                                                        std::to_string(discounts[i - 1].line)};
        }
    }
    auto &regimes = m_table.regimes;
    std::sort(regimes.begin(), regimes.end(), [](const RateRegime &a, const RateRegime &b) {
        return std::tie(a.from, a.line) < std::tie(b.from, b.line);
    });
    // Sorted by their first days, two regimes that overlap have an overlapping neighbour pair.
    for (std::size_t i = 1; i < regimes.size(); ++i) {
        if (overlaps(regimes[i - 1], regimes[i])) {
            const auto [earlier, later] = std::minmax(regimes[i - 1].line, regimes[i].line);
            return RateFileError{later,
                                 "režim se překrývá s režimem na řádku " + std::to_string(earlier)};
        }
    }
    // Without an "uplne-do" line nothing bounds the rows here; with one, no repo or discount row
    // may take effect after that day.
    if (m_table.completeUpTo) {
        for (const RepoRate &rate : rates) {
            if (rate.validFrom > *m_table.completeUpTo) {
                return RateFileError{rate.line, "repo sazba ke dni " + isoDateText(rate.validFrom) +
                                                    " leží za dnem uplne-do " +
                                                    isoDateText(*m_table.completeUpTo) +
                                                    "; posuňte uplne-do na řádku " +
                                                    std::to_string(m_completeUpToLine)};
            }
        }
        for (const DiscountRate &rate : discounts) {
            if (rate.validFrom > *m_table.completeUpTo) {
                return RateFileError{
                    rate.line, "diskontní sazba ke dni " + isoDateText(rate.validFrom) +
                                   " leží za dnem uplne-do " + isoDateText(*m_table.completeUpTo) +
                                   "; posuňte uplne-do na řádku " +
                                   std::to_string(m_completeUpToLine)};
            }
        }
    }
    // A user's file may hold any subset of entries; the program's own file needs a complete-up-to
    // day, repo rows, regimes, and discount rows when some regime doubles the discount rate.
    if (m_kind == RateFileKind::Shipped) {
        if (!m_table.completeUpTo) return RateFileError{0, "chybí řádek uplne-do"};
        if (rates.empty()) return RateFileError{0, "chybí řádky repo"};
        if (regimes.empty()) return RateFileError{0, "chybí řádky rezim"};
        const bool takesDiscount =
            std::any_of(regimes.begin(), regimes.end(), [](const RateRegime &regime) {
                return regime.rule == ReferenceDayRule::DoubleDiscountOnFirstDay;
            });
        if (takesDiscount && discounts.empty()) return RateFileError{0, "chybí řádky diskont"};
    }
    return std::nullopt;
}

}  // namespace

RateTableResult readRateTable(std::string_view bytes, RateFileKind kind) {
    return Reader(kind).read(bytes);
}

// Starts from the program's table and adds only what the user's table brings beyond it; a user row
// that the program's table already covers must agree with it and is then dropped, so when both
// tables come from readRateTable no day appears twice in the result.
RateTableResult mergeRateTables(const RateTable &shipped, const RateTable &user) {
    auto fail = [](int line, std::string what) {
        return RateTableResult{std::nullopt, RateFileError{line, std::move(what)}};
    };
    RateTable merged = shipped;
    // The later of the two complete-up-to days wins, and a missing one never lowers it.
    if (user.completeUpTo && (!merged.completeUpTo || *user.completeUpTo > *merged.completeUpTo)) {
        merged.completeUpTo = user.completeUpTo;
    }
    for (const RepoRate &rate : user.repoRates) {
        // User repo rows on or before the program's complete-up-to day are checked, not added.
        // Example: the program's table is complete to 2025-06-30 with 3.50 from 2025-05-09; a user
        // row "repo 2025-05-09 3.75" fails at its own line, and a user row for a day the program
        // lists no change on fails too.
        if (shipped.completeUpTo && rate.validFrom <= *shipped.completeUpTo) {
            const auto same = std::find_if(
                shipped.repoRates.begin(), shipped.repoRates.end(),
                [&](const RepoRate &known) { return known.validFrom == rate.validFrom; });
            if (same == shipped.repoRates.end()) {
                return fail(rate.line, "tabulka programu je úplná do " +
                                           isoDateText(*shipped.completeUpTo) +
                                           " a změnu repo sazby ke dni " +
                                           isoDateText(rate.validFrom) + " nezná");
            }
            if (same->rate != rate.rate) {
                return fail(rate.line,
                            "tabulka programu uvádí ke dni " + isoDateText(rate.validFrom) +
                                " repo sazbu " + hundredthsText(same->rate, '.', false) +
                                ", tento řádek " + hundredthsText(rate.rate, '.', false));
            }
            continue;
        }
        // A row past the program's day must still lie within the merged complete-up-to day; when
        // neither table has one, every such user repo row is refused.
        if (!merged.completeUpTo || rate.validFrom > *merged.completeUpTo) {
            return fail(rate.line,
                        "repo sazba ke dni " + isoDateText(rate.validFrom) +
                            " leží za dnem uplne-do" +
                            (merged.completeUpTo ? " " + isoDateText(*merged.completeUpTo)
                                                 : std::string()) +
                            "; doplňte nebo posuňte řádek uplne-do");
        }
        merged.repoRates.push_back(rate);
    }
    // The shipped discount rows are complete up to their last one: the regime that takes them
    // ended soon after. A later row of the user's continues them.
    for (const DiscountRate &rate : user.discountRates) {
        if (!shipped.discountRates.empty() &&
            rate.validFrom <= shipped.discountRates.back().validFrom) {
            const auto same = std::find_if(
                shipped.discountRates.begin(), shipped.discountRates.end(),
                [&](const DiscountRate &known) { return known.validFrom == rate.validFrom; });
            if (same == shipped.discountRates.end()) {
                return fail(rate.line, "tabulka programu je úplná do " +
                                           isoDateText(shipped.discountRates.back().validFrom) +
                                           " a změnu diskontní sazby ke dni " +
                                           isoDateText(rate.validFrom) + " nezná");
            }
            if (same->rate != rate.rate) {
                return fail(rate.line,
                            "tabulka programu uvádí ke dni " + isoDateText(rate.validFrom) +
                                " diskontní sazbu " + hundredthsText(same->rate, '.', false) +
                                ", tento řádek " + hundredthsText(rate.rate, '.', false));
            }
            continue;
        }
        // Unlike a repo row, a user discount row past the program's last one is accepted when
        // neither table gives a complete-up-to day.
        if (merged.completeUpTo && rate.validFrom > *merged.completeUpTo) {
            return fail(rate.line, "diskontní sazba ke dni " + isoDateText(rate.validFrom) +
                                       " leží za dnem uplne-do " +
                                       isoDateText(*merged.completeUpTo) +
                                       "; doplňte nebo posuňte řádek uplne-do");
        }
        merged.discountRates.push_back(rate);
    }
    for (const RateRegime &regime : user.regimes) {
        // Equality ignores the decree text: a user regime with the program's period, rule and
        // points counts as the same one and is skipped.
        const auto same = std::find_if(
            shipped.regimes.begin(), shipped.regimes.end(), [&](const RateRegime &known) {
                return known.from == regime.from && known.until == regime.until &&
                       known.rule == regime.rule && known.points == regime.points;
            });
        if (same != shipped.regimes.end()) continue;
        // Any other user regime may not share a day with any of the program's regimes; this loop
        // does not compare the user's regimes with each other.
        for (const RateRegime &known : shipped.regimes) {
            if (overlaps(known, regime)) {
                return fail(regime.line,
                            "režim se překrývá s režimem tabulky programu " + periodText(known));
            }
        }
        merged.regimes.push_back(regime);
    }
    // Sorted again because user rows were appended after the program's; rowInForce in rateOn needs
    // rows ascending by validFrom.
    std::sort(merged.repoRates.begin(), merged.repoRates.end(),
              [](const RepoRate &a, const RepoRate &b) { return a.validFrom < b.validFrom; });
    std::sort(
        merged.discountRates.begin(), merged.discountRates.end(),
        [](const DiscountRate &a, const DiscountRate &b) { return a.validFrom < b.validFrom; });
    std::sort(merged.regimes.begin(), merged.regimes.end(),
              [](const RateRegime &a, const RateRegime &b) { return a.from < b.from; });
    return RateTableResult{std::move(merged), std::nullopt};
}

namespace {

// Example: 2025-03-15 gives 2025-01-01, and 2025-08-10 gives 2025-07-01.
Date halfYearStart(Date day) {
    return Date{day.year(), day.month() <= June ? January : July, std::chrono::day{1}};
}

// The row in force on `day` is the last one that took effect by then; none before the first.
template <typename Row>
const Row *rowInForce(const std::vector<Row> &rows, Date day) {
    // upper_bound finds the first row taking effect after `day`, so the row before it is in force;
    // rows must be ascending. Example: rows from 2025-02-06 and 2025-05-09 give the first for
    // 2025-05-08, the second for 2025-05-09, and none for 2025-01-01.
    const auto after =
        std::upper_bound(rows.begin(), rows.end(), day,
                         [](const Date &d, const Row &row) { return d < row.validFrom; });
    return after == rows.begin() ? nullptr : &*(after - 1);
}

// The delay starts the day after the due date; the regime holding that day picks the reference
// day, and the rate is the row in force then plus the regime's points, or twice the discount rate
// plus points. `day` matters only for the half-yearly rule.
StatutoryRateResult rateOn(const RateTable &table, Date dueDate, std::optional<Date> day) {
    auto unknown = [](RateUnknown why) { return StatutoryRateResult{std::nullopt, why}; };
    // Within these years the day after stays a valid date and every reference day does too.
    if (!dueDate.ok() || dueDate.year() < year{1} || dueDate.year() > year{9999}) {
        return unknown(RateUnknown{RateUnknownReason::InvalidDueDate, {}, {}, {}});
    }
    // Example: due 2025-06-30 gives a first day of 2025-07-01, which falls in the second
    // half-year.
    const Date first{sys_days{dueDate} + days{1}};
    if (first < kFirstStatutoryDelayDay) {
        return unknown(RateUnknown{RateUnknownReason::DelayBeforeJuly1994, first, {}, {}});
    }
    // Takes the first regime whose period, both ends included, holds the first day; a day outside
    // all of them gets no rate.
    const auto regime = std::find_if(
        table.regimes.begin(), table.regimes.end(),
        [&](const RateRegime &r) { return r.from <= first && (!r.until || first <= *r.until); });
    if (regime == table.regimes.end()) {
        return unknown(RateUnknown{RateUnknownReason::NoRegime, first, {}, {}});
    }

    const bool firstHalf = first.month() <= June;
    Date reference;
    switch (regime->rule) {
        // Example: a first day of 2025-03-15 gives 2024-12-31, and one of 2025-07-01 gives
        // 2025-06-30.
        case ReferenceDayRule::LastDayOfPrecedingHalfYear:
            reference = firstHalf ? Date{first.year() - years{1}, December, std::chrono::day{31}}
                                  : Date{first.year(), June, std::chrono::day{30}};
            break;
        // Example: a first day of 2025-03-15 gives 2025-01-01.
        case ReferenceDayRule::FirstDayOfHalfYear: reference = halfYearStart(first); break;
        case ReferenceDayRule::FirstDayOfEachHalfYear:
            // A day before the delay began (the due date, counted by the offset) has no
            // half-year of the delay of its own: it takes the first one's.
            reference = halfYearStart(day && first < *day ? *day : first);
            break;
        case ReferenceDayRule::DoubleDiscountOnFirstDay: reference = first; break;
    }

    // A reference day after the complete-up-to day is refused even when some row would be in
    // force, since a change might still be missing; a table without that day refuses every date
    // and reports an empty Date as its limit.
    if (!table.completeUpTo || reference > *table.completeUpTo) {
        return unknown(RateUnknown{RateUnknownReason::ReferenceDayAfterTable, first, reference,
                                   table.completeUpTo.value_or(Date{})});
    }
    StatutoryRate rate;
    if (regime->rule == ReferenceDayRule::DoubleDiscountOnFirstDay) {
        const DiscountRate *discount = rowInForce(table.discountRates, reference);
        if (!discount) {
            RateUnknown why{
                RateUnknownReason::ReferenceDayBeforeTable, first, reference,
                table.discountRates.empty() ? Date{} : table.discountRates.front().validFrom};
            why.discount = true;
            return unknown(why);
        }
        // The discount rate goes into the repo fields, so the text functions read the base rate
        // there for both kinds. Example: discount 200 with 0 points gives 2 × 200 + 0 = 400, that
        // is 4 %.
        rate.repoRate = discount->rate;
        rate.repoValidFrom = discount->validFrom;
        rate.rate = 2 * discount->rate + regime->points;
    } else {
        const RepoRate *repo = rowInForce(table.repoRates, reference);
        if (!repo) {
            return unknown(
                RateUnknown{RateUnknownReason::ReferenceDayBeforeTable, first, reference,
                            table.repoRates.empty() ? Date{} : table.repoRates.front().validFrom});
        }
        rate.repoRate = repo->rate;
        rate.repoValidFrom = repo->validFrom;
        // Example: repo 350 with 800 points gives 1150, that is 11,50 % a year.
        rate.rate = repo->rate + regime->points;
    }
    rate.referenceDay = reference;
    rate.rule = regime->rule;
    rate.points = regime->points;
    rate.decree = regime->decree;
    rate.firstDayOfDelay = first;
    return StatutoryRateResult{std::move(rate), std::nullopt};
}

}  // namespace

// The rate for the delay's first day alone; under the half-yearly rule this is the first
// half-year's rate.
StatutoryRateResult statutoryRateFor(const RateTable &table, Date dueDate) {
    return rateOn(table, dueDate, std::nullopt);
}

// `day` picks, under the half-yearly rule, the half-year holding that day; every other rule
// ignores it.
StatutoryRateResult statutoryRateOn(const RateTable &table, Date dueDate, Date day) {
    return rateOn(table, dueDate, day);
}

// Example: 2025-03-14 gives 2025-07-01, and 2025-12-31 gives 2026-01-01.
Date nextHalfYearStart(Date day) {
    return day.month() <= June ? Date{day.year(), July, std::chrono::day{1}}
                               : Date{day.year() + years{1}, January, std::chrono::day{1}};
}

// Parses digits, then optionally '.' or ',' and one or two decimals, with nothing else around
// them, into hundredths. Examples: "3,5" gives 350 and "8" gives 800; "3,505", "3," and ",5" give
// none.
std::optional<long long> readHundredths(std::string_view text) {
    std::size_t i = 0;
    long long whole = 0;
    while (i < text.size() && isDigit(text[i])) {
        // The whole part stops growing at 1000000, so no run of digits can overflow, and such a
        // value stays far over the 100 % bound parseHundredths applies.
        whole = std::min(whole * 10 + (text[i] - '0'), 1000000LL);
        ++i;
    }
    if (i == 0) return std::nullopt;
    int fraction = 0;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        // The loop below reads up to three decimals, so a third one is counted and the count check
        // refuses the number.
        const std::size_t start = ++i;
        while (i < text.size() && isDigit(text[i]) && i - start < 3) ++i;
        const std::size_t digits = i - start;
        if (digits < 1 || digits > 2) return std::nullopt;
        // Pads one decimal to two places: "5" counts as 50 hundredths.
        for (std::size_t k = 0; k < 2; ++k) {
            fraction = fraction * 10 + (k < digits ? text[start + k] - '0' : 0);
        }
    }
    if (i != text.size()) return std::nullopt;
    return whole * 100 + fraction;
}

// Format for an editable input field: decimal point, no trailing zeros; 250 gives "2.5".
std::string rateInputText(int hundredths) { return hundredthsText(hundredths, '.', true); }

// Zero points are left out only for the doubled discount. Example: repo 350 with 800 points gives
// "Zákonná sazba: repo 3,50 % + 8 p. b.".
std::string statutoryRateHint(const StatutoryRate &rate) {
    if (rate.rule == ReferenceDayRule::DoubleDiscountOnFirstDay) {
        std::string hint =
            "Zákonná sazba: 2 × diskont " + hundredthsText(rate.repoRate, ',', false) + " %";
        if (rate.points != 0) hint += " + " + hundredthsText(rate.points, ',', true) + " p. b.";
        return hint;
    }
    return "Zákonná sazba: repo " + hundredthsText(rate.repoRate, ',', false) + " % + " +
           hundredthsText(rate.points, ',', true) + " p. b.";
}

namespace {

// Words for each rule in the tooltip; a value outside the enum gives an empty text.
std::string_view ruleText(ReferenceDayRule rule) {
    switch (rule) {
        case ReferenceDayRule::FirstDayOfHalfYear:
            return "první den kalendářního pololetí, v němž prodlení začalo";
        case ReferenceDayRule::LastDayOfPrecedingHalfYear:
            return "poslední den kalendářního pololetí, které předcházelo pololetí, v němž "
                   "prodlení začalo";
        case ReferenceDayRule::FirstDayOfEachHalfYear:
            return "první den každého kalendářního pololetí, které prodlení trvá";
        case ReferenceDayRule::DoubleDiscountOnFirstDay: return "první den prodlení";
    }
    return {};
}

}  // namespace

// The points line is always shown for a repo-based rate, and for a doubled discount only when the
// points are nonzero, as in statutoryRateHint.
std::string statutoryRateToolTip(const StatutoryRate &rate) {
    const bool discount = rate.rule == ReferenceDayRule::DoubleDiscountOnFirstDay;
    std::string text;
    text += "Zákonná sazba úroku z prodlení: " + hundredthsText(rate.rate, ',', false) + " % ročně";
    text += "\nPrvní den prodlení: " + czechDateText(rate.firstDayOfDelay);
    text += "\nRozhodný den: " + czechDateText(rate.referenceDay) + " (" +
            std::string(ruleText(rate.rule)) + ")";
    text += std::string(discount ? "\nDiskontní" : "\nRepo") +
            " sazba ČNB k rozhodnému dni: " + hundredthsText(rate.repoRate, ',', false) +
            " % (platná od " + czechDateText(rate.repoValidFrom) + ")";
    if (discount) text += "\nSazba je dvojnásobkem diskontní sazby.";
    if (!discount || rate.points != 0) {
        text += "\nPřipočteno: " + hundredthsText(rate.points, ',', true) + " p. b.";
    }
    text += "\nPředpis: " + rate.decree;
    return text;
}

// One-sentence reason; `tableLimit` is the complete-up-to day when the reference day lies after
// the table, and the first row's day when it lies before it.
std::string rateUnknownReason(const RateUnknown &unknown) {
    const std::string began = "prodlení začalo " + czechDateText(unknown.firstDayOfDelay);
    const std::string_view which = unknown.discount ? "diskontní" : "repo";
    switch (unknown.reason) {
        case RateUnknownReason::InvalidDueDate: return "datum splatnosti není platné datum";
        case RateUnknownReason::DelayBeforeJuly1994:
            return began +
                   ", tedy před 15. 7. 1994, a pro tak staré prodlení program zákonnou "
                   "sazbu neurčuje";
        case RateUnknownReason::NoRegime:
            // A rule the program does not know yet, such as one in force since 2026: the user
            // gets on with a contractual rate, or adds the rule once its wording is known.
            return began +
                   " a pravidlo pro prodlení, které začalo tohoto dne, v tabulce sazeb "
                   "není; zadejte sazbu jako smluvní, nebo pravidlo doplňte do své tabulky sazeb "
                   "(nápověda, kapitola „Doplnění pravidla“)";
        case RateUnknownReason::ReferenceDayAfterTable:
            return began + " a sazba se řídí " + std::string(which) + " sazbou ČNB ke dni " +
                   czechDateText(unknown.referenceDay) + ", tabulka sazeb je však úplná jen do " +
                   czechDateText(unknown.tableLimit);
        case RateUnknownReason::ReferenceDayBeforeTable:
            return began + " a sazba se řídí " + std::string(which) + " sazbou ČNB ke dni " +
                   czechDateText(unknown.referenceDay) + ", tabulka sazeb ji však začíná až dnem " +
                   czechDateText(unknown.tableLimit);
    }
    return {};
}

std::vector<std::string> halfYearRateMessageLines(const StatutoryRate &rate) {
    return {
        "Prodlení začalo " + czechDateText(rate.firstDayOfDelay) +
            ". Pro takové prodlení se zákonná sazba měnila s každým kalendářním pololetím, "
            "které prodlení trvalo: repo sazba ČNB platná první den pololetí + " +
            hundredthsText(rate.points, ',', true) + " p. b. (" + rate.decree + ").",
        "V prvním pololetí prodlení činila " + hundredthsText(rate.rate, ',', false) +
            " % ročně; jedna sazba hlavního okna celé prodlení nevystihne.",
        "Úrok s měnící se sazbou spočítá účet dlužníka (korvato --statement soubor.korvato).",
    };
}

// A heading line, then lines for the case; only a reference day after the table points the user to
// adding a newer rate to their own file.
std::vector<std::string> rateUnknownMessageLines(const RateUnknown &unknown,
                                                 std::string_view userFilePath) {
    std::vector<std::string> lines{"Zákonnou sazbu úroku z prodlení program neurčí."};
    const std::string began = "Prodlení začalo " + czechDateText(unknown.firstDayOfDelay);
    const std::string_view which = unknown.discount ? "diskontní" : "repo";
    auto addTo = [&](std::string_view what) {
        return std::string(what) + " můžete doplnit do souboru " + std::string(userFilePath) +
               " (viz nápověda, kapitola „Zákonná sazba“).";
    };
    switch (unknown.reason) {
        case RateUnknownReason::InvalidDueDate:
            lines.push_back("Datum splatnosti není platné datum.");
            break;
        case RateUnknownReason::DelayBeforeJuly1994:
            lines.push_back(began + ", tedy před 15. 7. 1994.");
            lines.push_back(
                "Pro tak staré prodlení program zákonnou sazbu neurčuje; sazbu zadejte ručně.");
            break;
        case RateUnknownReason::NoRegime:
            lines.push_back(began +
                            ". Pravidlo pro prodlení, které začalo tohoto dne, "
                            "v tabulce sazeb není.");
            lines.push_back(
                "Sazbu zadejte ručně jako smluvní, nebo pravidlo doplňte do souboru " +
                std::string(userFilePath) +
                ", jakmile znáte jeho znění (viz nápověda, kapitola „Doplnění pravidla“).");
            break;
        case RateUnknownReason::ReferenceDayAfterTable:
            lines.push_back(began + "; sazba se řídí " + std::string(which) +
                            " sazbou ČNB ke dni " + czechDateText(unknown.referenceDay) + ".");
            lines.push_back("Tato " + std::string(which) +
                            " sazba v tabulce sazeb není: tabulka je úplná jen do " +
                            czechDateText(unknown.tableLimit) + ".");
            lines.push_back(
                addTo(unknown.discount ? "Novější diskontní sazbu" : "Novější repo sazbu"));
            break;
        case RateUnknownReason::ReferenceDayBeforeTable:
            lines.push_back(began + "; sazba se řídí " + std::string(which) +
                            " sazbou ČNB ke dni " + czechDateText(unknown.referenceDay) + ".");
            lines.push_back("Tato " + std::string(which) +
                            " sazba v tabulce sazeb není: tabulka začíná až dnem " +
                            czechDateText(unknown.tableLimit) + ".");
            break;
    }
    return lines;
}

namespace {

std::string placeText(std::string_view path, const RateFileError &error) {
    std::string place(path);
    if (error.line > 0) place += ", řádek " + std::to_string(error.line);
    return place + ": " + error.what + ".";
}

}  // namespace

std::vector<std::string> userRateFileMessageLines(std::string_view path,
                                                  const RateFileError &error) {
    return {
        "Váš soubor se zákonnými sazbami obsahuje chybu:",
        placeText(path, error),
        "Dokud jej neopravíte, program používá jen tabulku sazeb, kterou obsahuje sám.",
    };
}

// Without an error the file is reported as not found.
std::vector<std::string> shippedRateFileMessageLines(std::string_view path,
                                                     const std::optional<RateFileError> &error) {
    return {
        "Zákonnou sazbu úroku z prodlení program neurčí: jeho tabulku sazeb nelze použít.",
        error ? placeText(path, *error) : std::string(path) + ": soubor nebyl nalezen.",
        "Program Korvato je zřejmě nainstalován neúplně.",
    };
}

}  // namespace korvato
