#pragma once

#include <QString>

#include "accountwindow/tables.h"

// What the account window's parts (accountwindow.cpp, layout.cpp, editing.cpp, files.cpp,
// outputs.cpp) share and nothing outside the window uses.
namespace accountwindow {

inline const QString kTitle = QStringLiteral("Korvato");
inline const QString kFileFilter = QStringLiteral("Účty Korvato (*.korvato)");

// The fields the undo stack changes, each its own step kind so that typing merges.
enum Field {
    kCreditorNameField = 1,
    kCreditorAddressField,
    kCreditorIcoField,
    kCreditorAccountField,
    kDebtorNameField,
    kDebtorAddressField,
    kDebtorIcoField,
    kAsOfField,
    kDueDateField,
    kCostsField,
};

inline QString tableName(EntryTable::Kind kind) {
    return kind == EntryTable::Kind::Invoices ? QStringLiteral("Faktury")
                                              : QStringLiteral("Úhrady");
}

inline QString headerText(EntryTable *table, int column) {
    return table->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

}  // namespace accountwindow
