#include "accountwindow/tables.h"

#include <QBrush>
#include <QColor>
#include <QUndoStack>
#include <algorithm>
#include <iterator>

#include "accountwindow/cells.h"
#include "accountwindow/undo.h"

using namespace Qt::StringLiterals;
using korvato::account::Invoice;
using korvato::account::Money;
using korvato::account::Payment;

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

bool blankAtAnEnd(const std::string &text) {
    // Conservative: any byte outside printable ASCII at either end may be a blank that reading
    // the text would trim.
    auto unsure = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte >= 0x7f;
    };
    return !text.empty() && (unsure(text.front()) || unsure(text.back()));
}

bool writableDate(korvato::Date date) {
    // The cells write and read the years 1 to 9999, each with four digits.
    return date.ok() && static_cast<int>(date.year()) >= 1 && static_cast<int>(date.year()) <= 9999;
}

// Whether the texts the table writes for a file's invoice read back as the same invoice with
// no cell marked; a value that might not is read from its texts instead.
bool readsBackAsItself(const Invoice &invoice) {
    if (invoice.number.empty() || blankAtAnEnd(invoice.number)) return false;
    if (invoice.variableSymbol.size() > 10) return false;
    for (char c : invoice.variableSymbol) {
        if (c < '0' || c > '9') return false;
    }
    if (!writableDate(invoice.dueDate)) return false;
    if (invoice.amount <= 0 || invoice.amount > korvato::account::kMaxAmount) return false;
    if (!invoice.rate.statutory &&
        (invoice.rate.value < 0 || invoice.rate.value > korvato::account::kMaxRateMicros)) {
        return false;
    }
    return true;
}

bool readsBackAsItself(const Payment &payment) {
    if (!writableDate(payment.date)) return false;
    if (payment.amount <= 0 || payment.amount > korvato::account::kMaxAmount) return false;
    if (payment.invoice) {
        const std::string &name = *payment.invoice;
        // A name that could be the words for "assigned by law" (they begin with a "p" in any
        // case) is left to the reading of its text.
        if (name.empty() || blankAtAnEnd(name) || name.front() == 'p' || name.front() == 'P') {
            return false;
        }
    }
    return true;
}

}  // namespace

EntryTable::EntryTable(Kind kind, QUndoStack *undo, korvato::account::Account *entries,
                       QObject *parent)
    : QAbstractTableModel(parent),
      m_kind(kind),
      m_undo(undo),
      m_invoiceValues(entries->invoices),
      m_paymentValues(entries->payments) {}

EntryTable::~EntryTable() = default;

int EntryTable::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int EntryTable::columnCount(const QModelIndex &parent) const {
    if (parent.isValid()) return 0;
    return isInvoices() ? int(kInvoiceColumns) : int(kPaymentColumns);
}

QString EntryTable::valueText(int row, int column) const {
    const auto at = static_cast<std::size_t>(row);
    if (isInvoices()) {
        const Invoice &invoice = m_invoiceValues[at];
        switch (column) {
            case kNumber: return QString::fromStdString(invoice.number);
            case kVariableSymbol: return QString::fromStdString(invoice.variableSymbol);
            case kDueDate: return formatDate(invoice.dueDate);
            case kInvoiceAmount: return formatMoney(invoice.amount);
            case kRate:
                return invoice.rate.statutory ? QString() : formatRateValue(invoice.rate.value);
            case kUnit: return invoice.rate.statutory ? QString() : unitText(invoice.rate.unit);
            default: return {};
        }
    }
    const Payment &payment = m_paymentValues[at];
    switch (column) {
        case kPaymentDate: return formatDate(payment.date);
        case kPaymentAmount: return formatMoney(payment.amount);
        case kPaymentInvoice:
            return payment.invoice ? QString::fromStdString(*payment.invoice) : QString();
        default: return {};
    }
}

QString EntryTable::text(int row, int column) const {
    const Row &r = m_rows[static_cast<std::size_t>(row)];
    if (r.typed) return r.typed->at(column);
    if (r.empty) return {};
    return valueText(row, column);
}

QStringList EntryTable::row(int row) const {
    const Row &r = m_rows[static_cast<std::size_t>(row)];
    if (r.typed) return *r.typed;
    QStringList texts;
    texts.reserve(columnCount());
    for (int column = 0; column < columnCount(); ++column) texts.append(text(row, column));
    return texts;
}

QStringList EntryTable::entryTexts(int row) const {
    QStringList texts = this->row(row);
    if (!isInvoices() && !m_paymentValues[std::size_t(row)].reference.empty()) {
        texts.append(QString::fromStdString(m_paymentValues[std::size_t(row)].reference));
    }
    return texts;
}

QString EntryTable::shownText(int row, int column) const {
    const QString shown = text(row, column);
    if (!shown.trimmed().isEmpty() || isEmptyRow(row)) return shown;
    if (isInvoices() && column == kRate) return kStatutoryRateText;
    if (!isInvoices() && column == kPaymentInvoice) return kAssignedByLawText;
    return shown;
}

QVariant EntryTable::data(const QModelIndex &index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row();
    const int column = index.column();
    auto marked = [&] {
        return ((m_rows[static_cast<std::size_t>(row)].invalid >> column) & 1) != 0 ||
               m_problems.contains(cellKey(row, column));
    };
    switch (role) {
        case Qt::DisplayRole: return shownText(row, column);
        case Qt::EditRole: return text(row, column);
        case Qt::ToolTipRole: return problem(row, column);
        case Qt::BackgroundRole:
            // A cell that is no valid value is marked, and its reason is its tooltip.
            if (marked()) return QBrush(QColor(255, 205, 205));
            return {};
        case Qt::ForegroundRole:
            if (marked()) return QBrush(QColor(140, 0, 0));
            return {};
        case Qt::TextAlignmentRole: {
            const bool amount = (isInvoices() && (column == kInvoiceAmount || column == kRate)) ||
                                (!isInvoices() && column == kPaymentAmount);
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
    const QString typed = value.toString();
    if (typed == text(index.row(), index.column())) return true;
    m_undo->push(new SetCellCommand(this, index.row(), index.column(), typed));
    return true;
}

const std::string *EntryTable::numberOf(int row) const {
    const auto at = static_cast<std::size_t>(row);
    if (m_rows[at].empty) return nullptr;
    if (isInvoices()) {
        const std::string &number = m_invoiceValues[at].number;
        return number.empty() ? nullptr : &number;
    }
    const std::optional<std::string> &named = m_paymentValues[at].invoice;
    return named ? &*named : nullptr;
}

void EntryTable::count(int row, int by) {
    const Row &r = m_rows[static_cast<std::size_t>(row)];
    m_emptyRows += r.empty ? by : 0;
    m_invalidRows += r.invalid != 0 ? by : 0;
    const std::string *number = numberOf(row);
    if (!number) return;
    const auto found = m_counts.try_emplace(*number, 0).first;
    const int before = found->second;
    found->second += by;
    if (before < 2 && found->second >= 2) ++m_repeated;
    if (before >= 2 && found->second < 2) --m_repeated;
    if (found->second <= 0) m_counts.erase(found);
}

void EntryTable::assign(int row, const QStringList &given) {
    QStringList texts = given.mid(0, columnCount());
    while (texts.size() < columnCount()) texts.append(QString());
    const auto at = static_cast<std::size_t>(row);
    Row &r = m_rows[at];
    RowRead read;
    if (isInvoices()) {
        m_invoiceValues[at] = readInvoice(texts, read);
    } else {
        // A payment's bank reference is no column: it stays with its row as the row's texts
        // change, and comes with the texts only where a row is put back or added from a
        // statement (the element after the columns).
        std::string reference = given.size() > columnCount()
                                    ? given[columnCount()].toStdString()
                                    : std::move(m_paymentValues[at].reference);
        m_paymentValues[at] = readPayment(texts, read);
        m_paymentValues[at].reference = std::move(reference);
    }
    r.empty = std::all_of(texts.cbegin(), texts.cend(),
                          [](const QString &text) { return text.trimmed().isEmpty(); });
    r.invalid = 0;
    if (!r.empty) {
        for (auto it = read.problems.cbegin(); it != read.problems.cend(); ++it) {
            r.invalid |= quint8(1u << it.key());
        }
    }
    // The texts are kept only where the value would not write them so.
    bool asWritten = r.invalid == 0;
    for (int column = 0; column < columnCount() && asWritten; ++column) {
        asWritten = texts[column] == (r.empty ? QString() : valueText(row, column));
    }
    r.typed = asWritten ? nullptr : std::make_unique<QStringList>(std::move(texts));
    count(row, +1);
}

void EntryTable::setText(int row, int column, const QString &text) {
    QStringList texts = this->row(row);
    texts[column] = text;
    const auto at = static_cast<std::size_t>(row);
    const bool wasEmpty = isEmptyRow(row);
    const std::string number = isInvoices() ? m_invoiceValues[at].number : std::string();
    const Payment before = isInvoices() ? Payment() : m_paymentValues[at];
    count(row, -1);
    assign(row, texts);
    if (isInvoices()) {
        if (isEmptyRow(row) != wasEmpty || m_invoiceValues[at].number != number) {
            ++m_scheduleRevision;
        }
    } else if (!wasEmpty && !isEmptyRow(row) && m_emptyRows == 0 &&
               m_paymentValues[at].date == before.date &&
               m_paymentValues[at].invoice == before.invoice) {
        m_amountsChanged.push_back(at);
    } else {
        ++m_scheduleRevision;
    }
    // The whole row: an empty rate or invoice cell shows its word once the row has an entry.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit textsChanged();
}

void EntryTable::insertEntries(int at, const QList<QStringList> &rows) {
    if (rows.isEmpty()) return;
    ++m_scheduleRevision;
    const auto added = static_cast<std::size_t>(rows.size());
    beginInsertRows({}, at, at + static_cast<int>(rows.size()) - 1);
    std::vector<Row> blank(added);
    m_rows.insert(m_rows.begin() + at, std::make_move_iterator(blank.begin()),
                  std::make_move_iterator(blank.end()));
    if (isInvoices()) {
        m_invoiceValues.insert(m_invoiceValues.begin() + at, added, Invoice());
    } else {
        m_paymentValues.insert(m_paymentValues.begin() + at, added, Payment());
    }
    for (qsizetype i = 0; i < rows.size(); ++i) assign(at + static_cast<int>(i), rows[i]);
    endInsertRows();
    emit textsChanged();
}

QList<QStringList> EntryTable::removeEntries(const QList<int> &rows) {
    ++m_scheduleRevision;
    QList<QStringList> removed;
    removed.reserve(rows.size());
    for (int row : rows) {
        removed.append(entryTexts(row));
        count(row, -1);
    }
    // From the bottom up, in runs of adjacent rows, so that every index stays right.
    for (qsizetype i = rows.size() - 1; i >= 0;) {
        qsizetype first = i;
        while (first > 0 && rows[first - 1] == rows[first] - 1) --first;
        beginRemoveRows({}, rows[first], rows[i]);
        m_rows.erase(m_rows.begin() + rows[first], m_rows.begin() + rows[i] + 1);
        if (isInvoices()) {
            m_invoiceValues.erase(m_invoiceValues.begin() + rows[first],
                                  m_invoiceValues.begin() + rows[i] + 1);
        } else {
            m_paymentValues.erase(m_paymentValues.begin() + rows[first],
                                  m_paymentValues.begin() + rows[i] + 1);
        }
        endRemoveRows();
        i = first - 1;
    }
    emit textsChanged();
    return removed;
}

void EntryTable::clearRows() {
    ++m_scheduleRevision;
    m_amountsChanged.clear();
    m_rows.clear();
    if (isInvoices()) {
        m_invoiceValues.clear();
    } else {
        m_paymentValues.clear();
    }
    m_counts.clear();
    m_repeated = 0;
    m_emptyRows = 0;
    m_invalidRows = 0;
    m_problems.clear();
}

void EntryTable::resetInvoices(std::vector<Invoice> values) {
    beginResetModel();
    clearRows();
    m_invoiceValues = std::move(values);
    m_rows.resize(m_invoiceValues.size());
    // Every invoice is counted under its number: the table of numbers is sized once.
    m_counts.reserve(m_invoiceValues.size());
    for (std::size_t i = 0; i < m_invoiceValues.size(); ++i) {
        const int row = static_cast<int>(i);
        Invoice &invoice = m_invoiceValues[i];
        if (!readsBackAsItself(invoice)) {
            assign(row, this->row(row));
            continue;
        }
        // As reading the row's texts would give it: what the file held beyond the table is
        // the window's to keep, not the row's.
        invoice.extra.clear();
        invoice.rate.extra.clear();
        if (invoice.rate.statutory) invoice.rate = korvato::account::InvoiceRate();
        count(row, +1);
    }
    endResetModel();
    emit textsChanged();
}

void EntryTable::resetPayments(std::vector<Payment> values) {
    beginResetModel();
    clearRows();
    m_paymentValues = std::move(values);
    m_rows.resize(m_paymentValues.size());
    for (std::size_t i = 0; i < m_paymentValues.size(); ++i) {
        const int row = static_cast<int>(i);
        Payment &payment = m_paymentValues[i];
        if (!readsBackAsItself(payment)) {
            assign(row, this->row(row));
            continue;
        }
        payment.extra.clear();
        count(row, +1);
    }
    endResetModel();
    emit textsChanged();
}

QString EntryTable::problem(int row, int column) const {
    const Row &r = m_rows[static_cast<std::size_t>(row)];
    if (((r.invalid >> column) & 1) != 0) {
        // The reasons are not kept: reading the one row again gives them.
        RowRead read;
        const QStringList texts = this->row(row);
        if (isInvoices()) {
            readInvoice(texts, read);
        } else {
            readPayment(texts, read);
        }
        return read.problems.value(column);
    }
    return m_problems.value(cellKey(row, column));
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
    if (m_invalidRows > 0) {
        for (std::size_t row = 0; row < m_rows.size(); ++row) {
            const quint8 invalid = m_rows[row].invalid;
            if (invalid == 0) continue;
            int column = 0;
            while (((invalid >> column) & 1) == 0) ++column;
            first = std::min(first, cellKey(static_cast<int>(row), column));
            break;
        }
    }
    if (first == ~quint64(0)) return {};
    return index(static_cast<int>(first >> 8), static_cast<int>(first & 0xff));
}

}  // namespace accountwindow
