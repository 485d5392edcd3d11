#include "accountwindow/statementmodel.h"

#include "accountwindow/cells.h"
#include "platform/qtext.h"

namespace accountwindow {

namespace {

// A child's internal id is its invoice's index plus one; an invoice's own is 0.
constexpr quintptr kInvoiceRow = 0;

}  // namespace

StatementModel::StatementModel(QObject *parent) : QAbstractItemModel(parent) {}

int StatementModel::periodCount(int invoice) const {
    if (!m_result.statement) return 0;
    return static_cast<int>(
        m_result.statement->invoices[static_cast<std::size_t>(invoice)].periods.count);
}

void StatementModel::show(const korvato::account::Account &account,
                          korvato::account::StatementResult result) {
    const int invoices = static_cast<int>(account.invoices.size());
    const auto count = static_cast<std::size_t>(invoices);
    // Another number of invoices rebuilds the tree. Otherwise the views learn only of the
    // invoices whose periods changed in number, and the rest is repainted.
    const bool reset = invoices != rowCount();
    if (reset) {
        beginResetModel();
        m_invoices.resize(count);
        m_periodCounts.assign(count, 0);
    }
    m_result = std::move(result);
    for (std::size_t at = 0; at < count; ++at) {
        // Assigned in place, and only where they changed: the strings keep their room, so that
        // an edit allocates nothing here.
        const korvato::account::Invoice &invoice = account.invoices[at];
        InvoiceRow &row = m_invoices[at];
        if (row.number != invoice.number) row.number = invoice.number;
        row.principal = invoice.amount;
        const int i = static_cast<int>(at);
        int &shown = m_periodCounts[at];
        const int now = periodCount(i);
        if (reset) {
            shown = now;
        } else if (now < shown) {
            beginRemoveRows(index(i, 0), now, shown - 1);
            shown = now;
            endRemoveRows();
        } else if (now > shown) {
            beginInsertRows(index(i, 0), shown, now - 1);
            shown = now;
            endInsertRows();
        }
    }
    if (reset) {
        endResetModel();
    } else if (invoices > 0) {
        emit dataChanged(index(0, 0), index(invoices - 1, kColumns - 1));
    }
}

bool StatementModel::refusedInvoice(int row) const {
    return m_result.refusal && m_result.refusal->invoice &&
           *m_result.refusal->invoice == static_cast<std::size_t>(row);
}

QModelIndex StatementModel::index(int row, int column, const QModelIndex &parent) const {
    if (!hasIndex(row, column, parent)) return {};
    if (!parent.isValid()) return createIndex(row, column, kInvoiceRow);
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex StatementModel::parent(const QModelIndex &child) const {
    if (!child.isValid() || child.internalId() == kInvoiceRow) return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kInvoiceRow);
}

int StatementModel::rowCount(const QModelIndex &parent) const {
    if (!parent.isValid()) return static_cast<int>(m_periodCounts.size());
    if (parent.internalId() != kInvoiceRow || parent.column() != 0) return 0;
    return m_periodCounts[static_cast<std::size_t>(parent.row())];
}

int StatementModel::columnCount(const QModelIndex &) const { return kColumns; }

QString StatementModel::rateText(const korvato::account::PeriodRate &rate) {
    QString text = formatRateValue(rate.value) + u' ' + unitText(rate.unit);
    if (rate.isStatutory()) text += QStringLiteral(" (zákonná)");
    return text;
}

QString StatementModel::invoiceCell(int invoice, int column) const {
    const InvoiceRow &entry = m_invoices[static_cast<std::size_t>(invoice)];
    if (column == kInvoice) {
        const QString number = platform::toQString(entry.number);
        if (refusedInvoice(invoice)) {
            return number + QStringLiteral(" – nelze spočítat: ") +
                   platform::toQString(m_result.refusal->reason);
        }
        return number;
    }
    if (!m_result.statement) return column == kPrincipal ? formatMoney(entry.principal) : QString();
    const korvato::account::InvoiceStatement &s =
        m_result.statement->invoices[static_cast<std::size_t>(invoice)];
    switch (column) {
        case kPrincipal: return formatMoney(entry.principal);
        case kInterest: return formatMoney(s.interestAccrued);
        case kPrincipalPaid: return formatMoney(s.principalPaid);
        case kPrincipalRemaining: return formatMoney(s.principalRemaining);
        case kInterestPaid: return formatMoney(s.interestPaid);
        case kInterestRemaining: return formatMoney(s.interestRemaining);
        case kCostsPaid: return s.costsClaimed ? formatMoney(s.costsPaid) : QString();
        case kCostsRemaining: return s.costsClaimed ? formatMoney(s.costsRemaining) : QString();
        case kPerDay: return formatMoney(s.interestPerFurtherDay);
        default: return {};
    }
}

QString StatementModel::periodCell(int invoice, int period, int column) const {
    // A period the views are about to lose has no figures any more.
    if (!m_result.statement) return {};
    const std::span<const korvato::account::Period> periods =
        m_result.statement->periodsOf(static_cast<std::size_t>(invoice));
    if (static_cast<std::size_t>(period) >= periods.size()) return {};
    const korvato::account::Period &p = periods[static_cast<std::size_t>(period)];
    switch (column) {
        case kInvoice: return formatDate(p.from) + QStringLiteral(" – ") + formatDate(p.to);
        case kDays: return QString::number(p.days);
        case kPrincipal: return formatMoney(p.principal);
        case kRateColumn: return rateText(p.rate);
        case kInterest: return formatMoney(p.interest);
        default: return {};
    }
}

QVariant StatementModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid()) return {};
    const bool period = index.internalId() != kInvoiceRow;
    if (role == Qt::TextAlignmentRole) {
        const bool left = index.column() == kInvoice || index.column() == kRateColumn;
        return QVariant::fromValue(Qt::AlignVCenter | (left ? Qt::AlignLeft : Qt::AlignRight));
    }
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole) {
        return {};
    }
    const QString text =
        period ? periodCell(static_cast<int>(index.internalId() - 1), index.row(), index.column())
               : invoiceCell(index.row(), index.column());
    if (role == Qt::AccessibleTextRole) {
        return headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString() +
               QStringLiteral(": ") + text;
    }
    if (role == Qt::ToolTipRole) {
        if (!period && index.column() == kInvoice && refusedInvoice(index.row())) return text;
        if (period && index.column() == kRateColumn && m_result.statement) {
            const auto periods = m_result.statement->periodsOf(index.internalId() - 1);
            if (static_cast<std::size_t>(index.row()) >= periods.size()) return {};
            const auto &rate = periods[static_cast<std::size_t>(index.row())].rate;
            if (const korvato::StatutoryRate *basis = m_result.statement->statutoryRate(rate))
                return platform::toQString(korvato::statutoryRateToolTip(*basis));
        }
        return {};
    }
    return text;
}

QVariant StatementModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
        return {};
    }
    static const QStringList headers{QStringLiteral("Faktura / období"),
                                     QStringLiteral("Dní"),
                                     QStringLiteral("Jistina"),
                                     QStringLiteral("Sazba"),
                                     QStringLiteral("Úrok"),
                                     QStringLiteral("Jistina zaplaceno"),
                                     QStringLiteral("Jistina zbývá"),
                                     QStringLiteral("Úrok zaplaceno"),
                                     QStringLiteral("Úrok zbývá"),
                                     QStringLiteral("Náklady zaplaceno"),
                                     QStringLiteral("Náklady zbývá"),
                                     QStringLiteral("Úrok za další den")};
    return headers.value(section);
}

}  // namespace accountwindow
