#include "bankimport/statementdialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "bankimport/statementimport.h"
#include "core/account/statementformat.h"
#include "core/calc/datetext.h"
#include "platform/qtext.h"
#include "platform/regional.h"
#include "widgets/kit.h"

using namespace Qt::StringLiterals;

namespace bankimport {

namespace {

namespace bank = korvato::bank;
using platform::toQString;

// The choice column's editor: a list of what the row may become.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        const auto *model = qobject_cast<const EntriesModel *>(index.model());
        if (!model || index.column() != EntriesModel::kChoice) {
            return QStyledItemDelegate::createEditor(parent, option, index);
        }
        auto *list = new widgets::ComboBox(parent);
        list->setAccessibleName(
            model->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString());
        list->addItems(model->choices(index.row()));
        return list;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        if (auto *list = qobject_cast<QComboBox *>(editor)) {
            list->setCurrentIndex(std::max(0, list->findText(index.data().toString())));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override {
        if (auto *list = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, list->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

QString moneyText(korvato::account::Money amount) {
    return toQString(korvato::account::czechMoneyText(amount, true)) + u" Kč"_s;
}

}  // namespace

const QString EntriesModel::kLeaveOut = QStringLiteral("nepřidávat");
const QString EntriesModel::kByLaw = QStringLiteral("podle zákona");

EntriesModel::EntriesModel(const std::vector<bank::StatementFile> &files,
                           const bank::PairingResult &pairing,
                           const korvato::account::Account &account, QObject *parent)
    : QAbstractTableModel(parent) {
    m_invoiceChoices = {kLeaveOut, kByLaw};
    for (const korvato::account::Invoice &invoice : account.invoices) {
        m_invoiceChoices.append(toQString(invoice.number));
    }
    m_rows.reserve(pairing.decisions.size());
    for (const bank::Decision &decision : pairing.decisions) {
        const bank::Entry &entry =
            files[decision.file].statements[decision.statement].entries[decision.entry];
        // What the user may turn into a payment: the booked credits in CZK, including those
        // left out as unassigned or as already in the account.
        const bool choosable = entry.status == bank::EntryStatus::Booked &&
                               entry.currency == "CZK" && entry.amount && *entry.amount > 0 &&
                               entry.direction == bank::Direction::Credit && !entry.reversal;
        QString choice = kLeaveOut;
        if (decision.verdict == bank::Verdict::Added) {
            choice = decision.invoice ? toQString(*decision.invoice) : kByLaw;
        }
        m_rows.push_back({&entry, decision, choosable, choice});
    }
}

int EntriesModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EntriesModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant EntriesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    static const char16_t *const kHeaders[kColumns] = {
        u"Datum", u"Částka", u"VS", u"Zpráva", u"Protistrana", u"Přidat jako", u"Důvod"};
    return QString::fromUtf16(kHeaders[section]);
}

QVariant EntriesModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid()) return {};
    const Row &row = m_rows[std::size_t(index.row())];
    const bank::Entry &entry = *row.entry;
    if (role == Qt::TextAlignmentRole && index.column() == kAmount) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role == Qt::AccessibleTextRole) {
        // A screen reader hears the column with the value.
        return headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString() + u": "_s +
               data(index, Qt::DisplayRole).toString();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
        case kDate: {
            return platform::formatShortDate(platform::toQDate(entry.bookingDate));
        }
        case kAmount: return entryAmountText(entry, moneyText);
        case kSymbol: return toQString(entry.variableSymbol);
        case kMessage: return toQString(entry.message);
        case kCounterparty: {
            QString text = toQString(entry.counterpartyName);
            if (!entry.counterpartyAccount.empty()) {
                text += (text.isEmpty() ? u""_s : u", "_s) + toQString(entry.counterpartyAccount);
            }
            return text;
        }
        case kChoice: return row.choice;
        case kReason: return toQString(row.decision.reason);
    }
    return {};
}

Qt::ItemFlags EntriesModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == kChoice &&
        m_rows[std::size_t(index.row())].choosable) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool EntriesModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const QString choice = value.toString();
    if (!m_invoiceChoices.contains(choice)) return false;
    m_rows[std::size_t(index.row())].choice = choice;
    emit dataChanged(index, index);
    return true;
}

QStringList EntriesModel::choices(int row) const {
    return m_rows[std::size_t(row)].choosable ? m_invoiceChoices : QStringList{kLeaveOut};
}

std::vector<korvato::account::Payment> EntriesModel::chosenPayments() const {
    std::vector<korvato::account::Payment> payments;
    for (const Row &row : m_rows) {
        if (!row.choosable || row.choice == kLeaveOut) continue;
        korvato::account::Payment &payment = payments.emplace_back();
        payment.date = row.entry->bookingDate;
        payment.amount = *row.entry->amount;
        if (row.choice != kByLaw) payment.invoice = row.choice.toStdString();
        payment.reference = row.entry->reference;
    }
    return payments;
}

int EntriesModel::chosenCount() const {
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row &row) {
        return row.choosable && row.choice != kLeaveOut;
    }));
}

StatementDialog::StatementDialog(const std::vector<bank::StatementFile> &files,
                                 const QStringList &fileNames, const bank::PairingResult &pairing,
                                 const korvato::account::Account &account, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmVypis"));
    setWindowTitle(QStringLiteral("Výpis z banky"));
    auto *layout = new QVBoxLayout(this);

    // What the reading and the pairing say beside the entries.
    QStringList notes;
    for (std::size_t f = 0; f < files.size(); ++f) {
        for (const std::string &note : files[f].notes) {
            notes.append(fileNames.value(qsizetype(f)) + u": "_s + toQString(note));
        }
    }
    for (const std::string &statementAccount : pairing.statementAccounts) {
        notes.append(u"Výpis je z účtu %1; účet věřitele v účtu vyplněn není."_s.arg(
            toQString(statementAccount)));
    }
    if (!notes.isEmpty()) {
        auto *said = new QLabel(notes.join(u'\n'));
        said->setObjectName(QStringLiteral("lblPoznamky"));
        said->setWordWrap(true);
        layout->addWidget(said);
    }

    m_model = new EntriesModel(files, pairing, account, this);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("tblVypis"));
    m_table->setAccessibleName(QStringLiteral("Položky výpisu"));
    m_table->setModel(m_model);
    m_table->setItemDelegate(new ChoiceDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The arrows move between rows; F2, a key, a double-click or a click on the current cell
    // opens a row's list of choices.
    m_table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                             QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->resizeColumnsToContents();
    // The message and the payer are cut to leave the reason room; each cell's tooltip has it
    // all.
    m_table->setColumnWidth(EntriesModel::kMessage,
                            std::min(m_table->columnWidth(EntriesModel::kMessage), 220));
    m_table->setColumnWidth(EntriesModel::kCounterparty,
                            std::min(m_table->columnWidth(EntriesModel::kCounterparty), 180));
    m_table->setColumnWidth(EntriesModel::kChoice,
                            std::max(m_table->columnWidth(EntriesModel::kChoice), 140));
    auto *tableLabel = new QLabel(QStringLiteral("Položky &výpisu:"));
    tableLabel->setBuddy(m_table);
    layout->addWidget(tableLabel);
    layout->addWidget(m_table, 1);

    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("lblSouhrn"));
    layout->addWidget(m_summary);

    auto *buttons = new QDialogButtonBox;
    QPushButton *add = buttons->addButton(QStringLiteral("&Přidat"), QDialogButtonBox::AcceptRole);
    add->setObjectName(QStringLiteral("cmdPridat"));
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdStorno"));
    // Enter confirms a row's choice in the table; only a click or Alt+P adds the payments.
    for (QPushButton *button : {add, cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_model, &QAbstractItemModel::dataChanged, this, &StatementDialog::updateSummary);
    updateSummary();
    // Wide enough for the reasons, within the screen.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    resize(std::min(1240, room.width() * 9 / 10), std::min(560, room.height() * 9 / 10));
    m_table->setFocus();
    m_table->setCurrentIndex(m_model->index(0, EntriesModel::kChoice));
}

void StatementDialog::updateSummary() {
    const int chosen = m_model->chosenCount();
    m_summary->setText(u"Položek: %1, k přidání: %2."_s.arg(m_model->rowCount()).arg(chosen));
}

}  // namespace bankimport
