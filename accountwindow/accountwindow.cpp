#include "accountwindow/accountwindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "accountwindow/accountprint.h"
#include "accountwindow/cells.h"
#include "accountwindow/filing.h"
#include "accountwindow/partychecks.h"
#include "accountwindow/rows.h"
#include "accountwindow/statementmodel.h"
#include "accountwindow/tables.h"
#include "accountwindow/undo.h"
#include "core/account/statementformat.h"
#include "letter/isdocimport.h"
#include "letter/letterdialog.h"
#include "platform/accountsettings.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/printer.h"
#include "platform/printpreview.h"
#include "platform/qtext.h"
#include "platform/settingsstore.h"
#include "platform/statutoryrates.h"
#include "widgets/datefield.h"
#include "widgets/kit.h"

using namespace Qt::StringLiterals;
using korvato::account::Account;
using korvato::account::Money;

namespace accountwindow {

namespace {

const QString kTitle = u"Korvato"_s;
const QString kFileFilter = u"Účty Korvato (*.korvato)"_s;

// The fields the undo stack changes, each its own step kind so that typing merges.
enum Field {
    kCreditorNameField = 1,
    kCreditorAddressField,
    kCreditorIcoField,
    kCreditorAccountField,
    kDebtorNameField,
    kDebtorAddressField,
    kDebtorIcoField,
    kAsOfField,
    kDueDateField,
    kCostsField,
};

// Every date this window takes goes through this one field.
QDateEdit *newDateField(QWidget *parent) {
    auto *field = new widgets::DateField(parent);
    field->setCalendarPopup(true);
    field->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    return field;
}

// The editors of the cells: a date field for dates, a list for the unit and the invoice a
// payment names, a line for the rest.
class CellDelegate : public QStyledItemDelegate {
public:
    // `invoices`: the table whose numbers a payment's invoice cell offers.
    CellDelegate(EntryTable *table, const EntryTable *invoices, QObject *parent)
        : QStyledItemDelegate(parent), m_table(table), m_invoices(invoices) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        if (isDate(index)) {
            QDateEdit *field = newDateField(parent);
            field->setAccessibleName(headerOf(index));
            return field;
        }
        if (isUnit(index) || isInvoice(index)) {
            auto *list = new widgets::ComboBox(parent);
            list->setAccessibleName(headerOf(index));
            if (isUnit(index)) {
                list->addItem(QString());
                for (korvato::RateUnit unit : korvato::kRateUnitsInListOrder) {
                    list->addItem(unitText(unit));
                }
            } else {
                list->addItems(invoiceChoices());
            }
            return list;
        }
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->setAccessibleName(headerOf(index));
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto *field = qobject_cast<QDateEdit *>(editor)) {
            const Parsed<korvato::Date> date = parseDate(text);
            field->setDate(date.ok() ? toQDate(*date.value) : platform::Clock::today());
            return;
        }
        if (auto *list = qobject_cast<QComboBox *>(editor)) {
            const QString shown = index.data(Qt::DisplayRole).toString();
            const int at = list->findText(shown);
            list->setCurrentIndex(at < 0 ? 0 : at);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override {
        if (auto *field = qobject_cast<QDateEdit *>(editor)) {
            model->setData(index, formatDate(fromQDate(field->date())), Qt::EditRole);
            return;
        }
        if (auto *list = qobject_cast<QComboBox *>(editor)) {
            QString text = list->currentText();
            if (isInvoice(index) && list->currentIndex() == 0) text.clear();
            model->setData(index, text, Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    bool isInvoices() const { return m_table->kind() == EntryTable::Kind::Invoices; }
    bool isDate(const QModelIndex &index) const {
        return index.column() == (isInvoices() ? int(kDueDate) : int(kPaymentDate));
    }
    bool isUnit(const QModelIndex &index) const { return isInvoices() && index.column() == kUnit; }
    bool isInvoice(const QModelIndex &index) const {
        return !isInvoices() && index.column() == kPaymentInvoice;
    }
    QString headerOf(const QModelIndex &index) const {
        return m_table->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
    }

    // "podle zákona" and the invoice numbers, each once, in the table's order: built when the
    // list opens, not on every edit.
    QStringList invoiceChoices() const {
        QStringList choices{kAssignedByLawText};
        if (!m_invoices) return choices;
        std::unordered_map<std::string, bool> listed;
        for (int row = 0; row < m_invoices->rowCount(); ++row) {
            const std::string *number = m_invoices->numberOf(row);
            if (number && listed.try_emplace(*number, true).second) {
                choices.append(platform::toQString(*number));
            }
        }
        return choices;
    }

    EntryTable *m_table;
    const EntryTable *m_invoices;
};

// A table as spreadsheets behave: Enter edits the current cell as F2 does, Tab moves along the
// row.
class EntryView : public QTableView {
public:
    using QTableView::QTableView;

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            state() != EditingState && currentIndex().isValid()) {
            edit(currentIndex());
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

// The tables' row numbers. Qt sizes a vertical header by the texts of its first and last
// hundred rows, measured one by one whenever rows come or go, which on a large account costs
// more than filling the table. A row number's width depends only on how many digits it has, so
// a long table measures the widest number of as many digits as its last row's.
class RowNumbers : public QHeaderView {
public:
    explicit RowNumbers(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {
        // As a table's own vertical header: a click selects the row, and the current row's
        // number is highlighted.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    QSize sizeHint() const override {
        constexpr int kMeasuredOneByOne = 200;
        if (count() <= kMeasuredOneByOne) return QHeaderView::sizeHint();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = count() - 1;
        const qsizetype digits = QString::number(count()).size();
        QSize hint;
        for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
            option.text = QString(digits, QChar(digit));
            hint = hint.expandedTo(
                style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this));
        }
        return hint;
    }
};

// The account's tree. Every recomputation changes the figures of all invoices and their periods
// at once; the tree then repaints what it shows. Qt's own handling measures every changed cell's
// place, which for ten thousand invoices costs more than computing the account.
class StatementView : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles) override {
        if (topLeft.parent().isValid() || topLeft.row() == bottomRight.row()) {
            QTreeView::dataChanged(topLeft, bottomRight, roles);
            return;
        }
        viewport()->update();
#if QT_CONFIG(accessibility)
        if (QAccessible::isActive()) {
            QAccessibleTableModelChangeEvent event(this,
                                                   QAccessibleTableModelChangeEvent::DataChanged);
            event.setFirstRow(topLeft.row());
            event.setFirstColumn(topLeft.column());
            event.setLastRow(bottomRight.row());
            event.setLastColumn(bottomRight.column());
            QAccessible::updateAccessibility(&event);
        }
#endif
    }
};

QTableView *newTable(QWidget *parent, const QString &name, const QString &spoken, EntryTable *model,
                     const EntryTable *invoices) {
    auto *view = new EntryView(parent);
    view->setObjectName(name);
    view->setAccessibleName(spoken);
    view->setVerticalHeader(new RowNumbers(view));
    view->setModel(model);
    view->setItemDelegate(new CellDelegate(model, invoices, view));
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                          QAbstractItemView::DoubleClicked);
    view->setTabKeyNavigation(true);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->setWordWrap(false);
    return view;
}

QString tableName(EntryTable::Kind kind) {
    return kind == EntryTable::Kind::Invoices ? u"Faktury"_s : u"Úhrady"_s;
}

QString headerText(EntryTable *table, int column) {
    return table->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString moneyText(Money amount) { return formatMoney(amount) + u" Kč"_s; }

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
    recompute();
    updateTitle();
}

AccountWindow::~AccountWindow() {
    // The undo stack empties itself as it goes, and would have the half-gone window recompute.
    m_undo->disconnect(this);
}

AccountWindow *AccountWindow::open(QWidget *owner, const QString &path) {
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
    if (!path.isEmpty() && !window->load(path)) {
        delete window;
        return nullptr;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void AccountWindow::buildLayout() {
    auto *client = new QWidget(this);
    client->setObjectName(u"ucetKlient"_s);
    setCentralWidget(client);
    auto *layout = new QVBoxLayout(client);

    // The parties.
    auto *parties = new QHBoxLayout;
    auto party = [&](const QString &name, const QString &caption) {
        auto *box = new QGroupBox(caption, client);
        box->setObjectName(name);
        auto *form = new QFormLayout(box);
        parties->addWidget(box, 1);
        return form;
    };
    // A screen reader hears a field by its spoken name: the captions are the same on both sides.
    auto line = [&](QFormLayout *form, const QString &name, const QString &caption,
                    const QString &spoken, int field) {
        auto *edit = new QLineEdit(form->parentWidget());
        edit->setObjectName(name);
        edit->setAccessibleName(spoken);
        auto *label = new QLabel(caption, form->parentWidget());
        label->setBuddy(edit);
        form->addRow(label, edit);
        watchField(edit, field);
        return edit;
    };
    QFormLayout *creditor = party(u"frVeritel"_s, u"Věřitel"_s);
    // clang-format off
    m_creditorName =    line(creditor, u"txtVeritelNazev"_s,  u"&Název:"_s,        u"Název věřitele"_s,         kCreditorNameField);
    m_creditorAddress = line(creditor, u"txtVeritelAdresa"_s, u"Adresa:"_s,        u"Adresa věřitele"_s,        kCreditorAddressField);
    m_creditorIco =     line(creditor, u"txtVeritelIco"_s,    u"IČO:"_s,           u"IČO věřitele"_s,           kCreditorIcoField);
    m_creditorAccount = line(creditor, u"txtVeritelUcet"_s,   u"Bankovní účet:"_s, u"Bankovní účet věřitele"_s, kCreditorAccountField);
    QFormLayout *debtor = party(u"frDluznik"_s, u"Dlužník"_s);
    m_debtorName =      line(debtor,   u"txtDluznikNazev"_s,  u"Ná&zev:"_s,        u"Název dlužníka"_s,         kDebtorNameField);
    m_debtorAddress =   line(debtor,   u"txtDluznikAdresa"_s, u"Adresa:"_s,        u"Adresa dlužníka"_s,        kDebtorAddressField);
    m_debtorIco =       line(debtor,   u"txtDluznikIco"_s,    u"IČO:"_s,           u"IČO dlužníka"_s,           kDebtorIcoField);
    // clang-format on
    layout->addLayout(parties);

    // "Ke dni" and the two choices.
    auto *dayRow = new QHBoxLayout;
    auto *asOfLabel = new QLabel(u"Ke &dni:"_s, client);
    m_asOf = newDateField(client);
    m_asOf->setObjectName(u"dtpKeDni"_s);
    // Room for the widest date beside the calendar's arrow.
    m_asOf->setMinimumWidth(m_asOf->fontMetrics().horizontalAdvance(u"30.12.2025"_s) + 48);
    asOfLabel->setBuddy(m_asOf);
    m_asOf->setAccessibleName(u"Ke dni"_s);
    m_dueDateIsDelayDay = new QCheckBox(u"Den splatnosti je prvním dnem p&rodlení"_s, client);
    m_dueDateIsDelayDay->setObjectName(u"chkDenSplatnosti"_s);
    m_claimCosts = new QCheckBox(u"Uplatnit ná&klady 1 200 Kč"_s, client);
    m_claimCosts->setObjectName(u"chkNaklady"_s);
    m_claimCosts->setToolTip(
        u"Náklady spojené s uplatněním pohledávky 1 200 Kč za každou fakturu; jen mezi "
        "podnikateli (nařízení vlády č. 351/2013 Sb.)."_s);
    dayRow->addWidget(asOfLabel);
    dayRow->addWidget(m_asOf);
    dayRow->addSpacing(16);
    dayRow->addWidget(m_dueDateIsDelayDay);
    dayRow->addWidget(m_claimCosts);
    dayRow->addStretch(1);
    layout->addLayout(dayRow);
    connect(m_asOf, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        const QDate old = m_asOfShown;
        m_asOfShown = date;
        if (!m_applying) fieldEdited(kAsOfField, old, date, true);
    });
    connect(m_dueDateIsDelayDay, &QCheckBox::clicked, this,
            [this](bool on) { fieldEdited(kDueDateField, !on, on, false); });
    connect(m_claimCosts, &QCheckBox::clicked, this,
            [this](bool on) { fieldEdited(kCostsField, !on, on, false); });

    // The two tables and the account, one above the other.
    auto *splitter = new QSplitter(Qt::Vertical, client);
    splitter->setObjectName(u"splUcet"_s);
    splitter->setChildrenCollapsible(false);
    auto section = [&](const QString &name, const QString &caption, QWidget *content) {
        auto *box = new QGroupBox(caption, splitter);
        box->setObjectName(name);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(content);
        splitter->addWidget(box);
        return boxLayout;
    };
    m_invoiceView = newTable(client, u"grdFaktury"_s, u"Faktury"_s, m_invoices, nullptr);
    m_paymentView = newTable(client, u"grdUhrady"_s, u"Úhrady"_s, m_payments, m_invoices);
    section(u"frFaktury"_s, u"&Faktury"_s, m_invoiceView);
    section(u"frUhrady"_s, u"Ú&hrady"_s, m_paymentView);
    for (QTableView *view : {m_invoiceView, m_paymentView}) {
        view->installEventFilter(this);
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &AccountWindow::updateCurrentCellStatus);
    }
    m_invoiceView->setColumnWidth(kNumber, 110);
    m_invoiceView->setColumnWidth(kVariableSymbol, 100);
    m_invoiceView->setColumnWidth(kDueDate, 100);
    m_invoiceView->setColumnWidth(kInvoiceAmount, 120);
    m_invoiceView->setColumnWidth(kRate, 90);
    m_paymentView->setColumnWidth(kPaymentDate, 100);
    m_paymentView->setColumnWidth(kPaymentAmount, 120);

    m_statementView = new StatementView(client);
    m_statementView->setObjectName(u"tvUcet"_s);
    m_statementView->setAccessibleName(u"Účet"_s);
    m_statementView->setModel(m_statement);
    m_statementView->setUniformRowHeights(true);
    m_statementView->setAlternatingRowColors(true);
    m_statementView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The open invoices, by number, so that they open again when the tree is rebuilt.
    connect(m_statementView, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (!index.parent().isValid()) {
            m_expanded.insert(platform::toQString(m_statement->number(index.row())));
        }
    });
    connect(m_statementView, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (!index.parent().isValid()) {
            m_expanded.remove(platform::toQString(m_statement->number(index.row())));
        }
    });
    m_statementView->header()->setStretchLastSection(false);
    // Each figure's column as wide as its caption; widths measured over 10 000 rows would cost
    // more than the figures.
    for (int column = 1; column < StatementModel::kColumns; ++column) {
        const QString caption =
            m_statement->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        m_statementView->setColumnWidth(
            column, std::max(80, m_statementView->fontMetrics().horizontalAdvance(caption) + 24));
    }
    m_statementView->setColumnWidth(StatementModel::kInvoice, 190);
    m_statementView->setColumnWidth(StatementModel::kRateColumn, 170);
    QVBoxLayout *accountLayout = section(u"frUcet"_s, u"Úč&et"_s, m_statementView);

    m_accountState = new QLabel(client);
    m_accountState->setObjectName(u"lblStavUctu"_s);
    m_accountState->setWordWrap(true);
    m_accountState->setTextFormat(Qt::PlainText);
    accountLayout->addWidget(m_accountState);
    auto *totals = new QHBoxLayout;
    auto total = [&](const QString &name, const QString &caption) {
        auto *label = new QLabel(caption, client);
        auto *value = new widgets::ValueLabel(caption.chopped(1), client);
        value->setObjectName(name);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A buddy, but no accessible name: the value label reads as "Celkem k úhradě: 9 071,57
        // Kč" and announces each new total only while it has no name of its own.
        label->setBuddy(value);
        totals->addWidget(label);
        totals->addWidget(value);
        totals->addSpacing(12);
        return value;
    };
    m_principalLeft = total(u"lblJistina"_s, u"Jistina:"_s);
    m_interestLeft = total(u"lblUrok"_s, u"Úrok:"_s);
    m_costsLeft = total(u"lblNaklady"_s, u"Náklady:"_s);
    m_total = total(u"lblCelkem"_s, u"Celkem k úhradě:"_s);
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);
    m_overpayment = total(u"lblPreplatek"_s, u"Přeplatek:"_s);
    totals->addStretch(1);
    accountLayout->addLayout(totals);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 2);
    splitter->setStretchFactor(2, 3);
    layout->addWidget(splitter, 1);

    QStatusBar *bar = statusBar();
    bar->setObjectName(u"stbUcet"_s);
    bar->setAccessibleName(u"Stavový řádek"_s);
    m_status = new QLabel(bar);
    m_status->setObjectName(u"stbUcetZprava"_s);
    m_status->setTextFormat(Qt::PlainText);
    // A long reason is cut at the window's edge, whole in the tooltip; it never widens the window.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->setSizeGripEnabled(false);
    bar->addWidget(m_status, 1);

    resize(980, 760);
}

void AccountWindow::buildMenus() {
    menuBar()->setObjectName(u"mnuUcetBar"_s);
    auto command = [this](QMenu *menu, const char *name, const QString &caption,
                          const QKeySequence &shortcut, auto slot) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        if (!shortcut.isEmpty()) {
            action->setShortcut(shortcut);
            // Held by the window too, and only where the focus is in it: the windows of several
            // accounts, all owned by the main window, would otherwise share their shortcuts.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    const QKeySequence none;

    // clang-format off
    QMenu *file = menuBar()->addMenu(u"&Soubor"_s);
    file->setObjectName(u"mnuUcetSoubor"_s);
    command(file, "mnuUcetNovy",        u"&Nový"_s,              QKeySequence(Qt::CTRL | Qt::Key_N), &AccountWindow::newAccount);
    command(file, "mnuUcetOtevrit",     u"&Otevřít..."_s,        QKeySequence(Qt::CTRL | Qt::Key_O), &AccountWindow::openFile);
    command(file, "mnuUcetUlozit",      u"&Uložit"_s,            QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    command(file, "mnuUcetUlozitJako",  u"Uložit j&ako..."_s,    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { saveAs(); });
    file->addSeparator();
    command(file, "mnuUcetTisk", u"&Tisk..."_s, QKeySequence(Qt::CTRL | Qt::Key_P),
            &AccountWindow::printOnPrinter);
    command(file, "mnuUcetPdf", u"Uložit jako &PDF..."_s, none, &AccountWindow::saveAsPdf);
    command(file, "mnuUcetNahled", u"Náhle&d tisku..."_s, none, &AccountWindow::showPreview);
    command(file, "mnuUcetExportCsv", u"&Export CSV..."_s, none, &AccountWindow::exportCsv);
    command(file, "mnuUcetIsdoc",       u"Načíst faktury &ISDOC..."_s, none, &AccountWindow::loadIsdoc);
    command(file, "mnuUcetVyzva",       u"&Výzva k úhradě..."_s, none, &AccountWindow::demandLetter);
    file->addSeparator();
    m_recentMenu = file->addMenu(u"Nedávné sou&bory"_s);
    m_recentMenu->setObjectName(u"mnuUcetNedavne"_s);
    file->addSeparator();
    command(file, "mnuUcetZavrit",      u"&Zavřít"_s,            QKeySequence(Qt::CTRL | Qt::Key_W), &AccountWindow::close);

    QMenu *edit = menuBar()->addMenu(u"Ú&pravy"_s);
    edit->setObjectName(u"mnuUcetUpravy"_s);
    QAction *undo = command(edit, "mnuUcetZpet", u"&Zpět"_s, QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { m_undo->undo(); });
    QAction *redo = command(edit, "mnuUcetZnovu", u"Z&novu"_s, QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { m_undo->redo(); });
    edit->addSeparator();
    command(edit, "mnuUcetVlozitRadek", u"&Vložit řádek"_s,      QKeySequence(Qt::Key_Insert), &AccountWindow::insertRow);
    command(edit, "mnuUcetOdstranitRadky", u"&Odstranit řádky"_s, QKeySequence(Qt::Key_Delete), &AccountWindow::deleteRows);
    edit->addSeparator();
    command(edit, "mnuUcetKopirovat",   u"&Kopírovat řádky"_s,   QKeySequence(Qt::CTRL | Qt::Key_C), &AccountWindow::copyRows);
    command(edit, "mnuUcetVlozit",      u"V&ložit řádky"_s,      QKeySequence(Qt::CTRL | Qt::Key_V), &AccountWindow::pasteRows);
    // clang-format on
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(m_undo, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    updateRecentMenu();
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

void AccountWindow::loadIsdoc() {
    importIsdoc(platform::askOpenFileNames(
        this, {u"Načíst faktury ISDOC"_s, u"Faktury ISDOC (*.isdoc *.isdocx)"_s}));
}

void AccountWindow::importIsdoc(const QStringList &files) {
    if (files.isEmpty()) return;
    const auto party = [](QLineEdit *name, QLineEdit *address, QLineEdit *ico) {
        return korvato::account::Party{name->text().toStdString(),
                                       address->text().toStdString(),
                                       ico->text().trimmed().toStdString(),
                                       {},
                                       {}};
    };
    korvato::account::Party creditor = party(m_creditorName, m_creditorAddress, m_creditorIco);
    creditor.bankAccount = m_creditorAccount->text().trimmed().toStdString();
    const letter::IsdocImport read =
        letter::readIsdocFiles(files, creditor, party(m_debtorName, m_debtorAddress, m_debtorIco));
    if (!read.invoices.empty()) {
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
            rows.append(QStringList{
                platform::toQString(invoice.number), platform::toQString(invoice.variableSymbol),
                formatDate(invoice.dueDate), formatMoney(invoice.amount), QString(), QString()});
        }
        // After the last row that holds anything.
        int at = m_invoices->rowCount();
        while (at > 0 && m_invoices->isEmptyRow(at - 1)) --at;
        m_undo->push(new InsertRowsCommand(m_invoices, at, rows, u"načtení faktur ISDOC"_s));
        m_undo->endMacro();
    }
    showStatus(u"Načteno faktur ISDOC: %1 z %2."_s.arg(read.invoices.size()).arg(files.size()));
    if (!read.refusals.isEmpty()) {
        QStringList lines{u"Tyto soubory nebyly načteny, nic z nich nebylo přidáno:"_s};
        lines.append(read.refusals);
        platform::MessageBox::beep();
        platform::MessageBox::show(this, u"Korvato"_s, lines, platform::MessageIcon::Warning);
    }
}

void AccountWindow::dragEnterEvent(QDragEnterEvent *event) {
    if (!event->mimeData()->hasUrls()) return;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (!letter::isdocFilesAmong({url.toLocalFile()}).isEmpty()) {
            event->acceptProposedAction();
            return;
        }
    }
}

void AccountWindow::dropEvent(QDropEvent *event) {
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) paths.append(url.toLocalFile());
    event->acceptProposedAction();
    importIsdoc(letter::isdocFilesAmong(paths));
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

// ---- Editing --------------------------------------------------------------------------------

void AccountWindow::insertRow() {
    QTableView *view = focusedTable();
    if (!view) view = m_invoiceView;
    EntryTable *table = tableOf(view);
    const QModelIndex current = view->currentIndex();
    const int at = current.isValid() ? current.row() + 1 : table->rowCount();
    m_undo->push(new InsertRowsCommand(table, at, {QStringList()}, u"vložení řádku"_s));
    view->setFocus();
    view->setCurrentIndex(table->index(at, 0));
}

void AccountWindow::deleteRows() {
    QTableView *view = focusedTable();
    if (!view) return;
    QList<int> rows;
    for (const QModelIndex &index : view->selectionModel()->selectedIndexes()) {
        if (!rows.contains(index.row())) rows.append(index.row());
    }
    if (rows.isEmpty() && view->currentIndex().isValid()) rows.append(view->currentIndex().row());
    if (rows.isEmpty()) return;
    const int first = *std::min_element(rows.cbegin(), rows.cend());
    m_undo->push(new RemoveRowsCommand(tableOf(view), rows));
    EntryTable *table = tableOf(view);
    if (table->rowCount() > 0) {
        view->setCurrentIndex(table->index(std::min(first, table->rowCount() - 1), 0));
    }
}

void AccountWindow::copyRows() {
    // In the account, Ctrl+C copies the account itself: its invoices' figures and the totals.
    if (m_statementView->hasFocus()) {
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
    std::sort(rows.begin(), rows.end());
    // Tab between cells and a line end after each row: what Calc and Excel paste as columns.
    QString text;
    for (int row : rows) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column) {
            cells.append(table->shownText(row, column).simplified());
        }
        text += cells.join(u'\t') + u"\r\n"_s;
    }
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
    const PastedRows pasted =
        readPastedRows(QApplication::clipboard()->text(), table->kind(), headers);
    const QStringList &problems = pasted.problems;
    const QList<QStringList> &rows = pasted.rows;
    if (!problems.isEmpty()) {
        QStringList message{u"Schránka obsahuje řádky, které nelze vložit; nic nebylo vloženo."_s};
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
    const int at = table->rowCount();
    m_undo->push(new InsertRowsCommand(table, at, rows, u"vložení řádků"_s));
    view->setFocus();
    view->setCurrentIndex(table->index(at, 0));
}

// ---- Files ----------------------------------------------------------------------------------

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

bool AccountWindow::printable() {
    if (shown().ok() && account()) return true;
    platform::MessageBox::show(this, kTitle,
                               {u"Účet nelze vytisknout, dokud není spočítán."_s,
                                m_problem.isEmpty() ? statusText() : m_problem},
                               platform::MessageIcon::Warning);
    return false;
}

bool AccountWindow::printOn(platform::Printer &printer) {
    std::unique_ptr<platform::TextDocument> document = printer.beginText(kAccountDocumentName);
    return document && printAccount(*document, *account(), *shown().statement);
}

void AccountWindow::printOnPrinter() {
    if (!printable()) return;
    if (!printOn(platform::defaultPrinter())) {
        platform::MessageBox::show(
            this, kTitle,
            {u"Účet se nepodařilo vytisknout: tiskárna není k dispozici nebo tisk odmítla."_s,
             u"Účet můžete uložit jako PDF."_s},
            platform::MessageIcon::Warning);
    }
}

void AccountWindow::saveAsPdf() {
    if (!printable()) return;
    platform::SaveFileQuestion question;
    question.caption = u"Uložit účet jako PDF"_s;
    question.proposedPath = m_path.isEmpty() ? u"ucet.pdf"_s
                                             : QFileInfo(m_path).absolutePath() + u'/' +
                                                   QFileInfo(m_path).completeBaseName() + u".pdf"_s;
    question.filter = u"Dokumenty PDF (*.pdf)"_s;
    question.defaultSuffix = u"pdf"_s;
    const QString path = platform::askSaveFileName(this, question);
    if (path.isEmpty()) return;
    platform::PdfPrinter pdf(path);
    if (!printOn(pdf)) {
        platform::MessageBox::show(
            this, kTitle,
            {u"PDF se nepodařilo uložit do souboru %1."_s.arg(QDir::toNativeSeparators(path)),
             pdf.errorString()},
            platform::MessageIcon::Warning);
    }
}

void AccountWindow::showPreview() {
    if (!printable()) return;
    QString error;
    const bool shown = platform::showPrintPreview(
        this, kAccountDocumentName, [this](platform::Printer &printer) { return printOn(printer); },
        [this](QWidget &) { return printOn(platform::defaultPrinter()); }, &error);
    if (!shown) {
        platform::MessageBox::show(this, kTitle, {u"Náhled tisku nelze ukázat."_s, error},
                                   platform::MessageIcon::Warning);
    }
}

void AccountWindow::exportCsv() {
    const std::optional<Account> current = account();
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
    if (path.isEmpty()) return;
    // The same table as the command line's csv, of the account the window shows.
    const std::string csv = korvato::account::formatStatement(
        *current, *shown().statement, korvato::account::StatementFormat::Csv);
    const QString error = writeFileAtomically(path, QByteArray::fromStdString(csv));
    if (!error.isEmpty()) {
        platform::MessageBox::show(
            this, kTitle,
            {u"Export do souboru %1 se nezdařil."_s.arg(QDir::toNativeSeparators(path)), error},
            platform::MessageIcon::Warning);
    }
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
