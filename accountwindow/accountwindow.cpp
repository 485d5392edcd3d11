// The account window's life, its account and the account computed: the window made and
// opened, the parties' fields and "ke dni" with their undo steps, the account read from the
// fields and tables, its computation shown in the tree and the totals, and the status line.
// The window's other parts: layout.cpp builds it, editing.cpp edits its tables, files.cpp opens
// and saves, outputs.cpp prints and writes.

#include "accountwindow/accountwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSet>
#include <QTableView>
#include <QTreeView>
#include <QUndoStack>
#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "accountwindow/cells.h"
#include "accountwindow/partychecks.h"
#include "accountwindow/statementmodel.h"
#include "accountwindow/tables.h"
#include "accountwindow/undo.h"
#include "accountwindow/windowparts.h"
#include "platform/accountsettings.h"
#include "platform/clock.h"
#include "platform/qtext.h"
#include "platform/settingsstore.h"
#include "platform/statutoryrates.h"
#include "recovery/recovery.h"
#include "widgets/kit.h"

using namespace Qt::StringLiterals;
using korvato::account::Account;
using korvato::account::Money;

namespace accountwindow {

namespace {}  // namespace

AccountWindow::AccountWindow(QWidget *owner) : QMainWindow(owner, Qt::Window) {
    setObjectName(u"frmUcet"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    m_undo = new QUndoStack(this);
    m_invoices = new EntryTable(EntryTable::Kind::Invoices, m_undo, &m_entries, this);
    m_payments = new EntryTable(EntryTable::Kind::Payments, m_undo, &m_entries, this);
    m_statement = new StatementModel(this);
    buildLayout();
    buildMenus();
    setAcceptDrops(true);
    setNewAccount();
    // Every step, done, undone or redone, recomputes the account once.
    connect(m_undo, &QUndoStack::indexChanged, this, &AccountWindow::recompute);
    connect(m_undo, &QUndoStack::cleanChanged, this, &AccountWindow::updateTitle);
    // While the account is not saved, a copy of it is kept for recovery after a crash.
    m_recovery = new recovery::Keeper([this] { return takeCopy(); }, this);
    connect(m_undo, &QUndoStack::indexChanged, this, [this] {
        if (!m_undo->isClean()) m_recovery->changed();
    });
    connect(m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) {
        if (clean) m_recovery->discard();
    });
    recompute();
    updateTitle();
}

AccountWindow::~AccountWindow() {
    // The undo stack empties itself as it goes, and would have the half-gone window recompute.
    m_undo->disconnect(this);
}

AccountWindow *AccountWindow::placed(QWidget *owner) {
    // A window of its own, not a child of the main window: its menus' shortcuts are its own
    // while it is active.
    auto *window = new AccountWindow;
    // Near its owner, a little below and to the right, but whole on the owner's screen.
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        window->resize(window->size().boundedTo(room.size() * 0.92));
        QPoint at = owner ? owner->window()->pos() + QPoint(40, 40) : room.topLeft();
        at.setX(std::clamp(at.x(), room.left(),
                           std::max(room.left(), room.right() - window->width() - 10)));
        at.setY(std::clamp(at.y(), room.top(),
                           std::max(room.top(), room.bottom() - window->height() - 40)));
        window->move(at);
    }
    return window;
}

AccountWindow *AccountWindow::open(QWidget *owner, const QString &path) {
    AccountWindow *window = placed(owner);
    if (!path.isEmpty() && !window->load(path)) {
        delete window;
        return nullptr;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void AccountWindow::watchField(QLineEdit *edit, int field) {
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field](const QString &text) {
        const QString old = edit->property("shownText").toString();
        edit->setProperty("shownText", text);
        fieldEdited(field, old, text, true);
    });
}

void AccountWindow::fieldEdited(int field, const QVariant &old, const QVariant &now, bool typing) {
    if (m_applying) return;
    QWidget *target = nullptr;
    switch (field) {
        case kCreditorNameField: target = m_creditorName; break;
        case kCreditorAddressField: target = m_creditorAddress; break;
        case kCreditorIcoField: target = m_creditorIco; break;
        case kCreditorAccountField: target = m_creditorAccount; break;
        case kDebtorNameField: target = m_debtorName; break;
        case kDebtorAddressField: target = m_debtorAddress; break;
        case kDebtorIcoField: target = m_debtorIco; break;
        case kAsOfField: target = m_asOf; break;
        case kDueDateField: target = m_dueDateIsDelayDay; break;
        case kCostsField: target = m_claimCosts; break;
        default: return;
    }
    auto apply = [this, target](const QVariant &value) {
        m_applying = true;
        if (auto *edit = qobject_cast<QLineEdit *>(target)) {
            edit->setText(value.toString());
            edit->setProperty("shownText", value.toString());
        } else if (auto *date = qobject_cast<QDateEdit *>(target)) {
            date->setDate(value.toDate());
        } else if (auto *box = qobject_cast<QCheckBox *>(target)) {
            box->setChecked(value.toBool());
        }
        m_applying = false;
    };
    m_undo->push(new SetFieldCommand(field, apply, old, now, typing));
}

bool AccountWindow::eventFilter(QObject *watched, QEvent *event) {
    // Undo and redo are the window's, for the fields as for the tables: a field's own undo
    // would change its text behind the window's steps.
    if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit *>(watched)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->ignore();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        if (auto *view = qobject_cast<QTableView *>(watched)) {
            m_lastTable = view;
            updateCurrentCellStatus();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void AccountWindow::setNewAccount() {
    Account account;
    const platform::StoredCreditor creditor = platform::AccountSettings::lastCreditor();
    account.creditor.name = creditor.name.toStdString();
    account.creditor.address = creditor.address.toStdString();
    account.creditor.ico = creditor.ico.toStdString();
    account.creditor.bankAccount = creditor.bankAccount.toStdString();
    account.asOf = fromQDate(platform::Clock::today());
    // The stored offset "1", also when nothing is stored, counts the due date as a day of
    // delay; anything else does not.
    account.dueDateIsDelayDay = platform::SettingsStore::pripocitat().value_or(u"1"_s) == u"1"_s;
    fillFrom(account);
    m_path.clear();
}

void AccountWindow::fillFrom(Account account) {
    m_applying = true;
    const std::pair<QLineEdit *, const std::string *> lines[] = {
        {m_creditorName, &account.creditor.name},
        {m_creditorAddress, &account.creditor.address},
        {m_creditorIco, &account.creditor.ico},
        {m_creditorAccount, &account.creditor.bankAccount},
        {m_debtorName, &account.debtor.name},
        {m_debtorAddress, &account.debtor.address},
        {m_debtorIco, &account.debtor.ico},
    };
    for (const auto &[edit, text] : lines) {
        edit->setText(platform::toQString(*text));
        edit->setProperty("shownText", edit->text());
    }
    m_asOf->setDate(toQDate(account.asOf));
    m_asOfShown = m_asOf->date();
    m_dueDateIsDelayDay->setChecked(account.dueDateIsDelayDay);
    m_claimCosts->setChecked(account.claimRecoveryCosts);

    // The entries go to the tables as they are, without a text made and read again for each.
    m_invoices->resetInvoices(std::move(account.invoices));
    m_payments->resetPayments(std::move(account.payments));
    m_applying = false;
    m_undo->clear();
    m_undo->setClean();
}

namespace {

// Appends the entries of the table's rows that are not empty, in the table's order.
template <typename Entry>
void appendFilled(std::vector<Entry> &to, const std::vector<Entry> &rows, const EntryTable &table) {
    to.reserve(to.size() + rows.size());
    if (!table.hasEmptyRows()) {
        to.insert(to.end(), rows.cbegin(), rows.cend());
        return;
    }
    for (int row = 0; row < table.rowCount(); ++row) {
        if (!table.isEmptyRow(row)) to.push_back(rows[std::size_t(row)]);
    }
}

}  // namespace

void AccountWindow::addEntries(Account &account) const {
    appendFilled(account.invoices, m_invoices->invoices(), *m_invoices);
    appendFilled(account.payments, m_payments->payments(), *m_payments);
}

std::optional<Account> AccountWindow::account() const {
    if (m_invoices->hasProblems() || m_payments->hasProblems()) return std::nullopt;
    Account account = fieldsAccount();
    addEntries(account);
    return account;
}

Account AccountWindow::fieldsAccount() const {
    Account account;
    account.creditor = {m_creditorName->text().toStdString(),
                        m_creditorAddress->text().toStdString(),
                        m_creditorIco->text().trimmed().toStdString(),
                        m_creditorAccount->text().trimmed().toStdString()};
    account.debtor = {m_debtorName->text().toStdString(),
                      m_debtorAddress->text().toStdString(),
                      m_debtorIco->text().trimmed().toStdString(),
                      {}};
    account.asOf = fromQDate(m_asOf->date());
    account.dueDateIsDelayDay = m_dueDateIsDelayDay->isChecked();
    account.claimRecoveryCosts = m_claimCosts->isChecked();
    return account;
}

void AccountWindow::recompute() {
    // What no cell says alone: an invoice number given twice, a payment naming an invoice the
    // account does not hold. The tables count the numbers as they change, so the rows are read
    // for it only while there is such a cell.
    const std::unordered_map<std::string, int> &numbers = m_invoices->numberCounts();
    const bool missing =
        std::any_of(m_payments->numberCounts().cbegin(), m_payments->numberCounts().cend(),
                    [&](const auto &named) { return !numbers.contains(named.first); });
    QHash<quint64, QString> invoiceProblems;
    QHash<quint64, QString> paymentProblems;
    if (m_invoices->numbersGivenTwice() > 0) {
        std::unordered_map<std::string, int> firstRow;
        for (int row = 0; row < m_invoices->rowCount(); ++row) {
            const std::string *number = m_invoices->numberOf(row);
            if (!number) continue;
            const auto [seen, first] = firstRow.try_emplace(*number, row);
            if (first) continue;
            invoiceProblems.insert(
                EntryTable::cellKey(row, kNumber),
                u"Faktura %1 už je na řádku %2."_s.arg(platform::toQString(*number))
                    .arg(seen->second + 1));
        }
    }
    if (missing) {
        for (int row = 0; row < m_payments->rowCount(); ++row) {
            const std::string *named = m_payments->numberOf(row);
            if (!named || numbers.contains(*named)) continue;
            paymentProblems.insert(EntryTable::cellKey(row, kPaymentInvoice),
                                   u"Faktura %1 v účtu není."_s.arg(platform::toQString(*named)));
        }
    }
    m_invoices->setProblems(std::move(invoiceProblems));
    m_payments->setProblems(std::move(paymentProblems));

    // The first invalid cell in reading order, the invoices before the payments.
    m_problem.clear();
    for (EntryTable *table : {m_invoices, m_payments}) {
        const QModelIndex cell = table->firstProblem();
        if (!cell.isValid()) continue;
        m_problem =
            u"%1, řádek %2, %3: %4"_s.arg(tableName(table->kind()))
                .arg(cell.row() + 1)
                .arg(headerText(table, cell.column()), table->problem(cell.row(), cell.column()));
        break;
    }

    // The parties are checked, never changed; they do not enter the figures.
    const std::tuple<QLineEdit *, QString, QString> checks[] = {
        {m_creditorIco, u"Věřitel"_s, icoProblem(m_creditorIco->text())},
        {m_debtorIco, u"Dlužník"_s, icoProblem(m_debtorIco->text())},
        {m_creditorAccount, u"Věřitel"_s, bankAccountProblem(m_creditorAccount->text())},
    };
    for (const auto &[edit, party, reason] : checks) {
        edit->setToolTip(reason);
        edit->setStyleSheet(reason.isEmpty() ? QString() : u"background: #ffcdcd;"_s);
        if (!reason.isEmpty() && m_problem.isEmpty()) m_problem = party + u": "_s + reason;
    }

    if (!m_invoices->hasProblems() && !m_payments->hasProblems()) {
        // The tables' values are the account's entries; only empty rows make a copy without them.
        Account copy;
        const bool asTheyStand = !m_invoices->hasEmptyRows() && !m_payments->hasEmptyRows();
        Account fields = fieldsAccount();
        if (asTheyStand) {
            m_entries.creditor = std::move(fields.creditor);
            m_entries.debtor = std::move(fields.debtor);
            m_entries.asOf = fields.asOf;
            m_entries.dueDateIsDelayDay = fields.dueDateIsDelayDay;
            m_entries.claimRecoveryCosts = fields.claimRecoveryCosts;
        } else {
            copy = std::move(fields);
            addEntries(copy);
        }
        const Account &current = asTheyStand ? m_entries : copy;
        QStringList problemLines;
        // The statutory rates' table is read only for an account that uses them.
        const bool statutory =
            std::any_of(current.invoices.cbegin(), current.invoices.cend(),
                        [](const auto &invoice) { return invoice.rate.statutory; });
        static const korvato::RateTable none;
        const korvato::RateTable *rates =
            statutory ? platform::statutoryRateTable(&problemLines) : &none;
        korvato::account::StatementResult result;
        if (rates) {
            // Both counts only grow, so their sum moves whenever either does.
            const quint64 scheduleKey =
                m_invoices->scheduleRevision() + m_payments->scheduleRevision();
            result = korvato::account::computeStatement(current, *rates, m_schedule, scheduleKey,
                                                        m_payments->takeChangedAmounts());
        } else {
            result.refusal =
                korvato::account::Refusal{std::nullopt, problemLines.join(u' ').toStdString()};
        }
        showStatement(current, std::move(result), statutory);
        m_accountState->setText(shown().ok() || shown().refusal->invoice
                                    ? QString()
                                    : u"Účet nelze spočítat: "_s +
                                          platform::toQString(shown().refusal->reason));
    } else {
        m_accountState->setText(
            u"Účet ukazuje poslední platný stav, dokud nebudou označené buňky opraveny."_s);
    }
    m_accountState->setVisible(!m_accountState->text().isEmpty());
    updateCurrentCellStatus();
}

void AccountWindow::showStatement(const Account &account, korvato::account::StatementResult result,
                                  bool statutory) {
    const bool reset = static_cast<int>(account.invoices.size()) != m_statement->rowCount();
    m_statement->show(account, std::move(result));
    // A reset closes every invoice: those that were open open again, found by their numbers.
    if (reset && !m_expanded.isEmpty()) {
        const QSet<QString> expanded = std::exchange(m_expanded, {});
        for (int row = 0; row < m_statement->rowCount(); ++row) {
            const QModelIndex index = m_statement->index(row, 0);
            if (expanded.contains(platform::toQString(m_statement->number(row)))) {
                m_statementView->expand(index);
            }
        }
    }
    // A refused invoice's reason spans its row.
    const korvato::account::StatementResult &now = shown();
    const int refused = now.refusal && now.refusal->invoice ? int(*now.refusal->invoice) : -1;
    if (m_spannedRow != refused || reset) {
        if (m_spannedRow >= 0 && m_spannedRow < m_statement->rowCount()) {
            m_statementView->setFirstColumnSpanned(m_spannedRow, {}, false);
        }
        if (refused >= 0) m_statementView->setFirstColumnSpanned(refused, {}, true);
        m_spannedRow = refused;
    }

    // The totals; a refused account has none.
    const korvato::account::Statement *statement = now.ok() ? &*now.statement : nullptr;
    m_principalLeft->setText(statement ? moneyText(statement->totals.principal) : QString());
    m_interestLeft->setText(statement ? moneyText(statement->totals.interest) : QString());
    m_costsLeft->setText(statement ? moneyText(statement->totals.costs) : QString());
    m_total->setText(statement ? moneyText(statement->totals.total) : QString());
    m_overpayment->setText(statement ? moneyText(statement->overpayment) : QString());

    // The legal basis of every statutory rate the account uses, each once.
    QStringList bases;
    if (statement && statutory) {
        // Each statutory rate the account meets is kept once in the statement.
        for (const korvato::StatutoryRate &rate : statement->statutoryRates) {
            const QString basis = platform::toQString(korvato::statutoryRateHint(rate)) + u" ("_s +
                                  platform::toQString(rate.decree) + u')';
            if (!bases.contains(basis)) bases.append(basis);
        }
    }
    m_rateBasis = bases.join(u"; "_s);
}

void AccountWindow::updateCurrentCellStatus() {
    // The cell the user stands on says why it is marked; else the first marked cell does;
    // else the legal basis of the statutory rates.
    if (QTableView *view = focusedTable()) {
        const QModelIndex current = view->currentIndex();
        if (current.isValid()) {
            const QString reason = tableOf(view)->problem(current.row(), current.column());
            if (!reason.isEmpty()) {
                showStatus(u"%1, řádek %2, %3: %4"_s.arg(tableName(tableOf(view)->kind()))
                               .arg(current.row() + 1)
                               .arg(headerText(tableOf(view), current.column()), reason));
                return;
            }
        }
    }
    if (!m_problem.isEmpty()) {
        showStatus(m_problem);
    } else if (shown().refusal) {
        showStatus(platform::toQString(shown().refusal->reason));
    } else {
        showStatus(m_rateBasis);
    }
}

void AccountWindow::setFieldText(QLineEdit *edit, int field, const QString &text) {
    const QString old = edit->text();
    if (old == text) return;
    edit->setText(text);
    edit->setProperty("shownText", text);
    fieldEdited(field, old, text, false);
}

void AccountWindow::showStatus(const QString &text) {
    m_status->setText(text);
    m_status->setToolTip(text);
}

QString AccountWindow::statusText() const { return m_status->text(); }

void AccountWindow::updateTitle() {
    const QString name = m_path.isEmpty() ? u"Nový účet"_s : QFileInfo(m_path).fileName();
    setWindowTitle(u"%1[*] – Pohledávky a úhrady – Korvato"_s.arg(name));
    setWindowModified(!m_undo->isClean());
}

QTableView *AccountWindow::focusedTable() const {
    for (QTableView *view : {m_invoiceView, m_paymentView}) {
        if (view->hasFocus() || view->isAncestorOf(QApplication::focusWidget())) return view;
    }
    return m_lastTable;
}

EntryTable *AccountWindow::tableOf(QTableView *view) const {
    return view == m_paymentView ? m_payments : m_invoices;
}

}  // namespace accountwindow
