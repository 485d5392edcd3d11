#pragma once

#include "app/commandline.h"

// korvato --letters SLOZKA -o CILOVA_SLOZKA [--druh vyzva|predzalobni] [--dni N] [--ke-dni DEN]
// [--od CASTKA] [--misto MISTO] [--datum DEN]: a demand letter as a PDF for every debtor of a
// folder who owes something (letter/letterbatch.h).
namespace cli {

// Writes the letters and prints a line for each one written and each file that could not be
// used (on stderr), and the counts at the end. Exit status 1 when the folder cannot be listed or
// the target folder made, or any file or letter failed (the rest are written all the same); 2
// when the options make no letter. Needs a GUI application (offscreen will do) for the PDFs.
int runLetters(Invocation invocation);

}  // namespace cli
