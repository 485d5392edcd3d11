#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <vector>

#include "core/account.h"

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
// keeps its text even when it is no valid value, so that nothing typed is lost. Which cells are
// not valid, and why, the window works out over both tables and tells the table. Every change
// the user makes through a view goes to the undo stack; the undo commands change the table
// through the plain functions below.
class EntryTable : public QAbstractTableModel {
    Q_OBJECT

public:
    enum class Kind { Invoices, Payments };

    EntryTable(Kind kind, QUndoStack *undo, QObject *parent);

    Kind kind() const { return m_kind; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A user's edit: pushed to the undo stack as one step.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    QString text(int row, int column) const { return m_rows[row][column]; }
    const QStringList &row(int row) const { return m_rows[row]; }
    // A row whose cells are all empty is no entry yet: it is neither counted nor marked.
    bool isEmptyRow(int row) const;
    // What a cell shows: its text, or for an empty rate or invoice cell the word it stands for.
    QString shownText(int row, int column) const;

    // The plain changes, for the undo commands and for loading a file.
    void setText(int row, int column, const QString &text);
    void insertEntries(int at, const QList<QStringList> &rows);
    // `rows` ascending; returns their texts in the same order.
    QList<QStringList> removeEntries(const QList<int> &rows);
    void reset(QList<QStringList> rows);

    // The cells that are not valid, each with its reason: `problems` keyed by cellKey.
    static quint64 cellKey(int row, int column) {
        return (quint64(quint32(row)) << 8) | quint64(column);
    }
    void setProblems(QHash<quint64, QString> problems);
    QString problem(int row, int column) const { return m_problems.value(cellKey(row, column)); }
    bool hasProblems() const { return !m_problems.isEmpty(); }
    // The first invalid cell in reading order, or an invalid index.
    QModelIndex firstProblem() const;

    // What the invoice column offers: "podle zákona" and the invoice numbers, set by the window.
    QStringList invoiceChoices;

signals:
    // Any change of the texts: an edit, an undo, a load.
    void textsChanged();

private:
    Kind m_kind;
    QUndoStack *m_undo = nullptr;
    std::vector<QStringList> m_rows;
    QHash<quint64, QString> m_problems;
};

}  // namespace accountwindow
