#pragma once

// `korvato --update-rates`: the ČNB's rates brought into the user's table file from the command
// line, without a display, so that an administrator can run it from cron.
//
//   korvato --update-rates [--timeout SECONDS]
//   korvato --update-rates --from REPO.txt [--from DISCOUNT.txt] [--complete-up-to YYYY-MM-DD]
//
// Returns -1 when the command line asks for no update (the program starts its windows), else
// the exit code: 0 done (nothing new included), 1 failed, 2 wrong usage.
int runUpdateRatesCommand(int argc, char *argv[]);
