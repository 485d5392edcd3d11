#include "app/commandline.h"

#include "app/commandio.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "app/addpayments.h"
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
#include "platform/statutoryrates.h"

namespace cli {

void print(std::FILE *stream, const std::string &text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

void printError(const std::string &text) { print(stderr, "korvato: " + text + "\n"); }

FileBytes readBytes(const QString &path, std::size_t limit) {
    QFile file(path);
    if (!QFileInfo::exists(path)) return {std::nullopt, "soubor neexistuje"};
    if (!QFileInfo(path).isFile()) return {std::nullopt, "není to soubor"};
    if (!file.open(QIODevice::ReadOnly)) return {std::nullopt, "soubor nelze otevřít"};
    const QByteArray bytes = file.read(static_cast<qint64>(limit) + 1);
    if (file.error() != QFileDevice::NoError) return {std::nullopt, "soubor nelze přečíst"};
    return {bytes.toStdString(), {}};
}

Invocation wrong(std::string problem) {
    Invocation invocation;
    invocation.kind = Invocation::Kind::Wrong;
    invocation.problem = std::move(problem);
    return invocation;
}

Option optionOf(const std::string &argument) {
    const std::size_t equals = argument.find('=');
    if (!argument.starts_with("--") || equals == std::string::npos) return {argument, {}};
    return {std::string_view(argument).substr(0, equals), argument.substr(equals + 1)};
}

std::optional<korvato::Date> isoDate(std::string_view text) {
    int y = 0;
    unsigned m = 0, d = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto number = [&](std::size_t at, std::size_t length, auto &out) {
        const char *first = text.data() + at;
        const auto [end, error] = std::from_chars(first, first + length, out);
        return error == std::errc() && end == first + length;
    };
    if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d)) return std::nullopt;
    const korvato::Date date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    if (!date.ok()) return std::nullopt;
    return date;
}

korvato::Date today() {
    const QDate day = platform::Clock::today();
    return korvato::Date{std::chrono::year{day.year()},
                         std::chrono::month{static_cast<unsigned>(day.month())},
                         std::chrono::day{static_cast<unsigned>(day.day())}};
}

namespace {

using namespace korvato::account;

constexpr std::string_view kStatement = "--statement";
constexpr std::string_view kFormat = "--format";
constexpr std::string_view kLetter = "--letter";
constexpr std::string_view kOutput = "--output";
constexpr std::string_view kOutputShort = "-o";
constexpr std::string_view kKind = "--druh";
constexpr std::string_view kDays = "--dni";
constexpr std::string_view kPlace = "--misto";
constexpr std::string_view kSymbol = "--vs";
constexpr std::string_view kDate = "--datum";
constexpr std::string_view kHelp = "--help";

// The options that take a value, and the command each belongs to.
struct ValueOption {
    std::string_view name;
    std::string_view command;
};
constexpr std::array<ValueOption, 10> kValueOptions{{{kStatement, kStatement},
                                                     {kFormat, kStatement},
                                                     {kLetter, kLetter},
                                                     {kOutput, kLetter},
                                                     {kOutputShort, kLetter},
                                                     {kKind, kLetter},
                                                     {kDays, kLetter},
                                                     {kPlace, kLetter},
                                                     {kSymbol, kLetter},
                                                     {kDate, kLetter}}};

// The options that make the arguments a command: with any of them the windows do not start,
// and an argument the command does not take is an error rather than something ignored. "-o"
// alone does not: it means nothing without the command it belongs to.
bool isCommandOption(std::string_view argument) {
    for (const ValueOption &option : kValueOptions) {
        if (option.name == kOutputShort) continue;
        if (argument == option.name ||
            argument.substr(0, option.name.size() + 1) == std::string(option.name) + "=") {
            return true;
        }
    }
    return argument == kHelp || argument == "-h" || argument == kAddPayments ||
           argument.starts_with(std::string(kAddPayments) + "=") || argument == kOverview ||
           argument.starts_with(std::string(kOverview) + "=");
}

// Whether the option is among the arguments, alone or with "=" and its value.
bool given(const std::vector<std::string> &arguments, std::string_view option) {
    return std::any_of(arguments.begin(), arguments.end(), [&](const std::string &a) {
        return a == option || a.starts_with(std::string(option) + "=");
    });
}

// Qt's own options, which QApplication takes from the arguments of the windows: "-style
// fusion", "--style=fusion", "-reverse". A session manager restarts the program with -session.
enum class QtOption { None, Flag, WithValue };

QtOption qtOption(std::string_view argument) {
    std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
    name = name.substr(0, name.find('='));
    static constexpr std::string_view kWithValue[] = {"platform",
                                                      "platformpluginpath",
                                                      "platformtheme",
                                                      "plugin",
                                                      "qmljsdebugger",
                                                      "qwindowgeometry",
                                                      "qwindowicon",
                                                      "qwindowtitle",
                                                      "session",
                                                      "style",
                                                      "stylesheet",
                                                      "display",
                                                      "geometry",
                                                      "title",
                                                      "name",
                                                      "fn",
                                                      "font",
                                                      "bg",
                                                      "background",
                                                      "fg",
                                                      "foreground",
                                                      "btn",
                                                      "button",
                                                      "visual",
                                                      "ncols",
                                                      "cmap",
                                                      "im",
                                                      "inputstyle"};
    static constexpr std::string_view kFlags[] = {"reverse", "widgetcount", "nograb",
                                                  "dograb",  "sync",        "testability"};
    for (const std::string_view option : kWithValue) {
        if (name == option) return QtOption::WithValue;
    }
    for (const std::string_view option : kFlags) {
        if (name == option) return QtOption::Flag;
    }
    return QtOption::None;
}

// An ISDOC invoice by its name: .isdoc, or .isdocx for the ZIP.
bool isIsdocName(std::string_view file) {
    std::string suffix(
        file.substr(file.rfind('.') == std::string_view::npos ? file.size() : file.rfind('.')));
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix == ".isdoc" || suffix == ".isdocx";
}

// Sets one option's value; the problem when the value is wrong.
std::optional<std::string> take(Invocation &invocation, std::string_view option,
                                const std::string &value, std::vector<std::string_view> &seen) {
    if (std::find(seen.begin(), seen.end(), option) != seen.end() ||
        ((option == kOutput || option == kOutputShort) &&
         std::find_if(seen.begin(), seen.end(), [](std::string_view s) {
             return s == kOutput || s == kOutputShort;
         }) != seen.end())) {
        return std::string(option) + " je uvedeno dvakrát";
    }
    seen.push_back(option);
    if (option == kStatement || option == kLetter) {
        if (value.empty()) return "za " + std::string(option) + " chybí soubor";
        invocation.file = value;
    } else if (option == kFormat) {
        const std::optional<StatementFormat> format = statementFormatFromName(value);
        if (!format) return "neznámý formát „" + value + "“; formáty jsou text, csv a json";
        invocation.format = *format;
    } else if (option == kOutput || option == kOutputShort) {
        if (value.empty()) return "za " + std::string(option) + " chybí soubor PDF";
        invocation.output = value;
    } else if (option == kKind) {
        if (value == "vyzva") {
            invocation.letter.kind = korvato::letter::LetterKind::Demand;
        } else if (value == "predzalobni") {
            invocation.letter.kind = korvato::letter::LetterKind::PreAction;
        } else {
            return "neznámý druh výzvy „" + value + "“; druhy jsou vyzva a predzalobni";
        }
    } else if (option == kDays) {
        int days = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), days);
        if (value.empty() || error != std::errc() || end != value.data() + value.size()) {
            return "lhůta „" + value + "“ není počet dní";
        }
        invocation.letter.daysToPay = days;
    } else if (option == kPlace) {
        invocation.letter.place = value;
    } else if (option == kSymbol) {
        invocation.letter.variableSymbol = value;
    } else if (option == kDate) {
        const std::optional<korvato::Date> date = isoDate(value);
        if (!date) return "datum „" + value + "“ není platné datum ve tvaru RRRR-MM-DD";
        invocation.letter.date = *date;
        invocation.letterDated = true;
    }
    return std::nullopt;
}

// --statement FILE... [--format text|csv|json], or --letter FILE... -o OUT.pdf [options], in any
// order, "=" or a blank before a value; further plain arguments are further files.
Invocation parseCommand(const std::vector<std::string> &arguments) {
    if (given(arguments, kStatement) && given(arguments, kLetter)) {
        return wrong("--statement a --letter nelze spojit");
    }
    Invocation invocation;
    invocation.kind =
        given(arguments, kLetter) ? Invocation::Kind::Letter : Invocation::Kind::Statement;
    const std::string_view command =
        invocation.kind == Invocation::Kind::Letter ? kLetter : kStatement;
    std::vector<std::string_view> seen;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        Option read = optionOf(argument);
        const std::string_view option = read.name;
        std::optional<std::string> &value = read.value;
        const auto known = std::find_if(kValueOptions.begin(), kValueOptions.end(),
                                        [&](const ValueOption &o) { return o.name == option; });
        if (known == kValueOptions.end()) {
            // Further files only as ISDOC invoices, which make one account together.
            if (argument.starts_with("-") || seen.empty() || !isIsdocName(argument)) {
                return wrong("neznámý argument „" + argument + "“");
            }
            files.push_back(argument);
            continue;
        }
        if (known->command != command) {
            return wrong(std::string(option) + " patří k " + std::string(known->command));
        }
        if (!value) {
            if (i + 1 == arguments.size()) {
                return wrong("za " + std::string(option) +
                             (option == kFormat   ? " chybí formát"
                              : option == kKind   ? " chybí druh výzvy"
                              : option == kDays   ? " chybí počet dní"
                              : option == kPlace  ? " chybí místo"
                              : option == kSymbol ? " chybí variabilní symbol"
                              : option == kDate   ? " chybí datum"
                                                  : " chybí soubor"));
            }
            value = arguments[++i];
        }
        if (std::optional<std::string> problem = take(invocation, option, *value, seen)) {
            return wrong(std::move(*problem));
        }
    }
    if (std::find(seen.begin(), seen.end(), command) == seen.end()) {
        return wrong(std::string(seen.empty() ? "" : seen.front()) + " patří k " +
                     std::string(command) + " SOUBOR");
    }
    if (!files.empty() && !isIsdocName(invocation.file)) {
        return wrong("více souborů najednou lze zadat jen jako faktury ISDOC (.isdoc, .isdocx)");
    }
    invocation.moreFiles = std::move(files);
    if (invocation.kind == Invocation::Kind::Letter && invocation.output.empty()) {
        return wrong("--letter potřebuje -o SOUBOR.pdf");
    }
    return invocation;
}

std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace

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
    const platform::IsdocFunctions *const isdoc = platform::isdocFunctions(unavailable);
    if (!isdoc) {
        printError(unavailable.toStdString());
        return std::nullopt;
    }
    Account account;
    account.asOf = today();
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
    if (std::any_of(account.invoices.begin(), account.invoices.end(),
                    [](const Invoice &invoice) { return invoice.rate.statutory; })) {
        std::optional<korvato::RateTable> read = rateTable();
        if (!read) return std::nullopt;
        table = std::move(*read);
    }
    StatementResult result = computeStatement(account, table);
    if (!result.ok()) {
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
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        printError("výpis nelze zapsat");
        return kExitRefused;
    }
    return kExitOk;
}

int runLetter(Invocation invocation) {
    if (!invocation.letterDated) invocation.letter.date = today();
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

Invocation parseArguments(const std::vector<std::string> &arguments) {
    const bool command = std::any_of(arguments.begin(), arguments.end(),
                                     [](const std::string &a) { return isCommandOption(a); });
    if (!command) {
        // The windows take files to open and Qt's own options; anything else that looks like an
        // option is a mistake the user hears of, rather than a window that ignores it.
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const std::string &argument = arguments[i];
            if (!argument.starts_with("-") || argument == "-") continue;
            if (argument == kOutputShort) {
                return wrong(std::string(kOutputShort) + " patří k " + std::string(kLetter) +
                             " SOUBOR");
            }
            if (argument == kAsOf || argument.starts_with(std::string(kAsOf) + "=")) {
                return wrong(std::string(kAsOf) + " patří k " + std::string(kOverview) + " SLOŽKA");
            }
            const QtOption known = qtOption(argument);
            if (known == QtOption::None) return wrong("neznámý argument „" + argument + "“");
            if (known == QtOption::WithValue && argument.find('=') == std::string::npos) ++i;
        }
        return Invocation{};
    }
    if (std::any_of(arguments.begin(), arguments.end(),
                    [](const std::string &a) { return a == kHelp || a == "-h"; })) {
        Invocation help;
        help.kind = Invocation::Kind::Help;
        return help;
    }
    if (given(arguments, kOverview)) {
        if (given(arguments, kStatement) || given(arguments, kLetter) ||
            given(arguments, kAddPayments)) {
            return wrong(std::string(kOverview) +
                         " nelze spojit s --statement, --letter ani --add-payments");
        }
        return parseOverview(arguments);
    }
    if (given(arguments, kAddPayments)) {
        if (given(arguments, kStatement) || given(arguments, kLetter)) {
            return wrong(std::string(kAddPayments) + " nelze spojit s --statement ani --letter");
        }
        return parseAddPayments(arguments);
    }
    return parseCommand(arguments);
}

std::string usageText() {
    return "Použití:\n"
           "  korvato                   spustí program\n"
           "  korvato SOUBOR.korvato    spustí program a otevře účet dlužníka\n"
           "  korvato --statement SOUBOR [--format text|csv|json]\n"
           "                            spočítá účet ze souboru a vypíše vyúčtování\n"
           "                            (bez --format jako text)\n"
           "  korvato --statement FAKTURA.isdoc [FAKTURA.isdocx...] [--format ...]\n"
           "                            spočítá faktury ISDOC jako jeden účet se zákonnou\n"
           "                            sazbou ke dnešku\n"
           "  korvato --letter SOUBOR -o VYZVA.pdf [--druh vyzva|predzalobni] [--dni 7]\n"
           "          [--misto MÍSTO] [--vs SYMBOL] [--datum RRRR-MM-DD]\n"
           "                            zapíše výzvu k úhradě s QR platbou do PDF\n"
           "  korvato --add-payments UCET.korvato VYPIS [VYPIS...] [--dry-run]\n"
           "          [--format text|json]\n"
           "                            přidá do účtu úhrady z výpisů z banky (camt.053, GPC)\n"
           "                            podle variabilního symbolu; --dry-run nic nezapíše\n"
           "  korvato --overview SLOŽKA [--ke-dni RRRR-MM-DD] [--format text|csv|json]\n"
           "                            spočítá všechny účty (*.korvato) ve složce k jednomu\n"
           "                            dni (bez --ke-dni ke dnešku) a vypíše přehled\n"
           "                            pohledávek\n"
           "  korvato --update-rates [--from REPO.txt [--from DISKONT.txt]]\n"
           "          [--complete-up-to RRRR-MM-DD]\n"
           "                            doplní sazby ČNB stažením, nebo ze souborů\n"
           "  korvato --help            vypíše tento návod\n"
           "Návratový kód: 0 vyúčtování vypsáno, výzva zapsána, úhrady přidány nebo přehled "
           "vypsán, 1 soubor nelze přečíst nebo zapsat, účet nelze spočítat (přehled přesto "
           "vypíše ostatní účty) nebo výpis k účtu nepatří, 2 chybně zadaný příkaz.\n";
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
        case Invocation::Kind::Statement:
        case Invocation::Kind::AddPayments:
        case Invocation::Kind::Overview: break;
        case Invocation::Kind::Letter: {
            keepQtQuiet();
            // The letter's page needs fonts and a paint device, which need a GUI application;
            // the offscreen platform gives them without a display.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication application(argc, argv);
            QGuiApplication::setApplicationName(QStringLiteral("Korvato"));
            return runLetter(invocation);
        }
    }
    // The rate table lies beside the help, found from the program's own folder; the user's
    // file in the data folder named after the program. Both need an application object, and a
    // core one needs no display.
    keepQtQuiet();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvato"));
    if (invocation.kind == Invocation::Kind::AddPayments) return runAddPayments(invocation);
    if (invocation.kind == Invocation::Kind::Overview) return runOverview(invocation);
    return runStatement(invocation);
}

void keepQtQuiet() {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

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
           "WAYLAND_DISPLAY); bez okna pracují příkazy --statement, --letter, --add-payments, "
           "--overview a --update-rates (korvato --help)";
}

QStringList filesToOpen(const QStringList &arguments) {
    QStringList files;
    for (const QString &argument : arguments) {
        if (!argument.startsWith(u'-')) files.append(argument);
    }
    return files;
}

}  // namespace cli
