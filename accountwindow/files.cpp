// The account window's files: a new window, opening, saving under the same or another name,
// the recent files, and closing with the question about unsaved changes.

#include "accountwindow/accountwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QUndoStack>
#include <algorithm>
#include <unordered_map>
#include <utility>

#include "accountwindow/cells.h"
#include "accountwindow/filing.h"
#include "accountwindow/statementmodel.h"
#include "accountwindow/windowparts.h"
#include "platform/accountsettings.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "recovery/recovery.h"

using namespace Qt::StringLiterals;
using korvato::account::Account;

namespace accountwindow {

namespace {

// What saving needs of the file an account was read from (writeAccountFile): its keys unknown
// to this program. The entries are kept only where they hold such keys; an invoice's by its
// number, every invoice of that number, and the payments by their places, all of them.
Account keptBeyondTheTables(const Account &read) {
    Account kept;
    kept.creditor = read.creditor;
    kept.debtor = read.debtor;
    kept.extra = read.extra;
    // Used as a set of invoice numbers; try_emplace leaves a number that is already present alone.
    std::unordered_map<std::string, bool> withExtra;
    for (const korvato::account::Invoice &invoice : read.invoices) {
        if (!invoice.extra.empty() || !invoice.rate.extra.empty()) {
            withExtra.try_emplace(invoice.number, true);
        }
    }
    // The second pass keeps every invoice whose number is in the set, so an invoice without extra
    // keys is kept when another with its number has them.
    if (!withExtra.empty()) {
        for (const korvato::account::Invoice &invoice : read.invoices) {
            if (withExtra.contains(invoice.number)) kept.invoices.push_back(invoice);
        }
    }
    // Either all payments are kept or none, since they are told apart only by position.
    if (std::any_of(read.payments.cbegin(), read.payments.cend(),
                    [](const auto &payment) { return !payment.extra.empty(); })) {
        kept.payments = read.payments;
    }
    return kept;
}

}  // namespace

void AccountWindow::newAccount() { AccountWindow::open(this); }

QList<AccountWindow *> AccountWindow::openWindows() {
    QList<AccountWindow *> windows;
    // Only visible account windows are listed; hidden top-level ones are left out.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<AccountWindow *>(widget);
        if (window && window->isVisible()) windows.append(window);
    }
    return windows;
}

void AccountWindow::openFile() {
    // For a new account the folder is empty and the file dialog chooses where to start.
    const QString folder = m_path.isEmpty() ? QString() : QFileInfo(m_path).absolutePath();
    const QString path = platform::askOpenFileName(this, u"Otevřít účet"_s, folder, kFileFilter);
    if (!path.isEmpty()) openRecent(path);
}

void AccountWindow::openRecent(const QString &path) {
    // An untouched new account gives its window to the file; otherwise the file gets its own.
    if (m_path.isEmpty() && m_undo->isClean() && m_undo->count() == 0 &&
        m_invoices->rowCount() == 0 && m_payments->rowCount() == 0) {
        load(path);
        return;
    }
    AccountWindow::open(this, path);
}

const korvato::account::StatementResult &AccountWindow::shown() const {
    return m_statement->result();
}

bool AccountWindow::load(const QString &path) {
    FileRead read = readAccountFile(path);
    if (!read.account) {
        platform::MessageBox::show(
            this, kTitle,
            {u"Soubor %1 nelze otevřít."_s.arg(QDir::toNativeSeparators(path)), read.error},
            platform::MessageIcon::Warning);
        return false;
    }
    // Taken before fillFrom, because the account is moved into the window on the next line.
    m_loaded = keptBeyondTheTables(*read.account);
    fillFrom(std::move(*read.account));
    // Stored absolute, as saveTo stores it, so the recent list and a later save name the same
    // file.
    m_path = QFileInfo(path).absoluteFilePath();
    // Must follow the m_path assignment, which it reads.
    noteFileStamp();
    platform::AccountSettings::addRecentFile(m_path);
    updateRecentMenu();
    recompute();
    updateTitle();
    return true;
}

void AccountWindow::noteFileStamp() {
    const QFileInfo file(m_path);
    // Kept in UTC, together with the size; takeCopy hands both to the recovery copy and restore
    // puts them back.
    m_fileModified = file.lastModified().toUTC();
    m_fileSize = file.size();
}

AccountWindow *AccountWindow::openRecovered(QWidget *owner, recovery::Found &found) {
    AccountWindow *window = placed(owner);
    window->restore(found);
    // After restore, the copy's path and lock pass to this window's recovery, which now owns them.
    window->m_recovery->adopt(found.copyPath, std::move(found.lock));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

recovery::WindowCopy AccountWindow::takeCopy() const {
    recovery::WindowCopy copy;
    copy.file = m_path;
    // A new account has no file, so no stamp is recorded.
    if (!m_path.isEmpty()) {
        copy.fileModified = m_fileModified;
        copy.fileSize = m_fileSize;
    }
    // Seven fields in a fixed order, which restore reads back in the same order; the two lists
    // must change together.
    for (const QLineEdit *edit : {m_creditorName, m_creditorAddress, m_creditorIco,
                                  m_creditorAccount, m_debtorName, m_debtorAddress, m_debtorIco}) {
        copy.fields.append(edit->text());
    }
    copy.asOf = m_asOf->date();
    copy.dueDateIsDelayDay = m_dueDateIsDelayDay->isChecked();
    copy.claimRecoveryCosts = m_claimCosts->isChecked();
    for (int row = 0; row < m_invoices->rowCount(); ++row) {
        copy.invoices.append(m_invoices->entryTexts(row));
    }
    for (int row = 0; row < m_payments->rowCount(); ++row) {
        copy.payments.append(m_payments->entryTexts(row));
    }
    return copy;
}

void AccountWindow::restore(const recovery::Found &found) {
    const recovery::WindowCopy &copy = found.copy;
    // What saving keeps of the file beyond the tables comes from the file as it is now; a file
    // that is gone or no longer read leaves only what the copy has.
    if (!copy.file.isEmpty()) {
        FileRead read = readAccountFile(copy.file);
        if (read.account) m_loaded = keptBeyondTheTables(*read.account);
    }
    // Only the date and two flags come from a fresh Account; the party fields and entries go in
    // from the copy below.
    Account fields;
    fields.asOf = fromQDate(copy.asOf);
    fields.dueDateIsDelayDay = copy.dueDateIsDelayDay;
    fields.claimRecoveryCosts = copy.claimRecoveryCosts;
    fillFrom(std::move(fields));
    // m_applying is set while the copy's texts and entries go in, and cleared before recompute.
    m_applying = true;
    const QList<QLineEdit *> edits = {m_creditorName,    m_creditorAddress, m_creditorIco,
                                      m_creditorAccount, m_debtorName,      m_debtorAddress,
                                      m_debtorIco};
    for (qsizetype i = 0; i < edits.size(); ++i) {
        // value(i) gives an empty string when the copy holds fewer fields.
        edits[i]->setText(copy.fields.value(i));
        // The shownText property is set to the same text as the edit.
        edits[i]->setProperty("shownText", edits[i]->text());
    }
    m_invoices->insertEntries(0, copy.invoices);
    m_payments->insertEntries(0, copy.payments);
    m_applying = false;
    m_path = copy.file;
    m_fileModified = copy.fileModified;
    m_fileSize = copy.fileSize;
    // Unsaved, as it was when the program ended: the title has its "*" and closing asks.
    m_undo->resetClean();
    recompute();
    updateTitle();
}

bool AccountWindow::saveTo(const QString &path) {
    const std::optional<Account> current = account();
    // account() gives nothing while any cell is wrong, and m_problem goes into the message.
    if (!current) {
        platform::MessageBox::show(
            this, kTitle, {u"Účet nelze uložit, dokud jsou některé buňky chybné."_s, m_problem},
            platform::MessageIcon::Warning);
        return false;
    }
    // The kept parts are passed only when a file was read for this window; a new account passes
    // null.
    const QString error = writeAccountFile(path, *current, m_loaded ? &*m_loaded : nullptr);
    if (!error.isEmpty()) {
        platform::MessageBox::show(
            this, kTitle,
            {u"Účet se nepodařilo uložit do souboru %1."_s.arg(QDir::toNativeSeparators(path)),
             error, u"Soubor zůstal, jak byl."_s},
            platform::MessageIcon::Warning);
        return false;
    }
    m_path = QFileInfo(path).absoluteFilePath();
    noteFileStamp();
    // Marked clean only after the write succeeded, so a failure keeps the "*" and the question on
    // closing.
    m_undo->setClean();
    // The creditor fields as saved are stored in the settings.
    platform::AccountSettings::setLastCreditor({m_creditorName->text(), m_creditorAddress->text(),
                                                m_creditorIco->text(), m_creditorAccount->text()});
    platform::AccountSettings::addRecentFile(m_path);
    updateRecentMenu();
    updateTitle();
    return true;
}

bool AccountWindow::save() {
    // An account never saved goes through Save As.
    if (m_path.isEmpty()) return saveAs();
    return saveTo(m_path);
}

bool AccountWindow::saveAs() {
    platform::SaveFileQuestion question;
    question.caption = u"Uložit účet jako"_s;
    question.proposedPath = m_path.isEmpty() ? u"ucet.korvato"_s : m_path;
    question.filter = kFileFilter;
    question.defaultSuffix = u"korvato"_s;
    const QString path = platform::askSaveFileName(this, question);
    // Cancelling returns false, which closeEvent takes as not saved, so the window stays open.
    if (path.isEmpty()) return false;
    return saveTo(path);
}

void AccountWindow::updateRecentMenu() {
    m_recentMenu->clear();
    const QStringList files = platform::AccountSettings::recentFiles();
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Numbered from 1, with "&" making the number the menu accelerator; paths are shown with
        // native separators.
        QAction *action =
            m_recentMenu->addAction(u"&%1 %2"_s.arg(i + 1).arg(QDir::toNativeSeparators(files[i])));
        action->setObjectName(u"mnuUcetNedavny%1"_s.arg(i + 1));
        // The path is copied into the lambda, so each action keeps its own once files goes out of
        // scope.
        const QString path = files[i];
        connect(action, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    m_recentMenu->setEnabled(!files.isEmpty());
}

void AccountWindow::closeEvent(QCloseEvent *event) {
    if (!m_undo->isClean()) {
        const QString name = m_path.isEmpty() ? u"Nový účet"_s : QFileInfo(m_path).fileName();
        const platform::SaveAnswer answer = platform::MessageBox::askToSave(
            this, kTitle, {u"Účet „%1“ má neuložené změny."_s.arg(name), u"Uložit je?"_s});
        // Cancel, or a Save that fails or is cancelled, keeps the window open; any other answer
        // goes on to close it.
        if (answer == platform::SaveAnswer::Cancel ||
            (answer == platform::SaveAnswer::Save && !save())) {
            event->ignore();
            return;
        }
    }
    // Saved, or its changes given up: no copy is left to offer.
    m_recovery->discard();
    event->accept();
}

}  // namespace accountwindow
