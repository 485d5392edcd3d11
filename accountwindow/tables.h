#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/account/account.h"

class QUndoStack;

namespace accountwindow {

// The columns of the two tables, left to right.
enum InvoiceColumn {
    kNumber,
    kVariableSymbol,
    kDueDate,
    kInvoiceAmount,
    kRate,
    kUnit,
    kInvoiceColumns
};
enum PaymentColumn { kPaymentDate, kPaymentAmount, kPaymentInvoice, kPaymentColumns };

// One row's texts read into an invoice or a payment, and the reasons of its cells that are no
// valid value.
struct RowRead {
    QHash<int, QString> problems;  // column → reason
};
korvato::account::Invoice readInvoice(const QStringList &row, RowRead &read);
korvato::account::Payment readPayment(const QStringList &row, RowRead &read);

// One of the window's two tables, invoices or payments, as the texts the user typed: a cell
// keeps its text even when it is no valid value, so that nothing typed is lost. Every change
// the user makes through a view goes to the undo stack; the undo commands change the table
// through the plain functions below.
//
// Each row is kept read: its invoice or payment, which of its cells are no valid value, and
// its texts only where they differ from what its value writes (a row loaded from a file, or
// typed as the program writes it, holds none). A change reads the rows it changes and no
// other, so that an edit costs the same in an account of ten invoices as in one of ten
// thousand. The invoice numbers (of the payments: the invoices named) are counted as rows
// change, so that the window finds numbers given twice and payments naming no invoice without
// reading every row.
class EntryTable : public QAbstractTableModel {
    Q_OBJECT

public:
    enum class Kind { Invoices, Payments };

    // The rows' values are kept in `entries`, the invoices' or the payments' vector by `kind`,
    // one per row, so that an account without empty rows is computed as it stands.
    EntryTable(Kind kind, QUndoStack *undo, korvato::account::Account *entries, QObject *parent);
    ~EntryTable() override;

    Kind kind() const { return m_kind; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A user's edit: pushed to the undo stack as one step.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // A cell's text: what was typed, or the text of its value.
    QString text(int row, int column) const;
    QStringList row(int row) const;
    // The row's texts, a payment's with its bank reference after the columns where it has one:
    // what insertEntries takes to put the row back as it was.
    QStringList entryTexts(int row) const;
    // A row whose cells are all empty is no entry yet: it is neither counted nor marked.
    bool isEmptyRow(int row) const { return m_rows[static_cast<std::size_t>(row)].empty; }
    bool hasEmptyRows() const { return m_emptyRows > 0; }
    // What a cell shows: its text, or for an empty rate or invoice cell the word it stands for.
    QString shownText(int row, int column) const;

    // The plain changes, for the undo commands and for loading a file.
    void setText(int row, int column, const QString &text);
    // A payment's row may carry its bank reference as one text more than the columns.
    void insertEntries(int at, const QList<QStringList> &rows);
    // `rows` ascending; returns their entryTexts in the same order.
    QList<QStringList> removeEntries(const QList<int> &rows);
    // A file's entries, taken as values: only an entry that the program would not write back as
    // the same value (such as a number with blanks around it) is read from its text.
    void resetInvoices(std::vector<korvato::account::Invoice> invoices);
    void resetPayments(std::vector<korvato::account::Payment> payments);

    // The rows read, one per row; an empty or invalid row holds what could be read of it.
    const std::vector<korvato::account::Invoice> &invoices() const { return m_invoiceValues; }
    const std::vector<korvato::account::Payment> &payments() const { return m_paymentValues; }
    // The invoice numbers of the rows, or the invoices the payments name, each with how many
    // rows give it.
    const std::unordered_map<std::string, int> &numberCounts() const { return m_counts; }
    // How many numbers more than one row gives.
    int numbersGivenTwice() const { return m_repeated; }
    // The number a row gives (see numberCounts), or null.
    const std::string *numberOf(int row) const;

    // The cells that are not valid: those whose text is no value, which the table knows, and
    // those the window finds over both tables (`problems` keyed by cellKey).
    static quint64 cellKey(int row, int column) {
        return (quint64(quint32(row)) << 8) | quint64(column);
    }
    void setProblems(QHash<quint64, QString> problems);
    QString problem(int row, int column) const;
    bool hasProblems() const { return m_invalidRows > 0 || !m_problems.isEmpty(); }
    // The first invalid cell in reading order, or an invalid index.
    QModelIndex firstProblem() const;

    // Counts the changes the account's payments depend on as the engine schedules them: of the
    // payments every change; of the invoices a change of the rows, of a number, or of which rows
    // are empty (an empty row is left out of the account, and the rest move up).
    quint64 scheduleRevision() const { return m_scheduleRevision; }
    // The payments' rows whose amount alone changed since this was last asked, while the table
    // had no empty row (so that a row is the payment's place in the account): these changes
    // leave the revision as it was. The list is emptied.
    std::vector<std::size_t> takeChangedAmounts() { return std::exchange(m_amountsChanged, {}); }

signals:
    // Any change of the texts: an edit, an undo, a load.
    void textsChanged();

private:
    struct Row {
        std::unique_ptr<QStringList> typed;  // null: the texts are those of the value
        quint8 invalid = 0;                  // one bit per column whose text is no value
        bool empty = false;
    };

    bool isInvoices() const { return m_kind == Kind::Invoices; }
    QString valueText(int row, int column) const;
    // Reads `texts` into row `row`, whose value and counts are already let go.
    void assign(int row, const QStringList &texts);
    void count(int row, int by);
    void clearRows();

    Kind m_kind;
    QUndoStack *m_undo = nullptr;
    std::vector<Row> m_rows;
    // Of the two, only the vector of this table's kind is this table's.
    std::vector<korvato::account::Invoice> &m_invoiceValues;
    std::vector<korvato::account::Payment> &m_paymentValues;
    std::unordered_map<std::string, int> m_counts;
    int m_repeated = 0;
    int m_emptyRows = 0;
    int m_invalidRows = 0;
    QHash<quint64, QString> m_problems;  // found by the window
    quint64 m_scheduleRevision = 0;
    std::vector<std::size_t> m_amountsChanged;
};

}  // namespace accountwindow
