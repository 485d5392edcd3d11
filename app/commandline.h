#pragma once

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "core/account/statementformat.h"
#include "core/documents/letter.h"

class QWidget;

// The program's command line. A command (an option such as --statement) runs before any
// window or QApplication exists, prints its answer and ends the program, so it needs no display.
// Without a command the program starts its windows, and plain file arguments are files to open.
namespace cli {

// What the arguments ask for. A further command adds its kind here, its options to those that
// make a command (commandline.cpp), a reader of its arguments and a branch of runCommandLine.
struct Invocation {
    enum class Kind {
        Windows,      // no command: the startup screen and the main window, as always
        Help,         // --help: the usage on stdout
        Statement,    // --statement FILE... [--format text|csv|json]
        Letter,       // --letter FILE... -o OUT.pdf [--druh vyzva|predzalobni] [...]
        AddPayments,  // --add-payments ACCOUNT STATEMENT... [--dry-run] [--format text|json]
        Overview,     // --overview FOLDER [--ke-dni DAY] [--format text|csv|json]
        Wrong,        // a command given wrongly: the problem and the usage on stderr
    };
    Kind kind = Kind::Windows;
    // One account file, or one or more ISDOC invoices (.isdoc, .isdocx) made into one account:
    // the file given with the command's option and the further invoices after it.
    std::string file;
    std::vector<std::string> moreFiles;
    korvato::account::StatementFormat format = korvato::account::StatementFormat::Text;
    // Letter: the PDF to write and the letter's options; without --datum the letter is dated
    // today.
    std::string output;
    korvato::letter::LetterOptions letter;
    bool letterDated = false;
    // AddPayments: the account is `file`, the statements `moreFiles`; a dry run writes nothing.
    bool dryRun = false;
    // Overview: the folder is `file`; the day every account is computed to, none for today.
    std::optional<korvato::Date> asOf;
    std::string problem;  // Wrong: what is wrong, in Czech
};

// Reads the arguments after the program's name. Only the command options decide: without one
// of them the arguments are left to the windows (Qt's own options among them).
Invocation parseArguments(const std::vector<std::string> &arguments);

// The usage, in Czech, one line a form of the command line.
std::string usageText();

// Exit statuses of a command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;  // a file that cannot be read, an account refused
inline constexpr int kExitUsage = 2;

// Runs the command the arguments give and returns its exit status; nullopt when they give none
// and the windows are to start. Creates no QApplication; a command that needs to know where the
// program lies creates a QCoreApplication.
std::optional<int> runCommandLine(int argc, char **argv);

// Why the windows cannot start, in Czech, when there is no display to show them on; none when
// there is one. Qt itself would end the program with a core dump.
std::optional<std::string> noDisplayProblem();

// Keeps Qt's own messages (no XDG_RUNTIME_DIR under cron, a font or plugin it missed) off a
// command's stderr, where only the command's own lines belong.
void keepQtQuiet();

// The files among the arguments left once Qt has taken its own (QCoreApplication::arguments()
// without the program): every argument that is not an option.
QStringList filesToOpen(const QStringList &arguments);

}  // namespace cli
