/*
 * Lays the overview's table out as lines of text on fixed character columns and prints them page
 * by page to a platform text document. bodyLines turns each chosen row into a Line of column and
 * text pairs, then appends the totals and the aging figures. printOverview splits those lines into
 * pages, repeats a six-line heading on each, and printLine tabs to each column in turn. Every
 * document call is checked, and the first failure ends printing with false.
 */
#include "overviewwindow/overviewprint.h"

#include <QList>
#include <QStringList>
#include <algorithm>

#include "accountwindow/cells.h"
#include "overviewwindow/debtorsmodel.h"
#include "platform/printer.h"
#include "platform/qtext.h"

using namespace Qt::StringLiterals;

namespace overviewwindow {

namespace {

namespace ov = korvato::overview;

// The table's columns on the page, the file's name left out: where each begins, in the font's
// average character widths (an A4 page in 7 points holds some 140 of them), and the widest
// text it takes. A longer text is cut with an ellipsis.
struct PageColumn {
    // Read through the model's display data, so the page shows the same texts as the table; `at`
    // and `width` count average character widths.
    int model;  // DebtorsModel's column
    int at;
    int width;
    const char16_t *caption;
};
// clang-format off
constexpr PageColumn kColumns[] = {
    {DebtorsModel::kDebtor,      1,   28, u"Dlužník"},
    {DebtorsModel::kIco,         30,  9,  u"IČO"},
    {DebtorsModel::kUnpaid,      40,  5,  u"Fakt."},
    {DebtorsModel::kOldestDue,   46,  11, u"Splatnost"},
    {DebtorsModel::kDaysPast,    58,  6,  u"Dní po"},
    {DebtorsModel::kPrincipal,   65,  13, u"Jistina"},
    {DebtorsModel::kInterest,    79,  13, u"Úrok"},
    {DebtorsModel::kCosts,       93,  12, u"Náklady"},
    {DebtorsModel::kTotal,       106, 13, u"Celkem"},
    {DebtorsModel::kLastPayment, 120, 11, u"Posl. úhrada"},
};
// clang-format on
constexpr int kReasonAt = 30;  // a file that cannot be used: its reason, from the IČO on
// The reason runs from character 30 to 130, inside the some 140 an A4 line holds.
constexpr int kReasonWidth = 100;
constexpr int kHeaderLines = 6;  // title, folder, "Ke dni", the legend, a blank, the columns
// Used when the document reports no more lines per page than the heading takes; each page then
// still has room for 74 body lines.
constexpr int kFallbackPageLines = 80;

// A line of the page: the texts and the columns they begin at.
using Line = QList<std::pair<int, QString>>;

// Keeps the result at most `width` characters. A 30-character name in the debtor's width of 28
// becomes its first 27 characters and the ellipsis.
QString cut(const QString &text, int width) {
    return text.size() <= width ? text : text.left(width - 1) + u'…';
}

// Rows are taken in the order given, which is the table's. After them come a blank line, the
// totals of just these rows under Jistina, Úrok, Náklady and Celkem, another blank, and one line
// per age band with its amount at column 20.
QList<Line> bodyLines(const DebtorsModel &model, std::span<const std::size_t> rows) {
    const ov::Overview &overview = *model.overview();
    QList<Line> lines;
    for (const std::size_t row : rows) {
        const ov::Row &debtor = overview.rows[row];
        // An unusable file has no figures: its name goes in the debtor's column, and its problem
        // text starts at the IČO column.
        if (!debtor.ok()) {
            lines.append(
                {{kColumns[0].at, cut(platform::toQString(debtor.file), kColumns[0].width)},
                 {kReasonAt, cut(u"Soubor nelze použít: "_s + platform::toQString(*debtor.problem),
                                 kReasonWidth)}});
            continue;
        }
        Line line;
        for (const PageColumn &column : kColumns) {
            QString text = model.index(int(row), column.model).data().toString();
            // An account without the debtor's name is known by its file.
            if (column.model == DebtorsModel::kDebtor && text.isEmpty()) {
                text = platform::toQString(debtor.file);
            }
            // An empty text adds no pair, so its column simply stays blank on the page.
            if (!text.isEmpty()) line.append({column.at, cut(text, column.width)});
        }
        lines.append(line);
    }
    // Summed over the same rows, so the totals match what was printed when the table is filtered.
    const ov::Sums sums = ov::sumsOf(overview, rows);
    const korvato::account::Totals &totals = sums.remaining;
    lines.append(Line{});
    lines.append({{kColumns[0].at, u"Celkem (dlužníků: %1)"_s.arg(sums.rows)},
                  {kColumns[5].at, accountwindow::formatMoney(totals.principal)},
                  {kColumns[6].at, accountwindow::formatMoney(totals.interest)},
                  {kColumns[7].at, accountwindow::formatMoney(totals.costs)},
                  {kColumns[8].at, accountwindow::formatMoney(totals.total)}});
    lines.append(Line{});
    lines.append({{1, u"Neuhrazená jistina podle dní po splatnosti"_s}});
    for (std::size_t band = 0; band < ov::kAgeBandCount; ++band) {
        const auto which = static_cast<ov::AgeBand>(band);
        lines.append({{3, platform::toQString(ov::ageBandText(which))},
                      {20, accountwindow::moneyText(sums.aging[which])}});
    }
    return lines;
}

// Stops at the first failed call; the line is ended only when every text on it printed.
bool printLine(platform::TextDocument &document, const Line &line) {
    for (const auto &[at, text] : line) {
        if (!document.tab(at) || !document.print(text)) return false;
    }
    return document.lineEnd();
}

}  // namespace

bool printOverview(platform::TextDocument &document, const DebtorsModel &model,
                   std::span<const std::size_t> rows, const OverviewHeading &heading) {
    // Without a computed overview nothing is written to the document.
    if (!model.overview()) return false;
    if (!document.setFontName(u"Arial"_s) || !document.setFontSize(7)) return false;
    const QList<Line> lines = bodyLines(model, rows);
    // Example: a page of 80 lines leaves 74 for the body, and 150 body lines then make (150 + 73)
    // / 74 = 3 pages.
    int pageLines = document.linesPerPage();
    if (pageLines <= kHeaderLines) pageLines = kFallbackPageLines;
    const int perPage = pageLines - kHeaderLines;
    const int pages = std::max<int>(1, int((lines.size() + perPage - 1) / perPage));
    Line header;
    for (const PageColumn &column : kColumns) {
        header.append({column.at, QString::fromUtf16(column.caption)});
    }
    // With a filter, the heading names the text the debtors were filtered by.
    QString asOf = u"Ke dni "_s + accountwindow::formatDate(model.overview()->asOf);
    if (!heading.filter.isEmpty()) asOf += u", jen dlužníci s textem „%1“"_s.arg(heading.filter);

    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !document.newPage()) return false;
        // These lines, with the blank from lineEnd and the underlined captions, are the six
        // kHeaderLines taken from each page.
        const bool ok =
            printLine(document, {{1, kOverviewDocumentName},
                                 {kColumns[8].at, u"strana %1 z %2"_s.arg(page + 1).arg(pages)}}) &&
            printLine(document, {{1, u"Složka: "_s + heading.folder}}) &&
            printLine(document, {{1, asOf}}) &&
            printLine(document, {{1,
                                  u"Fakt. = neuhrazené faktury, Splatnost = nejstarší z nich, "
                                  u"Dní po = dní po ní; částky v Kč"_s}}) &&
            document.lineEnd() && document.setUnderline(true) && printLine(document, header) &&
            document.setUnderline(false);
        if (!ok) return false;
        // Page p prints body lines from p times perPage up to the next page's first; the last page
        // stops at the end of the list.
        const qsizetype first = qsizetype(page) * perPage;
        for (qsizetype i = first; i < std::min<qsizetype>(lines.size(), first + perPage); ++i) {
            if (!printLine(document, lines[i])) return false;
        }
    }
    // Reached only when every page printed whole.
    return document.endDocument();
}

}  // namespace overviewwindow
