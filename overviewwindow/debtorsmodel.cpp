#include "overviewwindow/debtorsmodel.h"

#include <QBrush>
#include <QPalette>

#include "accountwindow/cells.h"
#include "platform/qtext.h"

using namespace Qt::StringLiterals;

namespace overviewwindow {

namespace {

QVariant dateValue(const std::optional<korvato::Date> &date, bool forSorting) {
    if (!date) return forSorting ? QVariant(QDate()) : QVariant(QString());
    if (forSorting) return platform::toQDate(*date);
    return accountwindow::formatDate(*date);
}

}  // namespace

void DebtorsModel::setOverview(std::shared_ptr<const korvato::overview::Overview> overview) {
    beginResetModel();
    m_overview = std::move(overview);
    endResetModel();
}

int DebtorsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() || !m_overview ? 0 : int(m_overview->rows.size());
}

int DebtorsModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant DebtorsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    static const char16_t *const kHeaders[kColumns] = {u"Dlužník",
                                                       u"IČO",
                                                       u"Neuhrazené faktury",
                                                       u"Nejstarší splatnost",
                                                       u"Dní po splatnosti",
                                                       u"Jistina",
                                                       u"Úrok",
                                                       u"Náklady",
                                                       u"Celkem k úhradě",
                                                       u"Poslední úhrada",
                                                       u"Soubor"};
    return QString::fromUtf16(kHeaders[section]);
}

QVariant DebtorsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || !m_overview) return {};
    const korvato::overview::Row &row = m_overview->rows[std::size_t(index.row())];
    const int column = index.column();
    if (role == PathRole) return QString::fromStdString(row.path.string());
    if (role == Qt::AccessibleTextRole) {
        // A screen reader hears the column with the value.
        return headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() + u": "_s +
               data(index, Qt::DisplayRole).toString();
    }
    if (role == Qt::TextAlignmentRole) {
        const bool figure = column != kDebtor && column != kIco && column != kFile;
        return QVariant::fromValue((figure ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    if (!row.ok()) {
        // A file that could not be used says why in the debtor's column, and sorts with its name.
        if (role == Qt::ForegroundRole && column == kDebtor) return QBrush(QColor(0xB0, 0, 0));
        if (role == Qt::ToolTipRole) return platform::toQString(*row.problem);
        if (role != Qt::DisplayRole && role != SortRole) return {};
        switch (column) {
            case kDebtor: return u"Soubor nelze použít: "_s + platform::toQString(*row.problem);
            case kFile: return platform::toQString(row.file);
            default: return role == SortRole ? QVariant(qlonglong(-1)) : QVariant(QString());
        }
    }
    if (role != Qt::DisplayRole && role != SortRole && role != Qt::ToolTipRole) return {};
    const bool sorting = role == SortRole;
    // An amount sorts as its haléře and reads as the account window writes it.
    const auto money = [sorting](korvato::account::Money amount) {
        return sorting ? QVariant(qlonglong(amount)) : QVariant(accountwindow::formatMoney(amount));
    };
    switch (column) {
        case kDebtor: return platform::toQString(row.debtor);
        case kIco: return platform::toQString(row.ico);
        case kUnpaid:
            return sorting ? QVariant(row.unpaidInvoices) : QString::number(row.unpaidInvoices);
        case kOldestDue: return dateValue(row.oldestDue, sorting);
        case kDaysPast:
            if (sorting) return qlonglong(row.daysPastOldestDue);
            return row.oldestDue ? QString::number(row.daysPastOldestDue) : QString();
        case kPrincipal: return money(row.remaining.principal);
        case kInterest: return money(row.remaining.interest);
        case kCosts: return money(row.remaining.costs);
        case kTotal: return money(row.remaining.total);
        case kLastPayment: return dateValue(row.lastPayment, sorting);
        case kFile: return platform::toQString(row.file);
    }
    return {};
}

}  // namespace overviewwindow
