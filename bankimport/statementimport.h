#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "core/bank/statement.h"

class QMimeData;

// Bank statements read for an account window, through the printing library, which holds the
// readers with libxml2.
namespace bankimport {

struct StatementImport {
    std::vector<korvato::bank::StatementFile> files;  // those that could be read, in order
    QStringList names;                                // their files' names, one per file
    QStringList refusals;  // "vypis.xml: reason", one per file that could not be read
};

// Reads `paths`, each told by its content; `bankCode` chooses GPC's rules.
StatementImport readStatementFiles(const QStringList &paths, const std::string &bankCode);

// The local files of a drop as the account window and the overview take them: ISDOC invoices
// by their names, bank statements among the rest by their first bytes, never by their names.
struct DroppedFiles {
    QStringList invoices;
    QStringList statements;

    bool any() const { return !invoices.isEmpty() || !statements.isEmpty(); }
};

DroppedFiles droppedFiles(const QMimeData *data);

// An entry's amount for a list: as `czk` writes an amount in CZK, or as the statement wrote it
// with its currency where it is not a whole number of haléře in CZK; a debit with a minus sign.
QString entryAmountText(const korvato::bank::Entry &entry,
                        QString (*czk)(korvato::account::Money amount));

}  // namespace bankimport
