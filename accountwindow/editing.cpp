// The account window's tables edited beyond typing into a cell: rows inserted, deleted, copied
// and pasted, invoices added from ISDOC files, and files dropped on the window.

#include "accountwindow/accountwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTableView>
#include <QTreeView>
#include <algorithm>

#include "accountwindow/cells.h"
#include "accountwindow/rows.h"
#include "accountwindow/statementmodel.h"
#include "accountwindow/tables.h"
#include "accountwindow/undo.h"
#include "accountwindow/windowparts.h"
#include "bankimport/statementdialog.h"
#include "bankimport/statementimport.h"
#include "core/bank/pairing.h"
#include "letter/isdocimport.h"
#include "platform/clipboard.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "widgets/kit.h"

using namespace Qt::StringLiterals;
using korvato::account::Account;
using korvato::account::Money;

namespace accountwindow {

// The chosen files go straight to importIsdoc; a cancelled dialog gives an empty list, which it
// ignores.
void AccountWindow::loadIsdoc() {
    importIsdoc(platform::askOpenFileNames(
        this, {u"Načíst faktury ISDOC"_s, u"Faktury ISDOC (*.isdoc *.isdocx)"_s}));
}

void AccountWindow::importIsdoc(const QStringList &files) {
    if (files.isEmpty()) return;
    // Builds a party from three fields as they read now. Only the identification number is
    // trimmed, and the last two members stay empty.
    const auto party = [](QLineEdit *name, QLineEdit *address, QLineEdit *ico) {
        return korvato::account::Party{name->text().toStdString(),
                                       address->text().toStdString(),
                                       ico->text().trimmed().toStdString(),
                                       {},
                                       {}};
    };
    korvato::account::Party creditor = party(m_creditorName, m_creditorAddress, m_creditorIco);
    // The creditor's account number is set separately because the lambda leaves it empty; the
    // debtor gets none.
    creditor.bankAccount = m_creditorAccount->text().trimmed().toStdString();
    // The reader is handed the parties typed in the window, and what it returns for both parties
    // is written back into the fields below.
    const letter::IsdocImport read =
        letter::readIsdocFiles(files, creditor, party(m_debtorName, m_debtorAddress, m_debtorIco));
    if (!read.invoices.empty()) {
        // The macro makes the field changes and the new rows one undo step, so a single undo takes
        // back the whole import.
        m_undo->beginMacro(u"načtení faktur ISDOC"_s);
        setFieldText(m_creditorName, kCreditorNameField, platform::toQString(read.creditor.name));
        setFieldText(m_creditorAddress, kCreditorAddressField,
                     platform::toQString(read.creditor.address));
        setFieldText(m_creditorIco, kCreditorIcoField, platform::toQString(read.creditor.ico));
        setFieldText(m_creditorAccount, kCreditorAccountField,
                     platform::toQString(read.creditor.bankAccount));
        setFieldText(m_debtorName, kDebtorNameField, platform::toQString(read.debtor.name));
        setFieldText(m_debtorAddress, kDebtorAddressField,
                     platform::toQString(read.debtor.address));
        setFieldText(m_debtorIco, kDebtorIcoField, platform::toQString(read.debtor.ico));
        QList<QStringList> rows;
        for (const korvato::account::Invoice &invoice : read.invoices) {
            // Six texts per invoice; the last two cells start empty.
            rows.append(QStringList{
                platform::toQString(invoice.number), platform::toQString(invoice.variableSymbol),
                formatDate(invoice.dueDate), formatMoney(invoice.amount), QString(), QString()});
        }
        // After the last row that holds anything.
        int at = m_invoices->rowCount();
        while (at > 0 && m_invoices->isEmptyRow(at - 1)) --at;
        // Example: five rows with rows 3 and 4 empty give at = 3, so the invoices fill the blank
        // rows' place instead of following them.
        m_undo->push(new InsertRowsCommand(m_invoices, at, rows, u"načtení faktur ISDOC"_s));
        m_undo->endMacro();
    }
    // Reported even when nothing was read, as the number of invoices read against the number of
    // files given.
    showStatus(u"Načteno faktur ISDOC: %1 z %2."_s.arg(read.invoices.size()).arg(files.size()));
    // Refused files are listed after the accepted invoices are already in; the warning speaks only
    // of the refused files.
    if (!read.refusals.isEmpty()) {
        QStringList lines{u"Tyto soubory nebyly načteny, nic z nich nebylo přidáno:"_s};
        lines.append(read.refusals);
        platform::MessageBox::beep();
        platform::MessageBox::show(this, u"Korvato"_s, lines, platform::MessageIcon::Warning);
    }
}

void AccountWindow::loadStatements() {
    importStatements(platform::askOpenFileNames(
        this, {u"Načíst výpis z banky"_s,
               u"Výpisy z banky (*.xml *.gpc *.abo *.txt);;Všechny soubory (*)"_s}));
}

void AccountWindow::importStatements(const QStringList &files) {
    if (files.isEmpty()) return;
    // now starts from the fields and passes through addEntries before the bank code, the pairing
    // and the dialog all use it.
    Account now = fieldsAccount();
    addEntries(now);
    const bankimport::StatementImport read = bankimport::readStatementFiles(
        files, korvato::bank::creditorBankCode(now.creditor.bankAccount));
    // Refusals are shown but do not stop the files that were read.
    if (!read.refusals.isEmpty()) {
        QStringList lines{u"Tyto soubory nebyly načteny, nic z nich nebylo přidáno:"_s};
        lines.append(read.refusals);
        platform::MessageBox::beep();
        platform::MessageBox::show(this, u"Korvato"_s, lines, platform::MessageIcon::Warning);
    }
    if (read.files.empty()) return;
    const korvato::bank::PairingResult pairing = korvato::bank::pairStatements(read.files, now);
    // A pairing refusal stops the whole import; nothing is added.
    if (pairing.refusal) {
        platform::MessageBox::beep();
        platform::MessageBox::show(
            this, u"Korvato"_s,
            {u"Výpis nelze k tomuto účtu načíst."_s, platform::toQString(*pairing.refusal)},
            platform::MessageIcon::Warning);
        return;
    }
    bankimport::StatementDialog dialog(read.files, read.names, pairing, now, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const std::vector<korvato::account::Payment> chosen = dialog.chosenPayments();
    // Accepting with nothing chosen adds nothing and reports nothing.
    if (chosen.empty()) return;
    QList<QStringList> rows;
    for (const korvato::account::Payment &payment : chosen) {
        QStringList texts{formatDate(payment.date), formatMoney(payment.amount),
                          payment.invoice ? platform::toQString(*payment.invoice) : QString()};
        // A reference is appended only when present, so a row has three or four texts.
        if (!payment.reference.empty()) texts.append(platform::toQString(payment.reference));
        rows.append(texts);
    }
    // After the last row that holds anything.
    int at = m_payments->rowCount();
    while (at > 0 && m_payments->isEmptyRow(at - 1)) --at;
    // Unlike the invoice import there is no macro here: the rows are the only change, and they
    // form one undo step.
    m_undo->push(new InsertRowsCommand(m_payments, at, rows, u"načtení výpisu z banky"_s));
    showStatus(u"Z výpisu přidáno úhrad: %1."_s.arg(chosen.size()));
}

void AccountWindow::dragEnterEvent(QDragEnterEvent *event) {
    // Accepted only when the dropped URLs include a file that droppedFiles recognises; otherwise
    // the drop is not offered.
    if (event->mimeData()->hasUrls() && bankimport::droppedFiles(event->mimeData()).any()) {
        event->acceptProposedAction();
    }
}

void AccountWindow::dropEvent(QDropEvent *event) {
    const bankimport::DroppedFiles dropped = bankimport::droppedFiles(event->mimeData());
    event->acceptProposedAction();
    // Invoices go in before statements. Each import returns at once on an empty list, so a drop of
    // one kind runs only that import.
    importIsdoc(dropped.invoices);
    importStatements(dropped.statements);
}

void AccountWindow::insertRow() {
    QTableView *view = focusedTable();
    // With no table focused, the row goes to the invoice table.
    if (!view) view = m_invoiceView;
    EntryTable *table = tableOf(view);
    const QModelIndex current = view->currentIndex();
    // Below the current row, or at the end when there is none.
    const int at = current.isValid() ? current.row() + 1 : table->rowCount();
    m_undo->push(new InsertRowsCommand(table, at, {QStringList()}, u"vložení řádku"_s));
    view->setFocus();
    view->setCurrentIndex(table->index(at, 0));
}

void AccountWindow::deleteRows() {
    QTableView *view = focusedTable();
    if (!view) return;
    QList<int> rows;
    // selectedIndexes gives one index per cell, so a row selected across columns appears several
    // times; each row is kept once.
    for (const QModelIndex &index : view->selectionModel()->selectedIndexes()) {
        if (!rows.contains(index.row())) rows.append(index.row());
    }
    // With nothing selected, only the current row is deleted.
    if (rows.isEmpty() && view->currentIndex().isValid()) rows.append(view->currentIndex().row());
    if (rows.isEmpty()) return;
    // The smallest row is remembered so the cursor can return there after the rows are gone.
    const int first = *std::min_element(rows.cbegin(), rows.cend());
    m_undo->push(new RemoveRowsCommand(tableOf(view), rows));
    EntryTable *table = tableOf(view);
    if (table->rowCount() > 0) {
        // Clamped to the last row: deleting rows 3 and 4 of five leaves three rows, and the cursor
        // goes to row 2.
        view->setCurrentIndex(table->index(std::min(first, table->rowCount() - 1), 0));
    }
}

void AccountWindow::copyRows() {
    // In the account, Ctrl+C copies the account itself: its invoices' figures and the totals.
    if (m_statementView->hasFocus()) {
        // A header line, one line per row, then a caption and value per total. All are
        // tab-separated, with CRLF after every line including the last.
        QStringList lines;
        QStringList cells;
        for (int column = 0; column < StatementModel::kColumns; ++column) {
            cells.append(
                m_statement->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        }
        lines.append(cells.join(u'\t'));
        for (int row = 0; row < m_statement->rowCount(); ++row) {
            cells.clear();
            for (int column = 0; column < StatementModel::kColumns; ++column) {
                cells.append(m_statement->index(row, column).data().toString());
            }
            lines.append(cells.join(u'\t'));
        }
        for (const widgets::ValueLabel *total :
             {m_principalLeft, m_interestLeft, m_costsLeft, m_total, m_overpayment}) {
            lines.append(total->caption() + u'\t' + total->text());
        }
        if (!platform::systemClipboard().putPlainText(lines.join(u"\r\n"_s) + u"\r\n"_s)) {
            showStatus(u"Schránka není k dispozici; nic nebylo zkopírováno."_s);
        }
        return;
    }
    QTableView *view = focusedTable();
    if (!view) return;
    EntryTable *table = tableOf(view);
    QList<int> rows;
    for (const QModelIndex &index : view->selectionModel()->selectedIndexes()) {
        if (!rows.contains(index.row())) rows.append(index.row());
    }
    if (rows.isEmpty() && view->currentIndex().isValid()) rows.append(view->currentIndex().row());
    // Sorted so the clipboard follows the table's order whatever order the cells were selected in;
    // every column of each touched row is copied.
    std::sort(rows.begin(), rows.end());
    // Tab between cells and a line end after each row: what Calc and Excel paste as columns.
    QString text;
    for (int row : rows) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column) {
            // simplified turns tabs and line breaks inside a cell into single spaces, so one cell
            // cannot split into extra columns or rows.
            cells.append(table->shownText(row, column).simplified());
        }
        text += cells.join(u'\t') + u"\r\n"_s;
    }
    // With no selection and no current row the text is empty and the clipboard is left untouched.
    if (!text.isEmpty() && !platform::systemClipboard().putPlainText(text)) {
        showStatus(u"Schránka není k dispozici; nic nebylo zkopírováno."_s);
    }
}

void AccountWindow::pasteRows() {
    QTableView *view = focusedTable();
    if (!view) view = m_invoiceView;
    EntryTable *table = tableOf(view);
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column) {
        headers.append(headerText(table, column));
    }
    // The clipboard text is read together with the table's kind and its column headers; rows and
    // problems come back as lists.
    const PastedRows pasted =
        readPastedRows(QApplication::clipboard()->text(), table->kind(), headers);
    const QStringList &problems = pasted.problems;
    const QList<QStringList> &rows = pasted.rows;
    // All or nothing: a single problem row stops the paste.
    if (!problems.isEmpty()) {
        QStringList message{u"Schránka obsahuje řádky, které nelze vložit; nic nebylo vloženo."_s};
        // At most ten problems are listed. With 14, ten lines follow and a last line gives the
        // total of 14; the first problem also goes to the status bar.
        message += problems.mid(0, 10);
        if (problems.size() > 10) message.append(u"a další (celkem %1)."_s.arg(problems.size()));
        showStatus(problems.first());
        platform::MessageBox::show(this, kTitle, message, platform::MessageIcon::Warning);
        return;
    }
    if (rows.isEmpty()) {
        showStatus(u"Schránka neobsahuje žádné řádky."_s);
        return;
    }
    // Pasted rows always go after the last row, empty rows included, unlike the imports.
    const int at = table->rowCount();
    m_undo->push(new InsertRowsCommand(table, at, rows, u"vložení řádků"_s));
    view->setFocus();
    view->setCurrentIndex(table->index(at, 0));
}

}  // namespace accountwindow
