// The account window built: the parties' fields, the two tables with their cell editors and
// row numbers, the account's tree, the totals and the menus.

#include "accountwindow/accountwindow.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_map>

#include "accountwindow/cells.h"
#include "accountwindow/statementmodel.h"
#include "accountwindow/tables.h"
#include "accountwindow/windowparts.h"
#include "platform/clock.h"
#include "platform/qtext.h"
#include "widgets/datefield.h"
#include "widgets/kit.h"

using namespace Qt::StringLiterals;
using korvato::account::Account;

namespace accountwindow {

namespace {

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

}  // namespace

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
    widgets::fitWidestDate(m_asOf);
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
    command(file, "mnuUcetVypis",       u"Načíst výpis z ban&ky..."_s, none, &AccountWindow::loadStatements);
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

}  // namespace accountwindow
