#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/account/account.h"
#include "core/documents/isdoc.h"

// ISDOC invoices added to an account, as "Načíst faktury ISDOC..." and files dropped on the
// account window add them: one invoice row for each file, the supplier and the customer taken as
// the parties where the account has none yet. A file that cannot be used is refused with its
// name and reason, and nothing from it is added.
namespace letter {

struct IsdocImport {
    std::vector<korvato::account::Invoice> invoices;  // from the files read, in their order
    // The parties with what the files gave where they had none.
    korvato::account::Party creditor;
    korvato::account::Party debtor;
    QStringList refusals;  // one line for each refused file: "name: reason"
};

// One ISDOC file as read through the printing library: its invoice, or one line "name: reason".
struct IsdocFile {
    QString name;  // the file's name, without its folder
    std::optional<korvato::isdoc::Invoice> invoice;
    QString refusal;
};

// Reads each of `paths` for its invoice, nothing compared yet.
std::vector<IsdocFile> readIsdocInvoices(const QStringList &paths);

// Reads the files against the account's parties; each file read adds to the parties that the
// next one is compared with.
IsdocImport readIsdocFiles(const QStringList &paths, const korvato::account::Party &creditor,
                           const korvato::account::Party &debtor);

// The ISDOC files among `paths`, by their names (.isdoc, .isdocx).
QStringList isdocFilesAmong(const QStringList &paths);

}  // namespace letter
