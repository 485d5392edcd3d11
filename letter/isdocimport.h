#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "core/account/account.h"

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

// Reads the files against the account's parties; each file read adds to the parties that the
// next one is compared with.
IsdocImport readIsdocFiles(const QStringList &paths, const korvato::account::Party &creditor,
                           const korvato::account::Party &debtor);

// The ISDOC files among `paths`, by their names (.isdoc, .isdocx).
QStringList isdocFilesAmong(const QStringList &paths);

}  // namespace letter
