#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "accountwindow/tables.h"

// Rows pasted as text, read apart from the window with Qt Core alone. rows.cpp also holds the
// reading of one row's texts that tables.h declares (readInvoice, readPayment), so that what
// the clipboard hands over is read, and fuzzed, without the window.
namespace accountwindow {

// Rows pasted as tab-separated text, as Calc, Excel and the tables' own copy write them: all of
// them, or the reason of each line that cannot be added.
struct PastedRows {
    QList<QStringList> rows;  // one trimmed text per column each; none when `problems` has any
    QStringList problems;     // "Řádek 3, Částka: …", counted over the text's lines from 1
};

// `headers` are the table's column captions, left to right: a first line whose first cell is
// the first of them is the copied header and is left out, and a reason names its column by them.
PastedRows readPastedRows(QStringView text, EntryTable::Kind kind, const QStringList &headers);

}  // namespace accountwindow
