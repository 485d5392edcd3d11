/*
 * Lays out an account and its computed statement as column-aligned text on a
 * platform::TextDocument, and sends any window's document to the default printer, a PDF file or
 * the print preview. bodyRows flattens the invoices, each followed by its periods, and then the
 * totals into rows of up to eight cells. printAccount splits those rows into pages and repeats the
 * title, parties, date and column header on each page. printRow places each cell at its column's
 * tab stop. The three output functions take one OutgoingDocument whose render callback does the
 * drawing, and they report a failure in a warning over its window.
 */
#include "accountwindow/accountprint.h"

#include <QDir>
#include <QList>
#include <QStringList>
#include <algorithm>

#include "accountwindow/cells.h"
#include "accountwindow/statementmodel.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/printer.h"
#include "platform/printpreview.h"
#include "platform/qtext.h"

namespace accountwindow {

namespace {

namespace ka = korvato::account;

// Where each column begins, in the font's average character widths: an A4 page in 8 points
// holds some 125 of them.
// clang-format off
constexpr int kColumnAt[] = {1, 28, 34, 48, 70, 82, 96, 110};
// One caption per column, in the order of kColumnAt; printRow indexes both arrays with the same
// column number, so each must keep kColumns entries.
const char *const kHeader[] = {"Faktura / období", "Dní", "Jistina", "Sazba", "Úrok",
                               "Jistina zbývá", "Úrok zbývá", "Náklady zbývá"};
// clang-format on
constexpr int kColumns = 8;
constexpr int kHeaderLines = 6;  // title, creditor, debtor, "Ke dni", a blank, the columns
// Used when the document reports no more lines per page than the header takes, so every page still
// has room for rows.
constexpr int kFallbackPageLines = 70;

using Row = QStringList;

// Gives the role, then the party's non-empty name, address, IČO and bank account joined with
// commas; a party with nothing filled in prints as the role alone.
QString party(const char *role, const ka::Party &party) {
    QStringList parts;
    for (const std::string *text : {&party.name, &party.address}) {
        if (!text->empty()) parts.append(platform::toQString(*text));
    }
    if (!party.ico.empty()) parts.append(QStringLiteral("IČO ") + platform::toQString(party.ico));
    if (!party.bankAccount.empty()) {
        parts.append(QStringLiteral("účet ") + platform::toQString(party.bankAccount));
    }
    return QString::fromUtf8(role) + parts.join(QStringLiteral(", "));
}

// statement.invoices is read at the same index as account.invoices, so the statement must hold one
// entry per invoice, in the same order. An invoice row leaves the day and rate cells empty and
// shows costs only when they were claimed; its indented periods follow it.
QList<Row> bodyRows(const ka::Account &account, const ka::Statement &statement) {
    QList<Row> rows;
    for (std::size_t i = 0; i < account.invoices.size(); ++i) {
        const ka::Invoice &invoice = account.invoices[i];
        const ka::InvoiceStatement &s = statement.invoices[i];
        rows.append({platform::toQString(invoice.number),
                     {},
                     formatMoney(invoice.amount),
                     {},
                     formatMoney(s.interestAccrued),
                     formatMoney(s.principalRemaining),
                     formatMoney(s.interestRemaining),
                     s.costsClaimed ? formatMoney(s.costsRemaining) : QString()});
        for (const ka::Period &period : statement.periodsOf(i)) {
            rows.append({QStringLiteral("  ") + formatDate(period.from) + QStringLiteral(" – ") +
                             formatDate(period.to),
                         QString::number(period.days),
                         formatMoney(period.principal),
                         StatementModel::rateText(period.rate),
                         formatMoney(period.interest),
                         {},
                         {},
                         {}});
        }
    }
    // An empty row prints as a bare line end: a blank line between the table and the totals, whose
    // amounts sit in the third column.
    rows.append(Row{});
    const QString kc = QStringLiteral(" Kč");
    rows.append(
        {QStringLiteral("Jistina zbývá"), {}, formatMoney(statement.totals.principal) + kc});
    rows.append({QStringLiteral("Úrok zbývá"), {}, formatMoney(statement.totals.interest) + kc});
    rows.append({QStringLiteral("Náklady zbývají"), {}, formatMoney(statement.totals.costs) + kc});
    rows.append({QStringLiteral("Celkem k úhradě"), {}, formatMoney(statement.totals.total) + kc});
    rows.append({QStringLiteral("Přeplatek"), {}, formatMoney(statement.overpayment) + kc});
    return rows;
}

bool printRow(platform::TextDocument &document, const Row &row) {
    // Cells past kColumns are ignored. An empty cell gets no tab, so the next filled cell still
    // lands on its own column's stop.
    for (int column = 0; column < std::min<int>(kColumns, static_cast<int>(row.size())); ++column) {
        if (row[column].isEmpty()) continue;
        if (!document.tab(kColumnAt[column]) || !document.print(row[column])) return false;
    }
    return document.lineEnd();
}

}  // namespace

bool printAccount(platform::TextDocument &document, const ka::Account &account,
                  const ka::Statement &statement) {
    if (!document.setFontName(QStringLiteral("Arial")) || !document.setFontSize(8)) return false;
    const QList<Row> rows = bodyRows(account, statement);
    int pageLines = document.linesPerPage();
    // A count this small would make perPage zero or negative and break the division below.
    if (pageLines <= kHeaderLines) pageLines = kFallbackPageLines;
    const int perPage = pageLines - kHeaderLines;
    // Rounds up: with 70 lines a page holds 64 rows, so 130 rows take (130 + 63) / 64 = 3 pages.
    // bodyRows always adds the totals, so there is at least one row.
    const int pages = std::max<int>(1, static_cast<int>((rows.size() + perPage - 1) / perPage));
    Row header;
    for (const char *caption : kHeader) header.append(QString::fromUtf8(caption));

    for (int page = 0; page < pages; ++page) {
        // The first page is already open; only later pages begin with a page break.
        if (page > 0 && !document.newPage()) return false;
        // The header block is printed again on every page, and the && chain stops at the first
        // call that fails. Underlining is switched off after the captions so that the body rows
        // print plain.
        const bool ok =
            document.tab(1) && document.print(kAccountDocumentName) && document.tab(kColumnAt[6]) &&
            document.print(QStringLiteral("strana %1 z %2").arg(page + 1).arg(pages)) &&
            document.lineEnd() && document.print(party("Věřitel: ", account.creditor)) &&
            document.lineEnd() && document.print(party("Dlužník: ", account.debtor)) &&
            document.lineEnd() &&
            document.print(QStringLiteral("Ke dni ") + formatDate(account.asOf)) &&
            document.lineEnd() && document.lineEnd() && document.setUnderline(true) &&
            printRow(document, header) && document.setUnderline(false);
        if (!ok) return false;
        // With 64 rows a page, the second page prints rows 64 to 127; the last page may hold
        // fewer.
        const qsizetype first = static_cast<qsizetype>(page) * perPage;
        for (qsizetype i = first; i < std::min<qsizetype>(rows.size(), first + perPage); ++i) {
            if (!printRow(document, rows[i])) return false;
        }
    }
    // Reached only when every page printed; an earlier failure returns before the document is
    // ended here.
    return document.endDocument();
}

void printOnDefaultPrinter(const OutgoingDocument &document) {
    // On a false result from render, the warning states that printing failed and offers saving as
    // PDF instead.
    if (document.render(platform::defaultPrinter())) return;
    platform::MessageBox::show(
        document.window, document.title,
        {document.what +
             QStringLiteral(" se nepodařilo vytisknout: tiskárna není k dispozici nebo tisk "
                            "odmítla."),
         document.what + QStringLiteral(" můžete uložit jako PDF.")},
        platform::MessageIcon::Warning);
}

void saveAsPdf(const OutgoingDocument &document, const QString &caption,
               const QString &proposedPath) {
    platform::SaveFileQuestion question;
    question.caption = caption;
    question.proposedPath = proposedPath;
    question.filter = QStringLiteral("Dokumenty PDF (*.pdf)");
    question.defaultSuffix = QStringLiteral("pdf");
    const QString path = platform::askSaveFileName(document.window, question);
    // An empty path means no file was chosen in the dialog; nothing is written then.
    if (path.isEmpty()) return;
    platform::PdfPrinter pdf(path);
    if (document.render(pdf)) return;
    // The warning shows the path with the platform's separators and adds the PDF printer's own
    // error text.
    platform::MessageBox::show(document.window, document.title,
                               {QStringLiteral("PDF se nepodařilo uložit do souboru %1.")
                                    .arg(QDir::toNativeSeparators(path)),
                                pdf.errorString()},
                               platform::MessageIcon::Warning);
}

void showPreview(const OutgoingDocument &document) {
    QString error;
    // The preview draws its pages with render itself, and its print button renders again on the
    // default printer; error receives the reason when the preview cannot be shown.
    const bool shown = platform::showPrintPreview(
        document.window, document.name, document.render,
        [&document](QWidget &) { return document.render(platform::defaultPrinter()); }, &error);
    if (!shown) {
        platform::MessageBox::show(document.window, document.title,
                                   {QStringLiteral("Náhled tisku nelze ukázat."), error},
                                   platform::MessageIcon::Warning);
    }
}

}  // namespace accountwindow
