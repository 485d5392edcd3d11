#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QWidget;

namespace overviewwindow {

// "frmPrehledNacteni": what ISDOC invoices or bank statements bring into the accounts of the
// overview's folder, an item a row of a table that a screen reader reads cell by cell with its
// column. Before anything is written it asks: "Přidat" writes, "Storno" leaves every file as it
// is. After the writing it tells what became of each item, with "Zavřít".
class IntakeDialog : public QDialog {
    Q_OBJECT

public:
    enum class Kind { Confirm, Summary };

    IntakeDialog(Kind kind, const QString &title, const QStringList &notes,
                 const QStringList &headers, const QList<QStringList> &rows, const QString &count,
                 QWidget *parent);
};

// ISDOC invoices brought into the accounts of `folder`: read, grouped by customer, shown,
// confirmed and written, each file read, added to and written in one step. True when a file
// was written.
bool bringInInvoices(QWidget *parent, const QString &folder, const QStringList &paths);

// The payments of bank statements brought into the accounts of `folder` the same way.
bool bringInStatements(QWidget *parent, const QString &folder, const QStringList &paths);

}  // namespace overviewwindow
