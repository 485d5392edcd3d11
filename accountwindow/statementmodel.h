#pragma once

#include <QAbstractItemModel>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/account.h"

namespace accountwindow {

// The account as a tree: one row per invoice with what was paid and what remains, and under it
// the periods of its interest. A refused invoice shows its reason instead of figures.
class StatementModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Column {
        kInvoice,
        kDays,
        kPrincipal,
        kRateColumn,
        kInterest,
        kPrincipalPaid,
        kPrincipalRemaining,
        kInterestPaid,
        kInterestRemaining,
        kCostsPaid,
        kCostsRemaining,
        kPerDay,
        kColumns
    };

    explicit StatementModel(QObject *parent);

    // The account computed, or refused; `invoices` and `principals` in the account's order.
    void show(QStringList invoices, std::vector<korvato::account::Money> principals,
              const korvato::account::StatementResult &result);
    bool refusedInvoice(int row) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text of a period's rate: "8,5 % ročně" and, for the statutory one, "(zákonná)".
    static QString rateText(const korvato::account::PeriodRate &rate);

private:
    QString invoiceCell(int invoice, int column) const;
    QString periodCell(int invoice, int period, int column) const;

    QStringList m_invoices;
    std::vector<korvato::account::Money> m_principals;
    std::optional<korvato::account::Statement> m_statement;
    std::optional<korvato::account::Refusal> m_refusal;
};

}  // namespace accountwindow
