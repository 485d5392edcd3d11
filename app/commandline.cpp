/*
 * Runs the command-line commands without opening the windows. runCommandLine turns argv into an
 * Invocation and answers help and wrong usage itself. It hands every other command to its runner
 * under an application object made for it: a GUI one on the offscreen platform for letters, a core
 * one otherwise. The statement and letter runners load an account with loadAccount, compute it
 * with computed, then print or write the result, returning kExitOk, kExitUsage or kExitRefused.
 * The rate table is read only when an invoice has a statutory rate, with the user's additions
 * merged over the shipped table.
 */
#include "app/commandline.h"

#include "app/commandio.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>

#include "app/addpayments.h"
#include "app/letters.h"
#include "app/overview.h"
#include "core/account/account.h"
#include "core/account/accountfile.h"
#include "core/documents/isdoc.h"
#include "core/law/statutoryrate.h"
#include "letter/letterprint.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/printinglibrary.h"
#include "platform/printingmodule.h"
#include "platform/qtext.h"
#include "platform/statutoryrates.h"

namespace cli {

// Writes the text's bytes exactly, adding no newline; callers that must know the write succeeded
// check the stream afterwards, as runStatement does.
void print(std::FILE *stream, const std::string &text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

void printError(const std::string &text) { print(stderr, "korvato: " + text + "\n"); }

// The checks run in order, so the problem names the first that fails: missing, not a file, not
// openable, a read error. Reading limit + 1 bytes lets a caller tell a full file from a bigger
// one: with a limit of 100, a 101-byte result means too big. An empty file gives empty bytes, not
// a problem.
FileBytes readBytes(const QString &path, std::size_t limit) {
    QFile file(path);
    if (!QFileInfo::exists(path)) return {std::nullopt, "soubor neexistuje"};
    if (!QFileInfo(path).isFile()) return {std::nullopt, "není to soubor"};
    if (!file.open(QIODevice::ReadOnly)) return {std::nullopt, "soubor nelze otevřít"};
    const QByteArray bytes = file.read(static_cast<qint64>(limit) + 1);
    if (file.error() != QFileDevice::NoError) return {std::nullopt, "soubor nelze přečíst"};
    return {bytes.toStdString(), {}};
}

korvato::Date today() { return platform::fromQDate(platform::Clock::today()); }

namespace {

using namespace korvato::account;

// Puts "\n" between lines and none after the last: {"a", "b"} gives "a\nb".
std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace

// The shipped table must read, or the messages are printed and nullopt returned; the user's file
// can only add to it.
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
    // No user file leaves the shipped table alone.
    if (!QFileInfo(userPath).isFile()) return std::move(table.table);
    const FileBytes user = readBytes(userPath, korvato::kMaxRateFileBytes);
    korvato::RateTableResult merged;
    if (!user.bytes) {
        merged.error = korvato::RateFileError{0, std::string(korvato::kUnreadableRateFileText)};
    } else {
        merged = korvato::readRateTable(*user.bytes, korvato::RateFileKind::User);
        // The merge runs only once the user's file has parsed, and its own failure is handled like
        // a parse failure.
        if (merged.ok()) merged = korvato::mergeRateTables(*table.table, *merged.table);
    }
    // A user file that fails is reported, but the shipped table is still returned, so the command
    // goes on without the additions.
    if (!merged.ok()) {
        printError(
            joined(korvato::userRateFileMessageLines(userPath.toStdString(), *merged.error)));
        return std::move(table.table);
    }
    return std::move(merged.table);
}

namespace {

std::vector<std::string> allFiles(const Invocation &invocation) {
    std::vector<std::string> files{invocation.file};
    files.insert(files.end(), invocation.moreFiles.begin(), invocation.moreFiles.end());
    return files;
}

// The account the files give: one account file, or ISDOC invoices made into one account with
// the statutory rate, computed to today, the parties taken from the first invoice. A file that
// cannot be used is reported with its name and reason, and nothing is computed.
std::optional<Account> loadAccount(const std::vector<std::string> &files) {
    // The first file's name decides the kind; when it is not an ISDOC name, only that file is read
    // and moreFiles are not used.
    if (!isIsdocName(files.front())) {
        const QString path = QString::fromLocal8Bit(files.front().c_str());
        const FileBytes file = readBytes(path, kMaxAccountFileBytes);
        if (!file.bytes) {
            printError(files.front() + ": " + file.problem);
            return std::nullopt;
        }
        AccountFileResult read = readAccountFile(*file.bytes);
        if (!read.ok()) {
            printError(files.front() + ": " + accountFileErrorText(*read.error));
            return std::nullopt;
        }
        return std::move(read.account);
    }

    // The reader lives in the printing library, with libxml2 and libzip.
    QString unavailable;
    // When the library cannot give the reader, unavailable holds the reason, which is printed as
    // it stands.
    const platform::IsdocFunctions *const isdoc = platform::isdocFunctions(unavailable);
    if (!isdoc) {
        printError(unavailable.toStdString());
        return std::nullopt;
    }
    Account account;
    account.asOf = today();
    // Invoices are read in the order given, and the first file that fails stops the loading, so no
    // partial account is ever returned.
    for (const std::string &name : files) {
        const QString path = QString::fromLocal8Bit(name.c_str());
        const FileBytes file = readBytes(path, korvato::isdoc::kMaxZipBytes);
        if (!file.bytes) {
            printError(name + ": " + file.problem);
            return std::nullopt;
        }
        const korvato::isdoc::Result read = isdoc->readInvoiceFile(*file.bytes, name);
        if (!read.ok()) {
            printError(isdoc->describe(*read.error));
            return std::nullopt;
        }
        // Each invoice's parties are checked against those the account already holds before
        // adoptParties runs, so one invoice that differs refuses the whole account.
        if (const std::optional<std::string> differ =
                isdoc->partiesDiffer(*read.invoice, account)) {
            printError(name + ": " + *differ);
            return std::nullopt;
        }
        isdoc->adoptParties(account, *read.invoice);
        account.invoices.push_back(isdoc->toAccountInvoice(*read.invoice));
    }
    return account;
}

// The account computed; nullopt when it cannot be, which has been reported.
std::optional<Statement> computed(const Invocation &invocation, const Account &account) {
    // Only a statutory rate needs the table: an account of contractual rates is computed even
    // where the table is missing.
    korvato::RateTable table;
    // One invoice with a statutory rate is enough to need the table; otherwise the empty default
    // table is passed and no rate file is touched.
    if (std::any_of(account.invoices.begin(), account.invoices.end(),
                    [](const Invoice &invoice) { return invoice.rate.statutory; })) {
        std::optional<korvato::RateTable> read = rateTable();
        if (!read) return std::nullopt;
        table = std::move(*read);
    }
    StatementResult result = computeStatement(account, table);
    if (!result.ok()) {
        // The refusal is reported under the first file's name, even when several invoices made the
        // account.
        printError(invocation.file + ": " + refusalText(account, *result.refusal));
        return std::nullopt;
    }
    return std::move(result.statement);
}

int runStatement(const Invocation &invocation) {
    const std::optional<Account> account = loadAccount(allFiles(invocation));
    if (!account) return kExitRefused;
    const std::optional<Statement> statement = computed(invocation, *account);
    if (!statement) return kExitRefused;
    print(stdout, formatStatement(*account, *statement, invocation.format));
    // fflush and ferror catch a write that failed, such as a full disk, which print itself does
    // not report.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        printError("výpis nelze zapsat");
        return kExitRefused;
    }
    return kExitOk;
}

// Taken by value so that the missing date can be filled in with today.
int runLetter(Invocation invocation) {
    if (!invocation.letterDated) invocation.letter.date = today();
    // The options are checked before any file is read, so a bad option ends with the usage exit
    // code and no file access.
    if (const std::optional<std::string> problem =
            korvato::letter::optionsProblem(invocation.letter)) {
        printError(*problem);
        return kExitUsage;
    }
    const std::optional<Account> account = loadAccount(allFiles(invocation));
    if (!account) return kExitRefused;
    const std::optional<Statement> statement = computed(invocation, *account);
    if (!statement) return kExitRefused;
    const korvato::letter::LetterResult made =
        korvato::letter::composeLetter(*account, *statement, invocation.letter);
    if (!made.ok()) {
        // Without --datum the letter is dated today, which an account computed to a later day
        // refuses: the user learns where that date came from.
        printError(invocation.file + ": " + *made.problem +
                   (invocation.letterDated ? ""
                                           : " Bez --datum má výzva dnešní datum; jiné zadejte "
                                             "jako --datum RRRR-MM-DD."));
        return kExitRefused;
    }
    const korvato::letter::Letter &letter = *made.letter;
    // A letter without its code still goes out; the user learns why it has none.
    if (letter.qrProblem) printError(invocation.file + ": " + *letter.qrProblem);
    QString error;
    if (!letter::writeLetterPdf(QString::fromLocal8Bit(invocation.output.c_str()), letter, error)) {
        printError(invocation.output + ": " + error.toStdString());
        return kExitRefused;
    }
    return kExitOk;
}

}  // namespace

std::optional<int> runCommandLine(int argc, char **argv) {
    std::vector<std::string> arguments;
    // argv[0] is the program's name and is skipped.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    const Invocation invocation = parseArguments(arguments);
    switch (invocation.kind) {
        case Invocation::Kind::Windows: return std::nullopt;
        case Invocation::Kind::Help: print(stdout, usageText()); return kExitOk;
        case Invocation::Kind::Wrong:
            printError(invocation.problem);
            print(stderr, usageText());
            return kExitUsage;
        case Invocation::Kind::Statement:
        case Invocation::Kind::AddPayments:
        case Invocation::Kind::Overview: break;
        case Invocation::Kind::Letter:
        case Invocation::Kind::Letters: {
            // Silenced before the application object exists, so Qt's messages do not mix with the
            // command's own output on stderr.
            keepQtQuiet();
            // The letter's page needs fonts and a paint device, which need a GUI application;
            // the offscreen platform gives them without a display.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication application(argc, argv);
            QGuiApplication::setApplicationName(QStringLiteral("Korvato"));
            // Both runners execute while the application object is alive, which ends with this
            // scope.
            return invocation.kind == Invocation::Kind::Letter ? runLetter(invocation)
                                                               : runLetters(invocation);
        }
    }
    // The rate table lies beside the help, found from the program's own folder; the user's
    // file in the data folder named after the program. Both need an application object, and a
    // core one needs no display.
    keepQtQuiet();
    // Statement, AddPayments and Overview all reach here; the last return covers Statement alone.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvato"));
    if (invocation.kind == Invocation::Kind::AddPayments) return runAddPayments(invocation);
    if (invocation.kind == Invocation::Kind::Overview) return runOverview(invocation);
    return runStatement(invocation);
}

void keepQtQuiet() {
    // Every Qt message of every type is discarded.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

// nullopt means the windows can open. QT_QPA_PLATFORM=offscreen gives nullopt at once. With it
// unset, or set to xcb or wayland, a DISPLAY or WAYLAND_DISPLAY that is set gives nullopt; with
// neither set, the problem text is returned.
std::optional<std::string> noDisplayProblem() {
    // The offscreen and other platforms named by the user need no display.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) {
        return std::nullopt;
    }
    if (!qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return std::nullopt;
    }
    return "okna programu nelze otevřít: není nastaven displej (proměnná DISPLAY ani "
           "WAYLAND_DISPLAY); bez okna pracují příkazy --statement, --letter, --letters, "
           "--add-payments, --overview a --update-rates (korvato --help)";
}

// Keeps, in order, every argument that does not start with '-'.
QStringList filesToOpen(const QStringList &arguments) {
    QStringList files;
    for (const QString &argument : arguments) {
        if (!argument.startsWith(u'-')) files.append(argument);
    }
    return files;
}

}  // namespace cli
