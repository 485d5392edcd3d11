#pragma once

#include "app/commandline.h"

// korvato --overview SLOZKA [--ke-dni RRRR-MM-DD] [--format text|csv|json]: every account file of
// a folder computed to one day, a row a debtor with the totals and the unpaid principal by its
// age (core/overview/).
namespace cli {

// Lists and computes the folder and prints the overview, the rows that could not be used with
// their reasons among the others and once more on stderr. Exit status 1 when the folder cannot
// be listed or any file could not be used (the rest is printed all the same). Needs a core
// application object for the statutory rates' place.
int runOverview(const Invocation &invocation);

}  // namespace cli
