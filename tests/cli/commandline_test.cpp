// The command line's reading of its arguments, and the answer to files given to open. Running
// the commands themselves is tested on the built program (cli_test.py).
#include <gtest/gtest.h>
#include <QTest>
#include <QWidget>

#include "app/commandline.h"
#include "platform/messagebox.h"

namespace {

using cli::Invocation;
using korvato::account::StatementFormat;
using Kind = Invocation::Kind;

// One row of expectations for cli::parseArguments. The arguments are what follows the program
// name: a first element such as "--foo" is itself reported as unknown. Every field is compared on
// every row, so rows that end as Wrong or Windows also fix file, format and problem.
struct ArgumentsCase {
    const char *name;
    std::vector<std::string> arguments;
    Kind kind;
    std::string file;
    StatementFormat format;
    std::string problem;
};

TEST(CommandLine, Arguments) {
    // Text is the format expected whenever a row gives none, and also on every Wrong row:
    // "two_formats" names csv twice yet must come back with text, so a refusal leaves the format
    // at its default.
    const auto text = StatementFormat::Text;
    // Help outranks a command given before it ("help_wins" keeps no file). Qt's own options pass
    // only when no command is given. A file to open does not stop later options from being
    // checked, as "unknown_option_after_a_file" shows.
    const ArgumentsCase cases[] = {
        {"nothing", {}, Kind::Windows, "", text, ""},
        {"file_to_open", {"ucet.korvato"}, Kind::Windows, "", text, ""},
        {"qt_options_are_qts",
         {"-platform", "offscreen", "--style=fusion"},
         Kind::Windows,
         "",
         text,
         ""},
        {"qt_options_with_their_values",
         {"-session", "1234abc", "ucet.korvato", "--platform=offscreen", "-reverse"},
         Kind::Windows,
         "",
         text,
         ""},
        {"unknown_option", {"--foo"}, Kind::Wrong, "", text, "neznámý argument „--foo“"},
        {"unknown_option_after_a_file",
         {"ucet.korvato", "-x"},
         Kind::Wrong,
         "",
         text,
         "neznámý argument „-x“"},
        {"statement", {"--statement", "ucet.korvato"}, Kind::Statement, "ucet.korvato", text, ""},
        {"statement_csv_with_equals",
         {"--statement=a b.korvato", "--format=csv"},
         Kind::Statement,
         "a b.korvato",
         StatementFormat::Csv,
         ""},
        {"format_first",
         {"--format", "json", "--statement", "u"},
         Kind::Statement,
         "u",
         StatementFormat::Json,
         ""},
        {"help", {"--help"}, Kind::Help, "", text, ""},
        {"help_wins", {"--statement", "u", "-h"}, Kind::Help, "", text, ""},
        {"no_file", {"--statement"}, Kind::Wrong, "", text, "za --statement chybí soubor"},
        {"empty_file", {"--statement="}, Kind::Wrong, "", text, "za --statement chybí soubor"},
        {"no_format",
         {"--statement", "u", "--format"},
         Kind::Wrong,
         "",
         text,
         "za --format chybí formát"},
        {"two_files",
         {"--statement", "a", "--statement", "b"},
         Kind::Wrong,
         "",
         text,
         "--statement je uvedeno dvakrát"},
        {"two_formats",
         {"--statement", "a", "--format", "csv", "--format=csv"},
         Kind::Wrong,
         "",
         text,
         "--format je uvedeno dvakrát"},
        {"unknown_format",
         {"--statement", "a", "--format", "pdf"},
         Kind::Wrong,
         "",
         text,
         "neznámý formát „pdf“; formáty jsou text, csv a json"},
        {"extra_argument",
         {"--statement", "a", "b"},
         Kind::Wrong,
         "",
         text,
         "neznámý argument „b“"},
        {"qt_option_with_a_command",
         {"--statement", "a", "-platform", "xcb"},
         Kind::Wrong,
         "",
         text,
         "neznámý argument „-platform“"},
        {"format_alone",
         {"--format", "csv"},
         Kind::Wrong,
         "",
         text,
         "--format patří k --statement SOUBOR"},
    };
    for (const ArgumentsCase &c : cases) {
        // Names the failing row in gtest's output, since every row runs inside this one test.
        SCOPED_TRACE(c.name);
        const Invocation invocation = cli::parseArguments(c.arguments);
        EXPECT_EQ(invocation.kind, c.kind);
        // A Wrong row expects an empty file even where one was named, as in "two_files", so the
        // parser must leave file empty when it refuses.
        EXPECT_EQ(invocation.file, c.file);
        EXPECT_EQ(invocation.format, c.format);
        EXPECT_EQ(invocation.problem, c.problem);
    }
}

// One row for --letter and for ISDOC invoices. Only kind and problem are compared on Wrong rows;
// the rest of such a row is not read.
struct LetterCase {
    const char *name;
    std::vector<std::string> arguments;
    Kind kind;
    std::vector<std::string> files;  // the file and the further ones
    std::string output;
    korvato::letter::LetterKind letterKind;
    // The expected number of days to pay; 7 on every row without --dni.
    int days;
    std::string place;
    std::string symbol;
    // True only where --datum was given; the one such row's date is compared at the end of the
    // loop.
    bool dated;
    std::string problem;
};

// Several files are accepted only when each is an ISDOC invoice, the suffix matched regardless of
// case ("b.ISDOCX"); an account file among them is refused. Options of one command given with the
// other are refused by name.
TEST(CommandLine, LetterAndIsdocArguments) {
    using korvato::letter::LetterKind;
    // Demand is the kind expected whenever --druh is absent.
    const auto demand = LetterKind::Demand;
    // Dates are checked as real calendar days: 2023-02-29 fails because 2023 is not a leap year,
    // and a year written with a minus sign fails too.
    const LetterCase cases[] = {
        {"letter",
         {"--letter", "u.korvato", "-o", "v.pdf"},
         Kind::Letter,
         {"u.korvato"},
         "v.pdf",
         demand,
         7,
         "",
         "",
         false,
         ""},
        {"letter_every_option",
         {"--druh=predzalobni", "--letter", "u", "--output=v.pdf", "--dni", "14", "--misto", "Brno",
          "--vs", "55", "--datum", "2024-03-04"},
         Kind::Letter,
         {"u"},
         "v.pdf",
         LetterKind::PreAction,
         14,
         "Brno",
         "55",
         true,
         ""},
        {"letter_of_isdoc_invoices",
         {"--letter", "a.isdoc", "b.ISDOCX", "-o", "v.pdf"},
         Kind::Letter,
         {"a.isdoc", "b.ISDOCX"},
         "v.pdf",
         demand,
         7,
         "",
         "",
         false,
         ""},
        {"statement_of_isdoc_invoices",
         {"--statement", "a.isdoc", "b.isdocx", "--format", "json"},
         Kind::Statement,
         {"a.isdoc", "b.isdocx"},
         "",
         demand,
         7,
         "",
         "",
         false,
         ""},
        {"account_file_and_an_invoice",
         {"--statement", "a.korvato", "b.isdoc"},
         Kind::Wrong,
         {},
         "",
         demand,
         7,
         "",
         "",
         false,
         "více souborů najednou lze zadat jen jako faktury ISDOC (.isdoc, .isdocx)"},
        {"letter_without_output",
         {"--letter", "u"},
         Kind::Wrong,
         {},
         "",
         demand,
         7,
         "",
         "",
         false,
         "--letter potřebuje -o SOUBOR.pdf"},
        {"two_outputs",
         {"--letter", "u", "-o", "a.pdf", "--output", "b.pdf"},
         Kind::Wrong,
         {},
         "",
         demand,
         7,
         "",
         "",
         false,
         "--output je uvedeno dvakrát"},
        {"unknown_kind",
         {"--letter", "u", "-o", "v.pdf", "--druh", "upominka"},
         Kind::Wrong,
         {},
         "",
         demand,
         7,
         "",
         "",
         false,
         "neznámý druh výzvy „upominka“; druhy jsou vyzva a predzalobni"},
        {"days_not_a_number",
         {"--letter", "u", "-o", "v.pdf", "--dni", "7d"},
         Kind::Wrong,
         {},
         "",
         demand,
         7,
         "",
         "",
         false,
         "lhůta „7d“ není počet dní"},
        {"impossible_date",
         {"--letter", "u", "-o", "v.pdf", "--datum", "2023-02-29"},
         Kind::Wrong,
         {},
         "",
         demand,
         7,
         "",
         "",
         false,
         "datum „2023-02-29“ není platné datum ve tvaru RRRR-MM-DD"},
        {"year_before_one",
         {"--letter", "u", "-o", "v.pdf", "--datum", "-001-01-01"},
         Kind::Wrong,
         {},
         "",
         demand,
         7,
         "",
         "",
         false,
         "datum „-001-01-01“ není platné datum ve tvaru RRRR-MM-DD"},
        {"format_with_the_letter",
         {"--letter", "u", "-o", "v.pdf", "--format", "csv"},
         Kind::Wrong,
         {},
         "",
         demand,
         7,
         "",
         "",
         false,
         "--format patří k --statement"},
        {"kind_with_the_statement",
         {"--statement", "u", "--druh", "vyzva"},
         Kind::Wrong,
         {},
         "",
         demand,
         7,
         "",
         "",
         false,
         "--druh patří k --letter"},
        {"both_commands",
         {"--statement", "u", "--letter", "u", "-o", "v.pdf"},
         Kind::Wrong,
         {},
         "",
         demand,
         7,
         "",
         "",
         false,
         "--statement a --letter nelze spojit"},
        {"output_alone_is_no_command",
         {"-o", "v.pdf"},
         Kind::Wrong,
         {},
         "",
         demand,
         7,
         "",
         "",
         false,
         "-o patří k --letter SOUBOR"},
    };
    for (const LetterCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Invocation invocation = cli::parseArguments(c.arguments);
        EXPECT_EQ(invocation.kind, c.kind);
        EXPECT_EQ(invocation.problem, c.problem);
        // A refusal or a plain window launch carries no command fields worth checking, so those
        // rows stop after kind and problem.
        if (c.kind == Kind::Wrong || c.kind == Kind::Windows) continue;
        // The command's files are the main file followed by moreFiles, in the order given: for
        // "letter_of_isdoc_invoices" file is a.isdoc and moreFiles holds b.ISDOCX.
        std::vector<std::string> files{invocation.file};
        files.insert(files.end(), invocation.moreFiles.begin(), invocation.moreFiles.end());
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(invocation.output, c.output);
        EXPECT_EQ(invocation.letter.kind, c.letterKind);
        EXPECT_EQ(invocation.letter.daysToPay, c.days);
        EXPECT_EQ(invocation.letter.place, c.place);
        EXPECT_EQ(invocation.letter.variableSymbol, c.symbol);
        EXPECT_EQ(invocation.letterDated, c.dated);
        // The only dated row passes 2024-03-04, so its expected date is written here rather than
        // in the table.
        if (c.dated) {
            EXPECT_EQ(
                invocation.letter.date,
                korvato::Date(std::chrono::year{2024}, std::chrono::March, std::chrono::day{4}));
        }
    }
}

// --add-payments takes the account file first and any number of statement files after it;
// --dry-run at the end still sets dryRun rather than being read as a file.
TEST(CommandLine, AddPaymentsArguments) {
    const Invocation added =
        cli::parseArguments({"--add-payments", "u.korvato", "a.xml", "b.gpc", "--dry-run"});
    EXPECT_EQ(added.kind, Kind::AddPayments);
    EXPECT_EQ(added.file, "u.korvato");
    EXPECT_EQ(added.moreFiles, std::vector<std::string>({"a.xml", "b.gpc"}));
    EXPECT_TRUE(added.dryRun);
    // An empty argument where a statement file belongs is refused instead of being taken as a file
    // name.
    const Invocation emptyStatement = cli::parseArguments({"--add-payments", "u.korvato", ""});
    EXPECT_EQ(emptyStatement.kind, Kind::Wrong);
    EXPECT_EQ(emptyStatement.problem, "prázdný argument místo souboru výpisu");
}

// filesToOpen keeps the arguments that are not options, in their order, and drops the unknown
// option between them; no arguments give an empty list.
TEST(CommandLine, FilesToOpen) {
    EXPECT_EQ(cli::filesToOpen({"ucet.korvato", "--neznamy", "/tmp/b.korvato"}),
              QStringList({"ucet.korvato", "/tmp/b.korvato"}));
    EXPECT_EQ(cli::filesToOpen({}), QStringList());
}

}  // namespace
