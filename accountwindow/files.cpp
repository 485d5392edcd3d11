// The account window's files: a new window, opening, saving under the same or another name,
// the recent files, and closing with the question about unsaved changes.

#include "accountwindow/accountwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QUndoStack>
#include <algorithm>
#include <unordered_map>
#include <utility>

#include "accountwindow/filing.h"
#include "accountwindow/statementmodel.h"
#include "accountwindow/windowparts.h"
#include "platform/accountsettings.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"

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
    std::unordered_map<std::string, bool> withExtra;
    for (const korvato::account::Invoice &invoice : read.invoices) {
        if (!invoice.extra.empty() || !invoice.rate.extra.empty()) {
            withExtra.try_emplace(invoice.number, true);
        }
    }
    if (!withExtra.empty()) {
        for (const korvato::account::Invoice &invoice : read.invoices) {
            if (withExtra.contains(invoice.number)) kept.invoices.push_back(invoice);
        }
    }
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
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<AccountWindow *>(widget);
        if (window && window->isVisible()) windows.append(window);
    }
    return windows;
}

void AccountWindow::openFile() {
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
    m_loaded = keptBeyondTheTables(*read.account);
    fillFrom(std::move(*read.account));
    m_path = QFileInfo(path).absoluteFilePath();
    platform::AccountSettings::addRecentFile(m_path);
    updateRecentMenu();
    recompute();
    updateTitle();
    return true;
}

bool AccountWindow::saveTo(const QString &path) {
    const std::optional<Account> current = account();
    if (!current) {
        platform::MessageBox::show(
            this, kTitle, {u"Účet nelze uložit, dokud jsou některé buňky chybné."_s, m_problem},
            platform::MessageIcon::Warning);
        return false;
    }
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
    m_undo->setClean();
    platform::AccountSettings::setLastCreditor({m_creditorName->text(), m_creditorAddress->text(),
                                                m_creditorIco->text(), m_creditorAccount->text()});
    platform::AccountSettings::addRecentFile(m_path);
    updateRecentMenu();
    updateTitle();
    return true;
}

bool AccountWindow::save() {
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
    if (path.isEmpty()) return false;
    return saveTo(path);
}

void AccountWindow::updateRecentMenu() {
    m_recentMenu->clear();
    const QStringList files = platform::AccountSettings::recentFiles();
    for (qsizetype i = 0; i < files.size(); ++i) {
        QAction *action =
            m_recentMenu->addAction(u"&%1 %2"_s.arg(i + 1).arg(QDir::toNativeSeparators(files[i])));
        action->setObjectName(u"mnuUcetNedavny%1"_s.arg(i + 1));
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
        if (answer == platform::SaveAnswer::Cancel ||
            (answer == platform::SaveAnswer::Save && !save())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

}  // namespace accountwindow
