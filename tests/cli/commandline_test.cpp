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

struct ArgumentsCase {
    const char *name;
    std::vector<std::string> arguments;
    Kind kind;
    std::string file;
    StatementFormat format;
    std::string problem;
};

TEST(CommandLine, Arguments) {
    const auto text = StatementFormat::Text;
    const ArgumentsCase cases[] = {
        {"nothing", {}, Kind::Windows, "", text, ""},
        {"file_to_open", {"ucet.korvato"}, Kind::Windows, "", text, ""},
        {"qt_options_are_qts",
         {"-platform", "offscreen", "--style=fusion"},
         Kind::Windows,
         "",
         text,
         ""},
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
        SCOPED_TRACE(c.name);
        const Invocation invocation = cli::parseArguments(c.arguments);
        EXPECT_EQ(invocation.kind, c.kind);
        EXPECT_EQ(invocation.file, c.file);
        EXPECT_EQ(invocation.format, c.format);
        EXPECT_EQ(invocation.problem, c.problem);
    }
}

TEST(CommandLine, FilesToOpen) {
    EXPECT_EQ(cli::filesToOpen({"ucet.korvato", "--neznamy", "/tmp/b.korvato"}),
              QStringList({"ucet.korvato", "/tmp/b.korvato"}));
    EXPECT_EQ(cli::filesToOpen({}), QStringList());
}

TEST(CommandLine, AFileToOpenIsAnsweredOnceTheWindowIsUp) {
    platform::MessageBox::clearRecord();
    QWidget window;
    window.show();
    cli::answerFilesToOpen(&window, {"/home/u/Účty/dluznik.korvato"});
    // Not while the window is still being shown: when the event loop next runs.
    EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
    QTRY_COMPARE(platform::MessageBox::shownMessages().size(), 1);
    const platform::ShownMessage &shown = platform::MessageBox::shownMessages().first();
    EXPECT_EQ(shown.title, "Korvato");
    EXPECT_EQ(shown.text,
              "Účty dlužníků tato verze programu Korvato zatím otevřít neumí:\r\n"
              "dluznik.korvato\r\n\r\n"
              "Vyúčtování účtu vypíše příkaz: korvato --statement SOUBOR");
    EXPECT_EQ(shown.icon, platform::MessageIcon::Information);
}

TEST(CommandLine, NoFileNoMessage) {
    platform::MessageBox::clearRecord();
    QWidget window;
    window.show();
    cli::answerFilesToOpen(&window, {});
    QTest::qWait(50);
    EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
}

}  // namespace
