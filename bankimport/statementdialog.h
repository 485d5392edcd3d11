#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "core/account/account.h"
#include "core/bank/pairing.h"
#include "core/bank/statement.h"

class QLabel;
class QTableView;

namespace bankimport {

// The statement's entries as the dialog lists them: one row an entry, its figures, what the
// pairing proposes and why, and the user's choice of what it becomes.
class EntriesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { kDate, kAmount, kSymbol, kMessage, kCounterparty, kChoice, kReason, kColumns };

    EntriesModel(const std::vector<korvato::bank::StatementFile> &files,
                 const korvato::bank::PairingResult &pairing,
                 const korvato::account::Account &account, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // What a row may become, in the order its list offers them: "nepřidávat", "podle zákona",
    // then the account's invoices. Empty for an entry that can be no payment.
    QStringList choices(int row) const;
    // The payments of the rows chosen to be added, in the statement's order.
    std::vector<korvato::account::Payment> chosenPayments() const;
    int chosenCount() const;

    static const QString kLeaveOut;
    static const QString kByLaw;

private:
    struct Row {
        const korvato::bank::Entry *entry;
        korvato::bank::Decision decision;
        bool choosable;  // a booked credit in CZK with an amount
        QString choice;  // kLeaveOut, kByLaw or an invoice number
    };
    std::vector<Row> m_rows;
    QStringList m_invoiceChoices;  // kLeaveOut, kByLaw, the invoice numbers
};

// "frmVypis": the entries of bank statements with the payments the pairing proposes. The user
// changes any row's choice (an invoice, "podle zákona" or "nepřidávat") and adds them with
// "Přidat".
class StatementDialog : public QDialog {
    Q_OBJECT

public:
    StatementDialog(const std::vector<korvato::bank::StatementFile> &files,
                    const QStringList &fileNames, const korvato::bank::PairingResult &pairing,
                    const korvato::account::Account &account, QWidget *parent = nullptr);

    std::vector<korvato::account::Payment> chosenPayments() const {
        return m_model->chosenPayments();
    }

private:
    void updateSummary();

    EntriesModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_summary = nullptr;
};

}  // namespace bankimport
