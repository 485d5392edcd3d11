/*
 * Reads ISDOC invoices or bank statements into the account files of a folder, asking before it
 * writes and reporting after. Both entry points follow the same path. They read the folder once
 * into a Folder, let the core plan where each item goes, and show that plan in an IntakeDialog of
 * kind Confirm. Only after "Přidat" do they re-read, change and atomically write each target file,
 * then show what became of every item in an IntakeDialog of kind Summary. An account file open in
 * an account window is treated as unreadable, so it is never planned into. Each entry point
 * returns true only when at least one file was actually written.
 */
#include "overviewwindow/intakedialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "accountwindow/accountwindow.h"
#include "accountwindow/cells.h"
#include "accountwindow/filing.h"
#include "bankimport/statementimport.h"
#include "core/account/accountfile.h"
#include "core/overview/intake.h"
#include "core/overview/overview.h"
#include "letter/isdocimport.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/printinglibrary.h"
#include "platform/printingmodule.h"
#include "platform/qtext.h"
#include "platform/settingsstore.h"

using namespace Qt::StringLiterals;

namespace overviewwindow {

namespace ov = korvato::overview;
using platform::toQString;

// Builds the window from top to bottom: the notes label (only when there are notes), the captioned
// table, the count and the buttons. `kind` chooses the buttons and the table's accessible name.
IntakeDialog::IntakeDialog(Kind kind, const QString &title, const QStringList &notes,
                           const QStringList &headers, const QList<QStringList> &rows,
                           const QString &count, QWidget *parent)
    : QDialog(parent) {
    setObjectName(u"frmPrehledNacteni"_s);
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    if (!notes.isEmpty()) {
        auto *said = new QLabel(notes.join(u'\n'), this);
        said->setObjectName(u"lblPrehledNacteni"_s);
        said->setWordWrap(true);
        said->setTextFormat(Qt::PlainText);
        said->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(said);
    }

    // Cells come from `rows` by column. A row shorter than `headers` gets empty cells because
    // value() returns an empty string past its end, and entries beyond the headers are dropped.
    auto *model = new QStandardItemModel(int(rows.size()), int(headers.size()), this);
    model->setHorizontalHeaderLabels(headers);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < headers.size(); ++column) {
            auto *item = new QStandardItem(rows[row].value(column));
            item->setEditable(false);
            // The tooltip keeps the whole text, since the columns may be capped below.
            item->setToolTip(item->text());
            model->setItem(row, column, item);
        }
    }
    // The caption before its table, as a screen reader goes through the window.
    auto *tableLabel = new QLabel(u"Po&ložky:"_s, this);
    auto *table = new QTableView(this);
    table->setObjectName(u"tblPrehledNacteni"_s);
    table->setAccessibleName(kind == Kind::Confirm ? u"Co se přidá"_s : u"Co se přidalo"_s);
    table->setModel(model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    table->setTabKeyNavigation(false);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    // Word wrap is off, so a row is one line: the font height plus 8 pixels of padding.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->horizontalHeader()->setStretchLastSection(true);
    table->resizeColumnsToContents();
    // A long name or reason is cut to leave the other columns room; its tooltip has it whole.
    const int widest = fontMetrics().averageCharWidth() * 36;
    // The last column is skipped because it stretches to fill the table.
    for (int column = 0; column + 1 < headers.size(); ++column) {
        table->setColumnWidth(column, std::min(table->columnWidth(column), widest));
    }
    // The "&l" in the caption makes Alt+L move focus to the table.
    tableLabel->setBuddy(table);
    layout->addWidget(tableLabel);
    layout->addWidget(table, 1);

    auto *counted = new QLabel(count, this);
    counted->setObjectName(u"lblPrehledNacteniSouhrn"_s);
    counted->setWordWrap(true);
    layout->addWidget(counted);

    auto *buttons = new QDialogButtonBox(this);
    if (kind == Kind::Confirm) {
        QPushButton *add = buttons->addButton(u"&Přidat"_s, QDialogButtonBox::AcceptRole);
        add->setObjectName(u"cmdPridat"_s);
        QPushButton *cancel = buttons->addButton(u"Storno"_s, QDialogButtonBox::RejectRole);
        cancel->setObjectName(u"cmdStorno"_s);
        // Nothing is written by a stray Enter: only a click or Alt+P adds.
        for (QPushButton *button : {add, cancel}) {
            button->setAutoDefault(false);
            button->setDefault(false);
        }
    } else {
        QPushButton *close = buttons->addButton(u"&Zavřít"_s, QDialogButtonBox::RejectRole);
        close->setObjectName(u"cmdZavrit"_s);
        // In a summary, Enter closes the window. Close has RejectRole, so exec() reports Rejected,
        // which showSummary ignores.
        close->setDefault(true);
    }
    // Only "Přidat" has AcceptRole, so accept() and a true result from confirmed() come from it
    // alone.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // As wide as the columns, within the screen.
    int width = table->verticalScrollBar()->sizeHint().width() + 2 * table->frameWidth() + 24;
    for (int column = 0; column < headers.size(); ++column) width += table->columnWidth(column);
    // Without a screen, a 1280×800 area is assumed.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    resize(std::clamp(width, 560, room.width() * 9 / 10), std::min(480, room.height() * 9 / 10));
    table->setFocus();
    // With no rows, index(0, 0) is invalid and no cell becomes current.
    table->setCurrentIndex(model->index(0, 0));
}

namespace {

// The titles are shared by the warning, the confirmation and the summary of each intake.
const QString kInvoicesTitle = u"Faktury ISDOC do účtů složky"_s;
const QString kPaymentsTitle = u"Výpis z banky do účtů složky"_s;

// The account files of the folder and every name it holds, as they are now.
struct Folder {
    // There is one entry per listed file, in listing order, including files that could not be
    // read; those carry only a name and a problem.
    std::vector<ov::FolderAccount> accounts;
    // Every entry name is used when picking a new account file name, so that it cannot collide
    // with anything in the folder.
    std::vector<std::string> names;
    QString problem;  // when the folder cannot be listed
};

// The bytes of `path`, one byte more than an account file may have at most, so that the reader
// can say it is too big; the empty text, or why they cannot be had.
QString readBytes(const QString &path, QByteArray &bytes) {
    QFile file(path);
    // A directory or other non-file is refused before any open is attempted.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return u"soubor nelze otevřít"_s;
    }
    // As much as the file has: a read of the largest size would set that much memory aside.
    bytes = file.read(std::min(file.size(), qint64(korvato::account::kMaxAccountFileBytes)) + 1);
    if (file.error() != QFileDevice::NoError) return u"soubor nelze přečíst"_s;
    return {};
}

// The view points into `bytes`, so it is valid only while that array lives and is unchanged.
std::string_view viewOf(const QByteArray &bytes) {
    return {bytes.constData(), std::size_t(bytes.size())};
}

// The names the folder holds, of any kind.
std::vector<std::string> folderNames(const QString &folder) {
    std::vector<std::string> names;
    // Hidden and system entries are included so that no new name can clash with them.
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot)) {
        names.push_back(name.toStdString());
    }
    return names;
}

// Whether an account window has `path` open: its next save would write what it shows over
// whatever was added to the file meanwhile.
bool openInAccountWindow(const QString &path) {
    // Canonical paths are compared, so the same file reached through a link or with other
    // separators still matches. Windows without a file path are skipped.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QList<accountwindow::AccountWindow *> windows =
        accountwindow::AccountWindow::openWindows();
    return std::any_of(windows.begin(), windows.end(), [&](accountwindow::AccountWindow *window) {
        return !window->filePath().isEmpty() &&
               QFileInfo(window->filePath()).canonicalFilePath() == canonical;
    });
}

// When the folder cannot be listed, only `problem` is set and both lists stay empty.
Folder readFolder(const QString &folder) {
    Folder read;
    const ov::FolderListing listing = ov::listAccountFiles(folder.toStdString());
    if (listing.problem) {
        read.problem = toQString(*listing.problem);
        return read;
    }
    for (const std::filesystem::path &path : listing.files) {
        const QString file = QString::fromStdString(path.string());
        QByteArray bytes;
        if (const QString problem = readBytes(file, bytes); !problem.isEmpty()) {
            ov::FolderAccount &unread = read.accounts.emplace_back();
            // Only the file name is stored; callers join it to the folder with inFolder.
            unread.file = path.filename().string();
            unread.problem = problem.toStdString();
            continue;
        }
        ov::FolderAccount &account = read.accounts.emplace_back(
            ov::readFolderAccount(path.filename().string(), viewOf(bytes)));
        // An account open in a window is left as it is, as one that cannot be read: its debtor
        // still known, so that no second account is made for it.
        if (account.ok() && openInAccountWindow(file)) {
            account.account.reset();
            account.problem = "je otevřen v okně účtu: zavřete ho a načtěte soubory znovu";
        }
    }
    // The names are listed after the files were read, so they include everything seen at that
    // point.
    read.names = folderNames(folder);
    return read;
}

// Qt accepts '/' as the separator on every platform.
QString inFolder(const QString &folder, const std::string &file) {
    return folder + u'/' + QString::fromStdString(file);
}

// A new account file that never replaces one: its name is taken first by a creation that fails
// where a file exists (one made meanwhile gives the next free name), then the bytes replace
// the empty file atomically. The empty text, or why it failed.
QString createAccountFile(const QString &folder, std::string &file,
                          const korvato::account::Party &debtor, const std::string &bytes) {
    // NewOnly fails when the name exists. The name is then drawn anew from the folder as it is
    // now, with up to four tries (attempts 0–3). Any other failure to open returns its error at
    // once. `file` is updated in place, so the caller sees the name actually used.
    for (int attempt = 0;; ++attempt) {
        QFile reserve(inFolder(folder, file));
        // Leaving the loop destroys `reserve`, which closes the empty file before it is replaced.
        if (reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly)) break;
        if (!reserve.exists() || attempt == 3) return reserve.errorString();
        file = ov::newAccountFileName(debtor, folderNames(folder));
    }
    const QString path = inFolder(folder, file);
    const QString error =
        accountwindow::writeFileAtomically(path, QByteArray::fromStdString(bytes));
    // A failed write removes the reserved empty file so that no empty account file is left behind.
    if (!error.isEmpty()) QFile::remove(path);
    return error;
}

bool confirmed(QWidget *parent, const QString &title, const QStringList &notes,
               const QStringList &headers, const QList<QStringList> &rows, const QString &count) {
    IntakeDialog dialog(IntakeDialog::Kind::Confirm, title, notes, headers, rows, count, parent);
    // Escape or the close button also reject, so only "Přidat" returns true.
    return dialog.exec() == QDialog::Accepted;
}

void showSummary(QWidget *parent, const QString &title, const QStringList &notes,
                 const QStringList &headers, const QList<QStringList> &rows, const QString &count) {
    IntakeDialog dialog(IntakeDialog::Kind::Summary, title, notes, headers, rows, count, parent);
    dialog.exec();
}

bool folderUsable(QWidget *parent, const QString &title, const QString &folder,
                  const Folder &read) {
    // A listing problem warns with the folder and the reason, and stops the intake.
    if (read.problem.isEmpty()) return true;
    platform::MessageBox::beep();
    platform::MessageBox::show(
        parent, title,
        {u"Do složky %1 nelze nic přidat."_s.arg(QDir::toNativeSeparators(folder)), read.problem},
        platform::MessageIcon::Warning);
    return false;
}

// ---- Invoices ---------------------------------------------------------------------------------

const QStringList kInvoiceColumns{u"Faktura"_s, u"Soubor ISDOC"_s, u"Splatnost"_s, u"Částka"_s,
                                  u"Účet"_s,    u"Dlužník"_s,      u"Výsledek"_s};

QStringList invoiceRow(const std::optional<korvato::account::Invoice> &invoice,
                       const std::string &source, const std::string &account,
                       const std::string &debtor, const QString &result) {
    // A refused ISDOC has no invoice, so its number, due date and amount stay empty. The order
    // matches kInvoiceColumns.
    return {invoice ? toQString(invoice->number) : QString(),
            toQString(source),
            invoice ? accountwindow::formatDate(invoice->dueDate) : QString(),
            invoice ? accountwindow::moneyText(invoice->amount) : QString(),
            toQString(account),
            toQString(debtor),
            result};
}

}  // namespace

bool bringInInvoices(QWidget *parent, const QString &folder, const QStringList &paths) {
    // No paths means no dialog and no write.
    if (paths.isEmpty()) return false;
    QString unavailable;
    const platform::IsdocFunctions *isdoc = platform::isdocFunctions(unavailable);
    std::vector<ov::IncomingInvoice> incoming;
    for (const letter::IsdocFile &read : letter::readIsdocInvoices(paths)) {
        ov::IncomingInvoice &one = incoming.emplace_back();
        one.file = read.name.toStdString();
        // Without the ISDOC functions no invoice is converted, and each file keeps only its name
        // and the reader's refusal.
        if (!read.invoice || !isdoc) {
            one.refusal = read.refusal.toStdString();
            continue;
        }
        one.invoice = isdoc->toAccountInvoice(*read.invoice);
        one.supplier = read.invoice->supplier;
        one.customer = read.invoice->customer;
    }
    // The folder is read after the invoices and checked before any planning.
    const Folder before = readFolder(folder);
    if (!folderUsable(parent, kInvoicesTitle, folder, before)) return false;

    // A new account as the account window starts one: today, and the stored choice of the due
    // date as the first day of delay.
    korvato::account::Account blank;
    blank.asOf = platform::fromQDate(platform::Clock::today());
    // With no stored choice, "1" is assumed, so the due date counts as the first day of delay.
    blank.dueDateIsDelayDay = platform::SettingsStore::pripocitat().value_or(u"1"_s) == u"1"_s;
    const ov::InvoicePlan plan = ov::planInvoices(before.accounts, incoming, before.names, blank);

    QList<QStringList> rows;
    std::size_t invoices = 0;
    std::size_t created = 0;
    // `invoices` counts every planned invoice across all targets; `created` counts the targets
    // that make a new file.
    for (const ov::InvoiceTarget &target : plan.targets) {
        created += target.create ? 1 : 0;
        for (std::size_t i = 0; i < target.invoices.size(); ++i, ++invoices) {
            rows.append(invoiceRow(target.invoices[i], target.sources[i], target.file,
                                   target.account.debtor.name,
                                   target.create ? u"přidá se do nového účtu"_s : u"přidá se"_s));
        }
    }
    for (const ov::LeftOut &left : plan.leftOut) {
        rows.append(invoiceRow(left.invoice, left.source, left.account, left.customer,
                               u"vynechá se: "_s + toQString(left.reason)));
    }
    const QString folderText = u"Složka: "_s + QDir::toNativeSeparators(folder);
    // With nothing to add, only a summary is shown and nothing is confirmed or written.
    if (plan.targets.empty()) {
        showSummary(parent, kInvoicesTitle, {folderText, u"Žádná faktura se nepřidá."_s},
                    kInvoiceColumns, rows, u"Vynechá se: %1."_s.arg(plan.leftOut.size()));
        return false;
    }
    // For example: "Přidá se faktur: 5 do účtů: 3 (nových: 1); vynechá se: 2."
    if (!confirmed(parent, kInvoicesTitle, {folderText}, kInvoiceColumns, rows,
                   u"Přidá se faktur: %1 do účtů: %2 (nových: %3); vynechá se: %4."_s.arg(invoices)
                       .arg(plan.targets.size())
                       .arg(created)
                       .arg(plan.leftOut.size()))) {
        return false;
    }

    // Each file read, added to and written in one step: what it gained since the plan stays.
    rows.clear();
    std::size_t added = 0;
    std::size_t left = plan.leftOut.size();
    bool written = false;
    // The target is taken by value because createAccountFile may rename target.file, and the
    // summary then shows the new name.
    for (ov::InvoiceTarget target : plan.targets) {
        ov::FileChange change;
        QString failure;
        if (target.create) {
            // A new account starts from no bytes.
            change = ov::invoiceChange(target, {});
            failure = createAccountFile(folder, target.file, target.account.debtor, *change.bytes);
        } else {
            QByteArray bytes;
            // The existing file is read again here, so anything saved to it after the plan is kept
            // in what is written.
            failure = readBytes(inFolder(folder, target.file), bytes);
            if (failure.isEmpty()) {
                change = ov::invoiceChange(target, viewOf(bytes));
                // When there are no bytes there is nothing to write, yet the per-invoice refusals
                // are still reported.
                if (change.bytes) {
                    failure = accountwindow::writeFileAtomically(
                        inFolder(folder, target.file), QByteArray::fromStdString(*change.bytes));
                }
            }
        }
        // This becomes true once any single file has been written without a failure.
        written = written || (failure.isEmpty() && change.bytes);
        for (std::size_t i = 0; i < target.invoices.size(); ++i) {
            QString result;
            if (!failure.isEmpty()) {
                result = u"nezapsáno: "_s + failure;
            } else if (change.refused[i]) {
                result = u"vynecháno: "_s + toQString(*change.refused[i]);
            } else {
                result = target.create ? u"přidáno do nového účtu"_s : u"přidáno"_s;
                ++added;
            }
            // `left` counts everything that was not added. For example, 2 planned left-outs, 1
            // refusal and a failed file with 2 invoices give 5.
            left += result.startsWith(u"přidáno"_s) ? 0 : 1;
            rows.append(invoiceRow(target.invoices[i], target.sources[i], target.file,
                                   target.account.debtor.name, result));
        }
    }
    // The planned left-outs follow the targets, as in the confirmation, now in the past tense.
    for (const ov::LeftOut &leftOut : plan.leftOut) {
        rows.append(invoiceRow(leftOut.invoice, leftOut.source, leftOut.account, leftOut.customer,
                               u"vynecháno: "_s + toQString(leftOut.reason)));
    }
    showSummary(parent, kInvoicesTitle, {folderText}, kInvoiceColumns, rows,
                u"Přidáno faktur: %1; vynecháno: %2."_s.arg(added).arg(left));
    return written;
}

// ---- Payments ---------------------------------------------------------------------------------

namespace {

const QStringList kPaymentColumns{u"Účet"_s, u"Dlužník"_s, u"Datum"_s,   u"Částka"_s,
                                  u"VS"_s,   u"Faktura"_s, u"Výsledek"_s};

QStringList paymentRow(const ov::EntryPlan &entry, const std::vector<ov::FolderAccount> &accounts,
                       const QString &result) {
    const korvato::bank::Entry &read = entry.entry;
    // The account index refers to before.accounts, the same list the plan was made from. Without
    // an account, the file and debtor cells stay empty.
    const ov::FolderAccount *account = entry.account ? &accounts[*entry.account] : nullptr;
    return {account ? toQString(account->file) : QString(),
            account ? toQString(account->account->debtor.name) : QString(),
            accountwindow::formatDate(read.bookingDate),
            bankimport::entryAmountText(read, accountwindow::moneyText),
            toQString(read.variableSymbol),
            entry.invoice ? toQString(*entry.invoice) : QString(),
            result};
}

}  // namespace

bool bringInStatements(QWidget *parent, const QString &folder, const QStringList &paths) {
    // No paths means no dialog and no write.
    if (paths.isEmpty()) return false;
    const Folder before = readFolder(folder);
    if (!folderUsable(parent, kPaymentsTitle, folder, before)) return false;
    // The bank codes come from the folder's accounts. Without any code, nothing can be paired and
    // the intake stops with a warning.
    const std::vector<std::string> codes = ov::bankCodesOf(before.accounts);
    if (codes.empty()) {
        platform::MessageBox::beep();
        platform::MessageBox::show(
            parent, kPaymentsTitle,
            {u"Ve složce %1 není účet, ke kterému by šlo úhrady přidat."_s.arg(
                QDir::toNativeSeparators(folder))},
            platform::MessageIcon::Warning);
        return false;
    }

    // Each file read under every bank code the creditors have, GPC's rules differing by bank;
    // a file is used only where every reading takes it, so the files stand in the same places
    // under every code.
    ov::StatementsByBank statements;
    QStringList notes;
    for (const QString &path : paths) {
        std::vector<korvato::bank::StatementFile> readings;
        for (const std::string &code : codes) {
            // Each file is read once per code. The first code under which it yields nothing
            // records the refusal and drops the file, so the check below skips it.
            bankimport::StatementImport read = bankimport::readStatementFiles({path}, code);
            if (read.files.empty()) {
                // value(0) gives an empty text when there is no refusal.
                notes.append(u"Nenačteno: "_s + read.refusals.value(0));
                break;
            }
            readings.push_back(std::move(read.files.front()));
        }
        if (readings.size() != codes.size()) continue;
        for (std::size_t c = 0; c < codes.size(); ++c) {
            for (const std::string &note : readings[c].notes) {
                const QString line = QFileInfo(path).fileName() + u": "_s + toQString(note);
                // A note that repeats under several codes is listed once.
                if (!notes.contains(line)) notes.append(line);
            }
            // Every code's list gains this file at the same index, since a file is added under all
            // codes or under none.
            statements[codes[c]].push_back(std::move(readings[c]));
        }
    }
    // No file was usable under every code, so only the collected notes are shown.
    if (statements.empty()) {
        platform::MessageBox::beep();
        platform::MessageBox::show(parent, kPaymentsTitle, notes, platform::MessageIcon::Warning);
        return false;
    }

    const ov::PaymentPlan plan = ov::planPayments(before.accounts, statements);
    for (const std::string &note : plan.notes) notes.append(toQString(note));
    // The folder line always comes first among the notes.
    notes.prepend(u"Složka: "_s + QDir::toNativeSeparators(folder));
    QList<QStringList> rows;
    // Being a std::map ordered by account index, it makes the accounts get written in folder
    // order. Each vector holds that account's entry indices in plan order.
    std::map<std::size_t, std::vector<std::size_t>> byAccount;  // account → entries
    for (std::size_t i = 0; i < plan.entries.size(); ++i) {
        const ov::EntryPlan &entry = plan.entries[i];
        if (entry.added()) byAccount[*entry.account].push_back(i);
        rows.append(paymentRow(
            entry, before.accounts,
            entry.added() ? u"přidá se"_s : u"vynechá se: "_s + toQString(entry.reason)));
    }
    const std::size_t toAdd =
        std::size_t(std::count_if(plan.entries.begin(), plan.entries.end(),
                                  [](const ov::EntryPlan &entry) { return entry.added(); }));
    // toAdd equals the sum of the sizes of byAccount's vectors.
    if (toAdd == 0) {
        notes.append(u"Žádná úhrada se nepřidá."_s);
        showSummary(parent, kPaymentsTitle, notes, kPaymentColumns, rows,
                    u"Položek: %1, k přidání: 0."_s.arg(plan.entries.size()));
        return false;
    }
    // For example: "Položek: 12, přidá se úhrad: 7 do účtů: 3."
    if (!confirmed(parent, kPaymentsTitle, notes, kPaymentColumns, rows,
                   u"Položek: %1, přidá se úhrad: %2 do účtů: %3."_s.arg(plan.entries.size())
                       .arg(toAdd)
                       .arg(byAccount.size()))) {
        return false;
    }

    // Each account read, paired anew, added to and written in one step.
    std::vector<QString> results(plan.entries.size());
    for (std::size_t i = 0; i < plan.entries.size(); ++i) {
        if (!plan.entries[i].added()) {
            results[i] = u"vynecháno: "_s + toQString(plan.entries[i].reason);
        }
    }
    std::size_t added = 0;
    bool written = false;
    for (const auto &[account, entries] : byAccount) {
        std::vector<ov::EntryKey> keys;
        // The keys follow the order of `entries`, so change.refused[k] belongs to entries[k].
        for (const std::size_t i : entries) keys.push_back(plan.entries[i].key);
        const QString path = inFolder(folder, before.accounts[account].file);
        QByteArray bytes;
        QString failure = readBytes(path, bytes);
        ov::FileChange change;
        if (failure.isEmpty()) {
            // The account's current bytes are paired against the same statements the plan used.
            change = ov::paymentChange(viewOf(bytes), statements, keys);
            if (change.bytes) {
                failure = accountwindow::writeFileAtomically(
                    path, QByteArray::fromStdString(*change.bytes));
            }
        }
        // This becomes true once any single account has been written without a failure.
        written = written || (failure.isEmpty() && change.bytes);
        for (std::size_t k = 0; k < entries.size(); ++k) {
            QString &result = results[entries[k]];
            if (!failure.isEmpty()) {
                result = u"nezapsáno: "_s + failure;
            } else if (change.refused[k]) {
                result = u"vynecháno: "_s + toQString(*change.refused[k]);
            } else {
                result = u"přidáno"_s;
                ++added;
            }
        }
    }
    // The rows are rebuilt in plan order, not in the order the accounts were written.
    rows.clear();
    for (std::size_t i = 0; i < plan.entries.size(); ++i) {
        rows.append(paymentRow(plan.entries[i], before.accounts, results[i]));
    }
    showSummary(parent, kPaymentsTitle, notes, kPaymentColumns, rows,
                u"Položek: %1, přidáno úhrad: %2."_s.arg(plan.entries.size()).arg(added));
    return written;
}

}  // namespace overviewwindow
