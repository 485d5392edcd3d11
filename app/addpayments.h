#pragma once

#include "app/commandline.h"

// korvato --add-payments UCET.korvato VYPIS [VYPIS …] [--dry-run] [--format text|json]: the
// creditor's bank statements paired with the account's invoices, the payments found added to
// the account file in place.
namespace cli {

// Reads the account and the statements, pairs them, prints what was added and what was left
// out, and writes the account atomically unless the invocation is a dry run. Needs a core
// application object for the printing library's place.
int runAddPayments(const Invocation &invocation);

}  // namespace cli
