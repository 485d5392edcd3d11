#pragma once

#include <QAbstractTableModel>
#include <memory>

#include "core/overview/overview.h"

namespace overviewwindow {

// The overview's debtors, one row per account file, for the table of "frmPrehled". A file that
// could not be used is a row with its reason in the debtor's column and no figures. Each cell
// gives its value for sorting (SortRole): amounts and days as numbers, dates as dates.
class DebtorsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        kDebtor,
        kIco,
        kUnpaid,
        kOldestDue,
        kDaysPast,
        kPrincipal,
        kInterest,
        kCosts,
        kTotal,
        kLastPayment,
        kFile,
        kColumns
    };
    static constexpr int SortRole = Qt::UserRole;
    static constexpr int PathRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void setOverview(std::shared_ptr<const korvato::overview::Overview> overview);
    const korvato::overview::Overview *overview() const { return m_overview.get(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::shared_ptr<const korvato::overview::Overview> m_overview;
};

}  // namespace overviewwindow
