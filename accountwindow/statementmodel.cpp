#include "accountwindow/statementmodel.h"

#include "accountwindow/cells.h"
#include "platform/qtext.h"

namespace accountwindow {

namespace {

// A child's internal id is its invoice's index plus one; an invoice's own is 0.
constexpr quintptr kInvoiceRow = 0;

}  // namespace

StatementModel::StatementModel(QObject *parent) : QAbstractItemModel(parent) {}

void StatementModel::show(QStringList invoices, std::vector<korvato::account::Money> principals,
                          const korvato::account::StatementResult &result) {
    beginResetModel();
    m_invoices = std::move(invoices);
    m_principals = std::move(principals);
    m_statement = result.statement;
    m_refusal = result.refusal;
    endResetModel();
}

bool StatementModel::refusedInvoice(int row) const {
    return m_refusal && m_refusal->invoice && *m_refusal->invoice == static_cast<std::size_t>(row);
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
    if (!parent.isValid()) return static_cast<int>(m_invoices.size());
    if (parent.internalId() != kInvoiceRow || parent.column() != 0 || !m_statement) return 0;
    return static_cast<int>(m_statement->invoices[parent.row()].periods.count);
}

int StatementModel::columnCount(const QModelIndex &) const { return kColumns; }

QString StatementModel::rateText(const korvato::account::PeriodRate &rate) {
    QString text = formatRateValue(rate.value) + u' ' + unitText(rate.unit);
    if (rate.isStatutory()) text += QStringLiteral(" (zákonná)");
    return text;
}

QString StatementModel::invoiceCell(int invoice, int column) const {
    if (column == kInvoice) {
        if (refusedInvoice(invoice)) {
            return m_invoices[invoice] + QStringLiteral(" – nelze spočítat: ") +
                   platform::toQString(m_refusal->reason);
        }
        return m_invoices[invoice];
    }
    if (!m_statement) return column == kPrincipal ? formatMoney(m_principals[invoice]) : QString();
    const korvato::account::InvoiceStatement &s = m_statement->invoices[invoice];
    switch (column) {
        case kPrincipal: return formatMoney(m_principals[invoice]);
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
    const korvato::account::Period &p = m_statement->periodsOf(invoice)[period];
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
        if (period && index.column() == kRateColumn) {
            const auto &rate = m_statement->periodsOf(index.internalId() - 1)[index.row()].rate;
            if (const korvato::StatutoryRate *basis = m_statement->statutoryRate(rate))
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
