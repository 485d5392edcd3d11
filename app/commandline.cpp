#include "app/commandline.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/account.h"
#include "core/accountfile.h"
#include "core/statutoryrate.h"
#include "platform/messagebox.h"
#include "platform/statutoryrates.h"

namespace cli {

namespace {

using namespace korvato::account;

constexpr std::string_view kStatement = "--statement";
constexpr std::string_view kFormat = "--format";
constexpr std::string_view kHelp = "--help";

// The options that make the arguments a command: with any of them the windows do not start,
// and an argument the command does not take is an error rather than something ignored.
bool isCommandOption(std::string_view argument) {
    for (std::string_view option : {kStatement, kFormat}) {
        if (argument == option ||
            argument.substr(0, option.size() + 1) == std::string(option) + "=") {
            return true;
        }
    }
    return argument == kHelp || argument == "-h";
}

Invocation wrong(std::string problem) {
    Invocation invocation;
    invocation.kind = Invocation::Kind::Wrong;
    invocation.problem = std::move(problem);
    return invocation;
}

// --statement FILE [--format text|csv|json], in any order, "=" or a blank before a value.
Invocation parseStatement(const std::vector<std::string> &arguments) {
    Invocation invocation;
    invocation.kind = Invocation::Kind::Statement;
    bool haveFile = false;
    bool haveFormat = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        std::string_view option = argument;
        std::optional<std::string> value;
        if (const std::size_t equals = argument.find('=');
            argument.starts_with("--") && equals != std::string::npos) {
            option = std::string_view(argument).substr(0, equals);
            value = argument.substr(equals + 1);
        }
        if (option != kStatement && option != kFormat) {
            return wrong("neznámý argument „" + argument + "“");
        }
        if (!value) {
            if (i + 1 == arguments.size()) {
                return wrong("za " + std::string(option) +
                             (option == kStatement ? " chybí soubor" : " chybí formát"));
            }
            value = arguments[++i];
        }
        if (option == kStatement) {
            if (haveFile) return wrong("--statement je uvedeno dvakrát");
            if (value->empty()) return wrong("za --statement chybí soubor");
            haveFile = true;
            invocation.file = *value;
        } else {
            if (haveFormat) return wrong("--format je uvedeno dvakrát");
            const std::optional<StatementFormat> format = statementFormatFromName(*value);
            if (!format) {
                return wrong("neznámý formát „" + *value + "“; formáty jsou text, csv a json");
            }
            haveFormat = true;
            invocation.format = *format;
        }
    }
    if (!haveFile) return wrong("--format patří k --statement SOUBOR");
    return invocation;
}

void print(std::FILE *stream, const std::string &text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

void printError(const std::string &text) { print(stderr, "korvato: " + text + "\n"); }

struct FileBytes {
    std::optional<std::string> bytes;
    std::string problem;  // when there are none
};

// One byte more than `limit`, so that a reader can say the file is too big.
FileBytes readBytes(const QString &path, std::size_t limit) {
    QFile file(path);
    if (!QFileInfo::exists(path)) return {std::nullopt, "soubor neexistuje"};
    if (!QFileInfo(path).isFile()) return {std::nullopt, "není to soubor"};
    if (!file.open(QIODevice::ReadOnly)) return {std::nullopt, "soubor nelze otevřít"};
    const QByteArray bytes = file.read(static_cast<qint64>(limit) + 1);
    if (file.error() != QFileDevice::NoError) return {std::nullopt, "soubor nelze přečíst"};
    return {bytes.toStdString(), {}};
}

std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

// The shipped statutory rate table with the user's additions, read the way the main window
// reads them; nullopt when the program's own table cannot be read, which has been reported.
// A user's file that cannot be used is reported and left out, as the main window does.
std::optional<korvato::RateTable> rateTable() {
    const QString shippedPath = platform::statutoryRatesFilePath();
    const FileBytes shipped = readBytes(shippedPath, korvato::kMaxRateFileBytes);
    std::optional<korvato::RateFileError> shippedError;
    korvato::RateTableResult table;
    if (shipped.bytes) {
        table = korvato::readRateTable(*shipped.bytes, korvato::RateFileKind::Shipped);
        if (!table.ok()) shippedError = table.error;
    } else if (QFileInfo::exists(shippedPath)) {
        shippedError = korvato::RateFileError{0, std::string(korvato::kUnreadableRateFileText)};
    }
    if (!table.ok()) {
        printError(joined(korvato::shippedRateFileMessageLines(
            QFileInfo(shippedPath).absoluteFilePath().toStdString(), shippedError)));
        return std::nullopt;
    }

    const QString userPath = platform::userStatutoryRatesFilePath();
    if (!QFileInfo(userPath).isFile()) return std::move(table.table);
    const FileBytes user = readBytes(userPath, korvato::kMaxRateFileBytes);
    korvato::RateTableResult merged;
    if (!user.bytes) {
        merged.error = korvato::RateFileError{0, std::string(korvato::kUnreadableRateFileText)};
    } else {
        merged = korvato::readRateTable(*user.bytes, korvato::RateFileKind::User);
        if (merged.ok()) merged = korvato::mergeRateTables(*table.table, *merged.table);
    }
    if (!merged.ok()) {
        printError(
            joined(korvato::userRateFileMessageLines(userPath.toStdString(), *merged.error)));
        return std::move(table.table);
    }
    return std::move(merged.table);
}

int runStatement(const Invocation &invocation) {
    const QString path = QString::fromLocal8Bit(invocation.file.c_str());
    const FileBytes file = readBytes(path, kMaxAccountFileBytes);
    if (!file.bytes) {
        printError(invocation.file + ": " + file.problem);
        return kExitRefused;
    }
    const AccountFileResult read = readAccountFile(*file.bytes);
    if (!read.ok()) {
        printError(invocation.file + ": " + accountFileErrorText(*read.error));
        return kExitRefused;
    }
    const Account &account = *read.account;

    // Only a statutory rate needs the table: an account of contractual rates is computed even
    // where the table is missing.
    korvato::RateTable table;
    if (std::any_of(account.invoices.begin(), account.invoices.end(),
                    [](const Invoice &invoice) { return invoice.rate.statutory; })) {
        std::optional<korvato::RateTable> read = rateTable();
        if (!read) return kExitRefused;
        table = std::move(*read);
    }

    const StatementResult result = computeStatement(account, table);
    if (!result.ok()) {
        printError(invocation.file + ": " + refusalText(account, *result.refusal));
        return kExitRefused;
    }
    print(stdout, formatStatement(account, *result.statement, invocation.format));
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        printError("výpis nelze zapsat");
        return kExitRefused;
    }
    return kExitOk;
}

}  // namespace

Invocation parseArguments(const std::vector<std::string> &arguments) {
    const bool command = std::any_of(arguments.begin(), arguments.end(),
                                     [](const std::string &a) { return isCommandOption(a); });
    if (!command) return Invocation{};
    if (std::any_of(arguments.begin(), arguments.end(),
                    [](const std::string &a) { return a == kHelp || a == "-h"; })) {
        Invocation help;
        help.kind = Invocation::Kind::Help;
        return help;
    }
    return parseStatement(arguments);
}

std::string usageText() {
    return "Použití:\n"
           "  korvato                   spustí program\n"
           "  korvato SOUBOR.korvato    spustí program a otevře účet dlužníka\n"
           "  korvato --statement SOUBOR [--format text|csv|json]\n"
           "                            spočítá účet ze souboru a vypíše vyúčtování\n"
           "                            (bez --format jako text)\n"
           "  korvato --help            vypíše tento návod\n"
           "Návratový kód: 0 vyúčtování vypsáno, 1 soubor nelze přečíst nebo účet nelze "
           "spočítat, 2 chybně zadaný příkaz.\n";
}

std::optional<int> runCommandLine(int argc, char **argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    const Invocation invocation = parseArguments(arguments);
    switch (invocation.kind) {
        case Invocation::Kind::Windows: return std::nullopt;
        case Invocation::Kind::Help: print(stdout, usageText()); return kExitOk;
        case Invocation::Kind::Wrong:
            printError(invocation.problem);
            print(stderr, usageText());
            return kExitUsage;
        case Invocation::Kind::Statement: break;
    }
    // The rate table lies beside the help, found from the program's own folder; the user's
    // file in the data folder named after the program. Both need an application object, and a
    // core one needs no display.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvato"));
    return runStatement(invocation);
}

QStringList filesToOpen(const QStringList &arguments) {
    QStringList files;
    for (const QString &argument : arguments) {
        if (!argument.startsWith(u'-')) files.append(argument);
    }
    return files;
}

void sayAccountFilesCannotOpenYet(QWidget *window, const QStringList &files) {
    if (files.isEmpty()) return;
    QStringList lines{
        QStringLiteral("Účty dlužníků tato verze programu Korvato zatím otevřít "
                       "neumí:")};
    for (const QString &file : files) lines.append(QFileInfo(file).fileName());
    lines.append(QString());
    lines.append(QStringLiteral("Vyúčtování účtu vypíše příkaz: korvato --statement SOUBOR"));
    platform::MessageBox::show(window, QStringLiteral("Korvato"), lines,
                               platform::MessageIcon::Information);
}

}  // namespace cli

namespace cli {

void answerFilesToOpen(QWidget *window, const QStringList &files) {
    if (files.isEmpty()) return;
    QTimer::singleShot(0, window, [window, files] { sayAccountFilesCannotOpenYet(window, files); });
}

}  // namespace cli
