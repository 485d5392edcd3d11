#include "accountwindow/tables.h"

#include <QBrush>
#include <QColor>
#include <QUndoStack>
#include <algorithm>

#include "accountwindow/cells.h"
#include "accountwindow/undo.h"

namespace accountwindow {

namespace {

QString header(EntryTable::Kind kind, int column) {
    static const QStringList invoices{QStringLiteral("Číslo"),     QStringLiteral("VS"),
                                      QStringLiteral("Splatnost"), QStringLiteral("Částka"),
                                      QStringLiteral("Sazba"),     QStringLiteral("Jednotka")};
    static const QStringList payments{QStringLiteral("Datum"), QStringLiteral("Částka"),
                                      QStringLiteral("Na fakturu")};
    return (kind == EntryTable::Kind::Invoices ? invoices : payments).value(column);
}

}  // namespace

EntryTable::EntryTable(Kind kind, QUndoStack *undo, QObject *parent)
    : QAbstractTableModel(parent), m_kind(kind), m_undo(undo) {}

int EntryTable::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int EntryTable::columnCount(const QModelIndex &parent) const {
    if (parent.isValid()) return 0;
    return m_kind == Kind::Invoices ? int(kInvoiceColumns) : int(kPaymentColumns);
}

bool EntryTable::isEmptyRow(int row) const {
    return std::all_of(m_rows[row].cbegin(), m_rows[row].cend(),
                       [](const QString &text) { return text.trimmed().isEmpty(); });
}

QString EntryTable::shownText(int row, int column) const {
    const QString &text = m_rows[row][column];
    if (!text.trimmed().isEmpty() || isEmptyRow(row)) return text;
    if (m_kind == Kind::Invoices && column == kRate) return kStatutoryRateText;
    if (m_kind == Kind::Payments && column == kPaymentInvoice) return kAssignedByLawText;
    return text;
}

QVariant EntryTable::data(const QModelIndex &index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole: return shownText(row, column);
        case Qt::EditRole: return m_rows[row][column];
        case Qt::ToolTipRole: return problem(row, column);
        case Qt::BackgroundRole:
            // A cell that is no valid value is marked, and its reason is its tooltip.
            if (m_problems.contains(cellKey(row, column))) return QBrush(QColor(255, 205, 205));
            return {};
        case Qt::ForegroundRole:
            if (m_problems.contains(cellKey(row, column))) return QBrush(QColor(140, 0, 0));
            return {};
        case Qt::TextAlignmentRole: {
            const bool amount =
                (m_kind == Kind::Invoices && (column == kInvoiceAmount || column == kRate)) ||
                (m_kind == Kind::Payments && column == kPaymentAmount);
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (amount ? Qt::AlignRight : Qt::AlignLeft));
        }
        case Qt::AccessibleTextRole: {
            // A screen reader hears the column with the value, and the reason of a marked cell.
            QString spoken = header(m_kind, column) + QStringLiteral(": ") + shownText(row, column);
            const QString reason = problem(row, column);
            if (!reason.isEmpty()) spoken += QStringLiteral(", chyba: ") + reason;
            return spoken;
        }
        default: return {};
    }
}

QVariant EntryTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    if (orientation == Qt::Horizontal) return header(m_kind, section);
    return section + 1;
}

Qt::ItemFlags EntryTable::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool EntryTable::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const QString text = value.toString();
    if (text == m_rows[index.row()][index.column()]) return true;
    m_undo->push(new SetCellCommand(this, index.row(), index.column(), text));
    return true;
}

void EntryTable::setText(int row, int column, const QString &text) {
    m_rows[row][column] = text;
    // The whole row: an empty rate or invoice cell shows its word once the row has an entry.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit textsChanged();
}

void EntryTable::insertEntries(int at, const QList<QStringList> &rows) {
    if (rows.isEmpty()) return;
    beginInsertRows({}, at, at + static_cast<int>(rows.size()) - 1);
    std::vector<QStringList> added;
    added.reserve(rows.size());
    for (QStringList row : rows) {
        while (row.size() < columnCount()) row.append(QString());
        added.push_back(row.mid(0, columnCount()));
    }
    m_rows.insert(m_rows.begin() + at, added.begin(), added.end());
    endInsertRows();
    emit textsChanged();
}

QList<QStringList> EntryTable::removeEntries(const QList<int> &rows) {
    QList<QStringList> removed;
    removed.reserve(rows.size());
    for (int row : rows) removed.append(m_rows[row]);
    // From the bottom up, in runs of adjacent rows, so that every index stays right.
    for (qsizetype i = rows.size() - 1; i >= 0;) {
        qsizetype first = i;
        while (first > 0 && rows[first - 1] == rows[first] - 1) --first;
        beginRemoveRows({}, rows[first], rows[i]);
        m_rows.erase(m_rows.begin() + rows[first], m_rows.begin() + rows[i] + 1);
        endRemoveRows();
        i = first - 1;
    }
    emit textsChanged();
    return removed;
}

void EntryTable::reset(QList<QStringList> rows) {
    beginResetModel();
    m_rows.clear();
    m_problems.clear();
    m_rows.reserve(rows.size());
    for (QStringList &row : rows) {
        while (row.size() < columnCount()) row.append(QString());
        m_rows.push_back(std::move(row));
    }
    endResetModel();
    emit textsChanged();
}

void EntryTable::setProblems(QHash<quint64, QString> problems) {
    if (problems == m_problems) return;
    // Only the cells whose mark changed are repainted.
    QList<quint64> changed;
    for (auto it = m_problems.cbegin(); it != m_problems.cend(); ++it) {
        if (problems.value(it.key()) != it.value()) changed.append(it.key());
    }
    for (auto it = problems.cbegin(); it != problems.cend(); ++it) {
        if (!m_problems.contains(it.key())) changed.append(it.key());
    }
    m_problems = std::move(problems);
    for (quint64 key : changed) {
        const QModelIndex cell = index(static_cast<int>(key >> 8), static_cast<int>(key & 0xff));
        emit dataChanged(cell, cell, {Qt::BackgroundRole, Qt::ForegroundRole, Qt::ToolTipRole});
    }
}

QModelIndex EntryTable::firstProblem() const {
    quint64 first = ~quint64(0);
    for (auto it = m_problems.cbegin(); it != m_problems.cend(); ++it)
        first = std::min(first, it.key());
    if (m_problems.isEmpty()) return {};
    return index(static_cast<int>(first >> 8), static_cast<int>(first & 0xff));
}

}  // namespace accountwindow
