#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/account/statementformat.h"
#include "core/documents/letter.h"

// The reading of the command line's arguments: what they ask for, or what is wrong with them.
// Standard C++ only, reading no file and no clock, so that it is built without the windows too
// and any list of arguments can be tried on it alone (tests/fuzz/fuzz_arguments.cpp). The
// commands themselves run in commandline.cpp.
namespace cli {

// What the arguments ask for. A further command adds its kind here, its options to those that
// make a command and a reader of its arguments (arguments.cpp), and a branch of runCommandLine
// (commandline.cpp).
struct Invocation {
    enum class Kind {
        Windows,      // no command: the startup screen and the main window, as always
        Help,         // --help: the usage on stdout
        Statement,    // --statement FILE... [--format text|csv|json]
        Letter,       // --letter FILE... -o OUT.pdf [--druh vyzva|predzalobni] [...]
        AddPayments,  // --add-payments ACCOUNT STATEMENT... [--dry-run] [--format text|json]
        Overview,     // --overview FOLDER [--ke-dni DAY] [--format text|csv|json]
        Letters,      // --letters FOLDER -o TARGET_FOLDER [--druh ...] [--od AMOUNT] [...]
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
    // Letters: the same, the letters' folder `output`, and the least total owed that gets a
    // letter, none for any.
    std::optional<korvato::Date> asOf;
    std::optional<korvato::account::Money> minimum;
    std::string problem;  // Wrong: what is wrong, in Czech
};

// Reads the arguments after the program's name. Only the command options decide: without one
// of them the arguments are left to the windows (Qt's own options among them).
Invocation parseArguments(const std::vector<std::string> &arguments);

// The usage, in Czech, one line a form of the command line.
std::string usageText();

// An ISDOC invoice by its name: .isdoc, or .isdocx for the ZIP.
bool isIsdocName(std::string_view file);

}  // namespace cli
