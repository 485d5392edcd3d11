#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "accountwindow/tables.h"
#include "core/account.h"

// A row of the tables' texts read into an invoice or a payment, and rows pasted as text. Only
// Qt Core: what the clipboard hands over is read here, apart from the window.
namespace accountwindow {

// One row's texts read into an invoice or a payment, or its cells' reasons.
struct RowRead {
    QHash<int, QString> problems;  // column → reason
};

// `row` holds one text per column of its table.
korvato::account::Invoice readInvoice(const QStringList &row, RowRead &read);
korvato::account::Payment readPayment(const QStringList &row, RowRead &read);

// Rows pasted as tab-separated text, as Calc, Excel and the tables' own copy write them: all of
// them, or the reason of each line that cannot be added.
struct PastedRows {
    QList<QStringList> rows;  // one trimmed text per column each; none when `problems` has any
    QStringList problems;     // "Řádek 3, Částka: …", counted over the text's lines from 1
};

// `headers` are the table's column captions, left to right: a first line that starts with the
// first of them is the copied header and is left out, and a reason names its column by them.
PastedRows readPastedRows(QStringView text, EntryTable::Kind kind, const QStringList &headers);

}  // namespace accountwindow
