#pragma once

#include <QAbstractItemModel>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/account/account.h"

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

    // The account computed, or refused, taken whole. With as many invoices as before, the rows
    // stay (and with them what the view has opened): their figures change, and only periods an
    // invoice gained or lost are inserted or removed; otherwise the model is reset.
    void show(const korvato::account::Account &account, korvato::account::StatementResult result);
    bool refusedInvoice(int row) const;
    // The number of the invoice on a row.
    const std::string &number(int row) const {
        return m_invoices[static_cast<std::size_t>(row)].number;
    }
    const korvato::account::StatementResult &result() const { return m_result; }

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

    int periodCount(int invoice) const;

    // Of the account shown, what the tree shows of its invoices beside the statement.
    struct InvoiceRow {
        std::string number;
        korvato::account::Money principal = 0;
    };
    std::vector<InvoiceRow> m_invoices;
    korvato::account::StatementResult m_result;
    std::vector<int> m_periodCounts;  // the rows under each invoice, as the views know them
};

}  // namespace accountwindow
