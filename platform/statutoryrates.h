#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <string>

#include "core/law/statutoryrate.h"

namespace platform {

// What the command "Zákonná sazba" shows for one due date.
struct StatutoryRateAnswer {
    bool known = false;
    // When known: the rate for Text4, as the program's input rule reads it ("11.5"); the short
    // basis for the hint panel; the full basis, several lines, for the hint panel's tooltip.
    QString rateText;
    QString hint;
    QString toolTip;
    // When not known: the lines of the message box that says why (title
    // korvato::kStatutoryRateMessageTitle, "Korvato"). Nothing is to change. A delay whose rate
    // changed every half-year is not known either: the lines say so, and that the debtor's
    // account computes it.
    QStringList messageLines;
    // Not empty when the user's file was read for this answer and cannot be used: the lines of a
    // message box naming the file and the line, to show before the answer. The answer itself
    // then comes from the program's own table alone. The same file is not reported twice; a
    // changed file is read and judged again.
    QStringList userFileErrorLines;
};

// The statutory late-payment interest rate for an invoice due on `dueDate`. The tables are
// read on first use, not at start: the program's own table once, the user's file again whenever
// it has changed. A missing or malformed table of the program gives an answer that is not known
// and says so.
StatutoryRateAnswer statutoryRateFor(const QDate &dueDate);

inline constexpr char kStatutoryRatesFileName[] = "zakonna-sazba.txt";

// The program's own table: beside the help file (platform/helpviewer.h), so it is found
// wherever the help is, in the build tree and in the installed data folder.
QString statutoryRatesFilePath();

// The user's additions: the same file name in the user's data folder
// (QStandardPaths::AppDataLocation, ~/.local/share/Korvato on Linux).
QString userStatutoryRatesFilePath();

// The tables as they are now, read afresh for an update of the user's file.
struct CurrentRateTables {
    // Not empty when the program's table or the user's file cannot be used: the lines of a
    // message naming the file and the line. Nothing is to be written then.
    QStringList errorLines;
    korvato::RateTable shipped;
    korvato::RateTable table;  // the shipped table with the user's additions
    std::string userFileText;  // empty when the user has no file
};
CurrentRateTables readCurrentRateTables();

// The user's file has been written: the next statutoryRateFor reads it again, even when its
// size and time stamp look as before.
void forgetUserStatutoryRatesFile();

// The table the answers above come from: the program's own with the user's additions, read as
// they are. None when the program's own table cannot be used; `problemLines` then says why, and
// also when the user's file cannot be used (the table is then the program's own alone).
// The table stays valid until the next call of a function here.
const korvato::RateTable *statutoryRateTable(QStringList *problemLines = nullptr);

// Forgets what was read, so that the next call reads the tables afresh.
void resetStatutoryRatesForTesting();

}  // namespace platform
