// What the account window gives out: the demand letter, the statement printed, previewed,
// saved as a PDF and exported as CSV.

#include "accountwindow/accountwindow.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "accountwindow/accountprint.h"
#include "accountwindow/filing.h"
#include "accountwindow/windowparts.h"
#include "core/account/statementformat.h"
#include "letter/letterdialog.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/printer.h"
#include "platform/printpreview.h"
#include "platform/qtext.h"

using namespace Qt::StringLiterals;
using korvato::account::Account;

namespace accountwindow {

// Builds the demand letter from the account the window now holds and its last computed statement.
// When either is missing, it beeps and shows why, preferring the recorded problem over the status
// line's text.
void AccountWindow::demandLetter() {
    const std::optional<Account> now = account();
    if (!now || !shown().ok()) {
        platform::MessageBox::beep();
        platform::MessageBox::show(this, u"Korvato"_s,
                                   {u"Výzvu nelze sestavit: účet nelze spočítat."_s,
                                    m_problem.isEmpty() ? statusText() : m_problem},
                                   platform::MessageIcon::Warning);
        return;
    }
    // The callback takes the creditor as the letter dialog ends with it and copies its name,
    // address, IČO and bank account back into the window's creditor fields.
    letter::showLetterDialog(
        this, *now, *shown().statement, [this](const korvato::account::Party &creditor) {
            setFieldText(m_creditorName, kCreditorNameField, platform::toQString(creditor.name));
            setFieldText(m_creditorAddress, kCreditorAddressField,
                         platform::toQString(creditor.address));
            setFieldText(m_creditorIco, kCreditorIcoField, platform::toQString(creditor.ico));
            setFieldText(m_creditorAccount, kCreditorAccountField,
                         platform::toQString(creditor.bankAccount));
        });
}

// Guards the print, PDF and preview commands. It returns true only when the window's fields make
// an account and its statement was computed; otherwise it warns and returns false.
bool AccountWindow::printable() {
    if (shown().ok() && account()) return true;
    platform::MessageBox::show(this, kTitle,
                               {u"Účet nelze vytisknout, dokud není spočítán."_s,
                                m_problem.isEmpty() ? statusText() : m_problem},
                               platform::MessageIcon::Warning);
    return false;
}

bool AccountWindow::printOn(platform::Printer &printer) {
    // A printer that gives no document yields false. The account and statement are dereferenced
    // without a check, so this must run only after printable() has returned true, as each caller
    // of outgoing() here ensures.
    std::unique_ptr<platform::TextDocument> document = printer.beginText(kAccountDocumentName);
    return document && printAccount(*document, *account(), *shown().statement);
}

// Bundles the window, the title, the document name and the printing callback that the shared
// print, PDF and preview helpers take.
OutgoingDocument AccountWindow::outgoing() {
    return {this, kTitle, kAccountDocumentName, u"Účet"_s,
            [this](platform::Printer &printer) { return printOn(printer); }};
}

void AccountWindow::printOnPrinter() {
    if (printable()) printOnDefaultPrinter(outgoing());
}

void AccountWindow::saveAsPdf() {
    if (!printable()) return;
    // The proposed name keeps the account file's folder and base name, so "/data/firma.ucet"
    // becomes "/data/firma.pdf". An account never saved proposes "ucet.pdf".
    accountwindow::saveAsPdf(outgoing(), u"Uložit účet jako PDF"_s,
                             m_path.isEmpty()
                                 ? u"ucet.pdf"_s
                                 : QFileInfo(m_path).absolutePath() + u'/' +
                                       QFileInfo(m_path).completeBaseName() + u".pdf"_s);
}

void AccountWindow::showPreview() {
    if (printable()) accountwindow::showPreview(outgoing());
}

void AccountWindow::exportCsv() {
    const std::optional<Account> current = account();
    // Makes the same check as printable(), because the statement is formatted as text here rather
    // than printed.
    if (!current || !shown().ok()) {
        platform::MessageBox::show(this, kTitle,
                                   {u"Účet nelze exportovat, dokud není spočítán."_s,
                                    m_problem.isEmpty() ? statusText() : m_problem},
                                   platform::MessageIcon::Warning);
        return;
    }
    platform::SaveFileQuestion question;
    question.caption = u"Exportovat účet do CSV"_s;
    question.proposedPath = m_path.isEmpty() ? u"ucet.csv"_s
                                             : QFileInfo(m_path).absolutePath() + u'/' +
                                                   QFileInfo(m_path).completeBaseName() + u".csv"_s;
    question.filter = u"Soubory CSV (*.csv)"_s;
    question.defaultSuffix = u"csv"_s;
    const QString path = platform::askSaveFileName(this, question);
    // An empty path means the save dialog was cancelled, so nothing is written.
    if (path.isEmpty()) return;
    // The same table as the command line's csv, of the account the window shows.
    const std::string csv = korvato::account::formatStatement(
        *current, *shown().statement, korvato::account::StatementFormat::Csv);
    // Goes through QSaveFile, so a failed export leaves any file already at the path untouched.
    // The returned error text becomes the warning's second line, under the path shown with native
    // separators.
    const QString error = writeFileAtomically(path, QByteArray::fromStdString(csv));
    if (!error.isEmpty()) {
        platform::MessageBox::show(
            this, kTitle,
            {u"Export do souboru %1 se nezdařil."_s.arg(QDir::toNativeSeparators(path)), error},
            platform::MessageIcon::Warning);
    }
}

}  // namespace accountwindow
