/*
 * Reads ČNB rate history files and merges them into the user's rate file. readCnbRateFile turns
 * one file into rows. The file starts with a header naming the repo or the discount rate, followed
 * by "RRRRMMDD|rate" lines; each line is checked for its form, for a real day no later than today
 * and for a rate from 0 to 100 %. The rows are then sorted by day, and a repeated day is refused.
 * mergeCnbRates compares each history with the rate table's rows of the same kind. From the repo
 * history it appends to the user's file the changes that come after the table's complete-up-to
 * day, together with an "uplne-do" line, and it reads the result back as a check. Rates travel as
 * hundredths of a percent, and cnbUpdateSummaryLines puts the outcome into words.
 */
#include "core/law/cnbrates.h"

#include <algorithm>
#include <map>
#include <tuple>
#include "core/calc/datetext.h"

namespace korvato {

namespace {

using namespace std::chrono;

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr int kMinYear = 1900;
// Rates are in hundredths of a percent, so 10000 is 100 %.
constexpr int kMaxRate = 100 * 100;

// Only blank and tab are trimmed; the caller removes a line's '\r' before it trims the line.
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A piece of the file quoted in a message. The file may hold any bytes, and the message must
// stay text: only printable ASCII is quoted as it is.
std::string quoted(std::string_view field) {
    constexpr std::size_t kMaxQuoted = 40;
    std::string out = "„";
    for (std::size_t i = 0; i < field.size() && i < kMaxQuoted; ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    if (field.size() > kMaxQuoted) out += "…";
    return out + "“";
}

std::string twoDigits(unsigned value) {
    // Only the last two decimal digits are written: 5 gives "05" and 350 gives "50". The extra %
    // 10 keeps a larger value from writing a character that is not a digit.
    return std::string{static_cast<char>('0' + value / 10 % 10),
                       static_cast<char>('0' + value % 10)};
}

// "3.50", as the table file writes rates.
std::string fileRateText(int hundredths) {
    // 350 gives "3.50". The rates written come from parsed rows, which parseRate keeps between 0
    // and 10000.
    return std::to_string(hundredths / 100) + "." +
           twoDigits(static_cast<unsigned>(hundredths % 100));
}

std::optional<Date> parseDate(std::string_view field, Date today, std::string &error) {
    // Exactly eight digits are required, so a field holding '-' or one digit too few is refused
    // before any number is read.
    if (field.size() != 8 || !std::all_of(field.begin(), field.end(), isDigit)) {
        error = "den platnosti " + quoted(field) + " není datum ve tvaru RRRRMMDD";
        return std::nullopt;
    }
    auto number = [&](std::size_t from, std::size_t count) {
        int value = 0;
        // The digits were checked above, and a four-digit field reaches at most 9999, so the value
        // cannot overflow an int.
        for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (field[i] - '0');
        return value;
    };
    const int y = number(0, 4);
    const Date date{year{y}, month{static_cast<unsigned>(number(4, 2))},
                    day{static_cast<unsigned>(number(6, 2))}};
    // date.ok() rejects a 13th month or a 31st day in a 30-day month; years before 1900 are
    // refused separately.
    if (y < kMinYear || !date.ok()) {
        error = "den platnosti " + quoted(field) + " v kalendáři není";
        return std::nullopt;
    }
    // A rate valid only from tomorrow is refused rather than stored, and the message asks the user
    // to repeat the update on that day.
    if (date > today) {
        error = "den platnosti " + cnbDateText(date) + " leží v budoucnosti (dnes je " +
                cnbDateText(today) +
                "); zkontrolujte datum v počítači, a vyhlásila-li ČNB sazbu platnou až od "
                "zítřka, opakujte aktualizaci v den její platnosti";
        return std::nullopt;
    }
    return date;
}

// "r,rr": a sign is read only so that a negative rate is reported as one.
std::optional<int> parseRate(std::string_view field, std::string &error) {
    // The '-' is stripped before readHundredths. "-0,25" therefore reads as 25, turns into -25 and
    // is refused by the range check below, with a message about the range instead of one about the
    // number's form.
    const bool negative = !field.empty() && field.front() == '-';
    const std::optional<long long> read = readHundredths(negative ? field.substr(1) : field);
    if (!read) {
        error = "sazba " + quoted(field) +
                " není číslo s desetinnou čárkou a nejvýše dvěma desetinnými místy";
        return std::nullopt;
    }
    const long long value = negative ? -*read : *read;
    if (value < 0 || value > kMaxRate) {
        error = "sazba " + quoted(field) + " % leží mimo rozsah 0 až 100 %";
        return std::nullopt;
    }
    return static_cast<int>(value);
}

CnbRateFileResult fail(int line, std::string what) {
    return CnbRateFileResult{std::nullopt, RateFileError{line, std::move(what)}};
}

}  // namespace

std::string cnbKindText(CnbRateKind kind) {
    return kind == CnbRateKind::Repo ? "repo sazba" : "diskontní sazba";
}

std::string cnbDateText(Date date) {
    return std::to_string(static_cast<unsigned>(date.day())) + ". " +
           std::to_string(static_cast<unsigned>(date.month())) + ". " +
           std::to_string(static_cast<int>(date.year()));
}

std::string cnbRateText(int hundredths) {
    return std::to_string(hundredths / 100) + "," +
           twoDigits(static_cast<unsigned>(hundredths % 100)) + " %";
}

CnbRateFileResult readCnbRateFile(std::string_view bytes, Date today) {
    // The size is checked before any line is scanned.
    if (bytes.size() > kMaxCnbFileBytes) {
        return fail(0, "soubor je větší než " + std::to_string(kMaxCnbFileBytes / 1024) +
                           " kB; historie sazeb ČNB má jen několik set krátkých řádků");
    }
    // A UTF-8 byte order mark written by some editors is removed, so that the header comparison
    // sees the text itself.
    if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());

    CnbRateFile file;
    bool headerRead = false;
    int number = 0;
    while (!bytes.empty()) {
        // Every line, blank ones included, is counted, so messages point at the line as the user
        // sees it in the file.
        ++number;
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // A last line without '\n' takes the rest of the bytes, so a file with no final line break
        // still has its last row read.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The length is checked on the untrimmed line, so leading blanks count toward the limit.
        if (line.size() > kMaxCnbLineBytes) {
            return fail(number,
                        "řádek je delší než " + std::to_string(kMaxCnbLineBytes) + " bajtů");
        }
        line = trim(line);
        // The first line must be the header, even when it is blank; a file that opens with an
        // empty line is refused.
        if (!headerRead) {
            if (line == kCnbRepoHeader) {
                file.kind = CnbRateKind::Repo;
            } else if (line == kCnbDiscountHeader) {
                file.kind = CnbRateKind::Discount;
            } else {
                return fail(number, "první řádek " + quoted(line) +
                                        " není záhlaví historie sazeb ČNB (" +
                                        std::string(kCnbRepoHeader) + " nebo " +
                                        std::string(kCnbDiscountHeader) + ")");
            }
            headerRead = true;
            continue;
        }
        if (line.empty()) continue;
        const std::size_t bar = line.find('|');
        // Exactly one '|' is allowed: none, or a second one, gives the same message about the
        // line's form.
        if (bar == std::string_view::npos || line.find('|', bar + 1) != std::string_view::npos) {
            return fail(number, "řádek " + quoted(line) +
                                    " nemá tvar RRRRMMDD|sazba (den platnosti, svislá čára, "
                                    "sazba)");
        }
        std::string error;
        // One error string serves both parsers; each sets it only when it fails.
        const auto date = parseDate(trim(line.substr(0, bar)), today, error);
        if (!date) return fail(number, std::move(error));
        const auto rate = parseRate(trim(line.substr(bar + 1)), error);
        if (!rate) return fail(number, std::move(error));
        file.rows.push_back(CnbRateRow{*date, *rate, number});
    }
    if (!headerRead) return fail(1, "soubor je prázdný, chybí záhlaví historie sazeb ČNB");

    auto &rows = file.rows;
    std::sort(rows.begin(), rows.end(), [](const CnbRateRow &a, const CnbRateRow &b) {
        return std::tie(a.validFrom, a.line) < std::tie(b.validFrom, b.line);
    });
    // After the sort, rows with the same day are neighbours, so checking each pair of neighbours
    // finds every repeated day.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].validFrom == rows[i - 1].validFrom) {
            const auto [earlier, later] = std::minmax(rows[i - 1].line, rows[i].line);
            return fail(later, "den " + cnbDateText(rows[i].validFrom) + " už je uveden na řádku " +
                                   std::to_string(earlier));
        }
    }
    return CnbRateFileResult{std::move(file), std::nullopt};
}

namespace {

struct KnownRow {
    Date validFrom;
    int rate = 0;
};

// The history's line in force on `day`: the last one from that day or before; 0 when none.
int lineInForce(const std::vector<CnbRateRow> &rows, Date day) {
    // The rows are sorted by day, so the loop can stop at the first row after `day`. A day before
    // every row gives 0.
    int line = 0;
    for (const CnbRateRow &row : rows) {
        if (row.validFrom > day) break;
        line = row.line;
    }
    return line;
}

// Compares a history with the table's rows of its kind from the table's first row up to
// `knownUpTo`, the last day the table is sure of. The first disagreement by date is reported.
std::optional<CnbMergeError> compare(const CnbRateFile &history, const std::vector<KnownRow> &known,
                                     Date knownUpTo) {
    // A table with no rows of this kind has nothing to compare, and the history is accepted.
    if (known.empty()) return std::nullopt;
    const std::string kind = cnbKindText(history.kind);
    // The history's last change is older than the table's last change, so the history is cut
    // short. Its line is 0 when it has no rows at all.
    if (history.rows.empty() || history.rows.back().validFrom < known.back().validFrom) {
        std::string what = "historie ČNB (" + kind + ") ";
        what += history.rows.empty()
                    ? std::string("neobsahuje žádnou změnu")
                    : "končí změnou od " + cnbDateText(history.rows.back().validFrom);
        what += ", tabulka sazeb ale zná změnu od " + cnbDateText(known.back().validFrom) +
                "; soubor je zřejmě neúplný (přenos byl přerušen)";
        return CnbMergeError{CnbMergeProblem::CutShort, history.kind,
                             history.rows.empty() ? 0 : history.rows.back().line, what};
    }
    const Date first = known.front().validFrom;
    // The history must reach back to the table's first change, or the table's oldest rows could
    // not be checked.
    if (history.rows.front().validFrom > first) {
        return CnbMergeError{CnbMergeProblem::StartsLate, history.kind, history.rows.front().line,
                             "historie ČNB (" + kind + ") začíná až změnou od " +
                                 cnbDateText(history.rows.front().validFrom) +
                                 ", tabulka sazeb ale začíná změnou od " + cnbDateText(first) +
                                 "; soubor nesahá dost daleko do minulosti"};
    }
    // The map joins both sides by day in date order, so the first disagreement found is the
    // earliest one. A day that has only one side set is a change the other side lacks. History
    // rows before the table's first row and rows of either side after knownUpTo are left out.
    std::map<Date, std::pair<const CnbRateRow *, const KnownRow *>> days;
    for (const CnbRateRow &row : history.rows) {
        if (row.validFrom >= first && row.validFrom <= knownUpTo) days[row.validFrom].first = &row;
    }
    for (const KnownRow &row : known) {
        if (row.validFrom <= knownUpTo) days[row.validFrom].second = &row;
    }
    for (const auto &[day, pair] : days) {
        const auto [file, table] = pair;
        // A day passes only when both sides have it with the same rate.
        if (file && table && file->rate == table->rate) continue;
        std::string what;
        int line = 0;
        if (file && table) {
            line = file->line;
            what = kind + " od " + cnbDateText(day) + " je podle ČNB " + cnbRateText(file->rate) +
                   ", tabulka sazeb uvádí " + cnbRateText(table->rate);
        } else if (file) {
            line = file->line;
            what = "ČNB uvádí změnu (" + kind + ") od " + cnbDateText(day) + " na " +
                   cnbRateText(file->rate) +
                   ", tabulka sazeb podle ní k tomu dni žádnou změnu nemá";
        } else {
            // A change that only the table has has no line of its own in the file, so the
            // history's line in force on that day is reported instead.
            line = lineInForce(history.rows, day);
            what = "tabulka sazeb uvádí změnu (" + kind + ") od " + cnbDateText(day) + " na " +
                   cnbRateText(table->rate) + ", historie ČNB k tomu dni žádnou změnu nemá";
        }
        return CnbMergeError{CnbMergeProblem::Contradiction, history.kind, line, what};
    }
    return std::nullopt;
}

// The index of the user's "uplne-do" line, if the file has one.
std::optional<std::size_t> completeUpToLine(const std::vector<std::string_view> &lines) {
    // The first line that, with its '\r', its '#' comment and its blanks removed, starts with
    // "uplne-do" as a whole word is the one taken; "uplne-dox" does not match.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trim(line.substr(0, line.find('#')));
        if (line.substr(0, 8) == "uplne-do" && (line.size() == 8 || isBlank(line[8]))) return i;
    }
    return std::nullopt;
}

// Controls in the note become blanks, so that a line break in the note cannot start a line outside
// its '#' comment.
std::string oneLine(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7F) ? ' ' : c;
    }
    return out;
}

}  // namespace

CnbUpdateResult mergeCnbRates(const RateTable &table, std::string_view userFileText,
                              const std::vector<CnbRateFile> &histories, Date completeUpTo,
                              std::string_view note) {
    auto failWith = [](CnbMergeError error) {
        return CnbUpdateResult{std::nullopt, std::move(error)};
    };
    CnbUpdate update;
    update.completeUpTo = completeUpTo;
    // There is one slot per kind, 0 for repo and 1 for discount, so a second history of the same
    // kind is refused.
    bool seen[2] = {false, false};
    for (const CnbRateFile &history : histories) {
        bool &kindSeen = seen[history.kind == CnbRateKind::Repo ? 0 : 1];
        if (kindSeen) {
            return failWith({CnbMergeProblem::Contradiction, history.kind, 0,
                             "historie ČNB (" + cnbKindText(history.kind) + ") je zadána dvakrát"});
        }
        kindSeen = true;
        // A history with a change after the day it is said to be complete up to contradicts that
        // day.
        if (!history.rows.empty() && history.rows.back().validFrom > completeUpTo) {
            return failWith({CnbMergeProblem::CompleteUpToTooEarly, history.kind,
                             history.rows.back().line,
                             "historie ČNB (" + cnbKindText(history.kind) + ") obsahuje změnu od " +
                                 cnbDateText(history.rows.back().validFrom) + ", tedy po dni " +
                                 cnbDateText(completeUpTo) + ", do kterého má být úplná"});
        }
        if (history.kind == CnbRateKind::Repo) {
            std::vector<KnownRow> known;
            for (const RepoRate &rate : table.repoRates)
                known.push_back({rate.validFrom, rate.rate});
            // Without a "complete up to" day the table is sure of its rows only.
            const Date knownUpTo =
                table.completeUpTo.value_or(known.empty() ? Date{} : known.back().validFrom);
            if (auto error = compare(history, known, knownUpTo)) return failWith(*error);
            for (const CnbRateRow &row : history.rows) {
                // Only changes after the table's complete-up-to day are added. Without that day,
                // every row of the history is added.
                if (!table.completeUpTo || row.validFrom > *table.completeUpTo) {
                    update.newRepoRates.push_back(RepoRate{row.validFrom, row.rate, row.line});
                }
            }
        } else {
            std::vector<KnownRow> known;
            for (const DiscountRate &rate : table.discountRates) {
                known.push_back({rate.validFrom, rate.rate});
            }
            // The discount history is only compared with the table; none of its rows is added to
            // the update.
            const Date knownUpTo = known.empty() ? Date{} : known.back().validFrom;
            if (auto error = compare(history, known, knownUpTo)) return failWith(*error);
        }
    }
    // The table is never shortened: a file saved earlier than the table's day adds nothing.
    // Only the repo history can tell that no repo change came before a day.
    update.completeUpToMoved =
        seen[0] && (!table.completeUpTo || completeUpTo > *table.completeUpTo);
    if (!update.completeUpToMoved) update.completeUpTo = *table.completeUpTo;
    // When nothing is new, the user's text is returned unchanged, with no note added.
    if (update.nothingNew()) {
        update.userFileText = std::string(userFileText);
        return CnbUpdateResult{std::move(update), std::nullopt};
    }

    // The text is split at '\n' only, so each line keeps its '\r'. A final '\n' leaves no empty
    // last line.
    std::vector<std::string_view> lines;
    for (std::string_view rest = userFileText; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    const std::string completeLine = "uplne-do " + isoDateText(update.completeUpTo);
    const auto existing = completeUpToLine(lines);
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An existing "uplne-do" line is replaced where it stands, and its '\r' is kept so the
        // file's line ends stay as they were.
        if (existing && i == *existing) {
            text += completeLine;
            if (!lines[i].empty() && lines[i].back() == '\r') text += '\r';
        } else {
            text += lines[i];
        }
        text += '\n';
    }
    // A blank line separates the old text from the note. An empty user file gets no blank line
    // before the note.
    if (!text.empty()) text += '\n';
    text += "# " + oneLine(note) + "\n";
    // When the file had no "uplne-do" line, one is written after the note.
    if (!existing) text += completeLine + "\n";
    for (const RepoRate &rate : update.newRepoRates) {
        text += "repo " + isoDateText(rate.validFrom) + " " + fileRateText(rate.rate) + "\n";
    }
    // What is written must read back as the table it is meant to be.
    const RateTableResult check = readRateTable(text, RateFileKind::User);
    if (!check.ok()) {
        return failWith({CnbMergeProblem::UserFileInvalid, CnbRateKind::Repo, 0,
                         "váš soubor se sazbami by s novými řádky nebyl platný (řádek " +
                             std::to_string(check.error->line) + ": " + check.error->what + ")"});
    }
    update.userFileText = std::move(text);
    return CnbUpdateResult{std::move(update), std::nullopt};
}

std::vector<std::string> cnbUpdateSummaryLines(const CnbUpdate &update) {
    // When nothing is new, the summary is one sentence naming the complete-up-to day.
    if (update.nothingNew()) {
        return {
            "Nic nového: tabulka sazeb už obsahuje všechny změny repo sazby ČNB a je úplná "
            "do " +
            cnbDateText(update.completeUpTo) + "."};
    }
    std::vector<std::string> lines;
    // This is the case where the day moved but the repo rate did not change.
    if (update.newRepoRates.empty()) {
        lines.push_back("Repo sazba ČNB se od posledního doplnění nezměnila.");
    } else {
        lines.push_back("Nové změny repo sazby ČNB:");
        for (const RepoRate &rate : update.newRepoRates) {
            lines.push_back("od " + cnbDateText(rate.validFrom) + ": " + cnbRateText(rate.rate));
        }
    }
    lines.push_back("Tabulka sazeb je nyní úplná do " + cnbDateText(update.completeUpTo) + ".");
    return lines;
}

}  // namespace korvato
