#include "app/arguments.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <span>

#include "core/account/accountfilevalues.h"

namespace cli {

namespace {

// A command given wrongly: what is wrong, in Czech; the usage is printed after it.
Invocation wrong(std::string problem) {
    Invocation invocation;
    invocation.kind = Invocation::Kind::Wrong;
    invocation.problem = std::move(problem);
    return invocation;
}

// An argument as the commands read it: "--name=value" is the option and its value; anything
// else is itself, its value (if it takes one) the next argument.
struct Option {
    std::string_view name;
    std::optional<std::string> value;
};

Option optionOf(const std::string &argument) {
    const std::size_t equals = argument.find('=');
    if (!argument.starts_with("--") || equals == std::string::npos) return {argument, {}};
    return {std::string_view(argument).substr(0, equals), argument.substr(equals + 1)};
}

// A day as the commands take it, RRRR-MM-DD, as account files write it: nullopt for any other
// text and for a day its month does not have.
std::optional<korvato::Date> isoDate(std::string_view text) {
    return korvato::account::filevalues::readIsoDate(text);
}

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

constexpr std::string_view kAddPayments = "--add-payments";
constexpr std::string_view kDryRun = "--dry-run";
constexpr std::string_view kOverview = "--overview";
constexpr std::string_view kAsOf = "--ke-dni";
constexpr std::string_view kLetters = "--letters";
constexpr std::string_view kMinimum = "--od";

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
           argument.starts_with(std::string(kOverview) + "=") || argument == kLetters ||
           argument.starts_with(std::string(kLetters) + "=");
}

// What the option's value is, for the sentence that says it is missing: "za --dni chybí počet
// dní". The output of --letters is a folder.
std::string_view valueName(std::string_view option, std::string_view command = {}) {
    if ((option == kOutput || option == kOutputShort) && command == kLetters) {
        return "cílová složka";
    }
    if (option == kFormat) return "formát";
    if (option == kKind) return "druh výzvy";
    if (option == kDays) return "počet dní";
    if (option == kPlace) return "místo";
    if (option == kSymbol) return "variabilní symbol";
    if (option == kDate) return "datum";
    if (option == kAsOf) return "den";
    if (option == kMinimum) return "částka";
    if (option == kOverview || option == kLetters) return "složka";
    return "soubor";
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
                return wrong("za " + std::string(option) + " chybí " +
                             std::string(valueName(option)));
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

// --add-payments UCET.korvato VYPIS [VYPIS...] [--dry-run] [--format text|json]; a Wrong
// invocation for anything the command does not take.
Invocation parseAddPayments(const std::vector<std::string> &arguments) {
    Invocation invocation;
    invocation.kind = Invocation::Kind::AddPayments;
    bool commandSeen = false;
    bool formatSeen = false;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (argument == kAddPayments || argument.starts_with(std::string(kAddPayments) + "=")) {
            if (commandSeen) return wrong(std::string(kAddPayments) + " je uvedeno dvakrát");
            commandSeen = true;
            if (argument != kAddPayments) files.push_back(argument.substr(argument.find('=') + 1));
        } else if (argument == kDryRun) {
            if (invocation.dryRun) return wrong(std::string(kDryRun) + " je uvedeno dvakrát");
            invocation.dryRun = true;
        } else if (argument == kFormat || argument.starts_with(std::string(kFormat) + "=")) {
            if (formatSeen) return wrong(std::string(kFormat) + " je uvedeno dvakrát");
            formatSeen = true;
            std::string value;
            if (argument == kFormat) {
                if (i + 1 == arguments.size()) return wrong("za --format chybí formát");
                value = arguments[++i];
            } else {
                value = argument.substr(kFormat.size() + 1);
            }
            if (value == "text") {
                invocation.format = korvato::account::StatementFormat::Text;
            } else if (value == "json") {
                invocation.format = korvato::account::StatementFormat::Json;
            } else {
                return wrong("neznámý formát „" + value + "“; --add-payments zná text a json");
            }
        } else if (argument.starts_with("-") && argument != "-") {
            return wrong("neznámý argument „" + argument + "“");
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() < 2 || files.front().empty()) {
        return wrong(std::string(kAddPayments) + " potřebuje soubor účtu a aspoň jeden výpis");
    }
    // An empty argument, such as a script's unset variable gives, names no statement.
    if (std::find(files.begin() + 1, files.end(), "") != files.end()) {
        return wrong("prázdný argument místo souboru výpisu");
    }
    invocation.file = files.front();
    invocation.moreFiles.assign(files.begin() + 1, files.end());
    return invocation;
}

// The day every account of a folder is computed to; the problem when the value is none.
std::optional<std::string> takeAsOf(Invocation &invocation, const std::string &value) {
    invocation.asOf = isoDate(value);
    if (invocation.asOf) return std::nullopt;
    return "den „" + value + "“ není platné datum ve tvaru RRRR-MM-DD";
}

// The least amount owed, in Kč as people write it on a command line: "5000", "5000.50" or
// "5000,50"; nothing before the figure and no blanks, which a shell would take apart.
std::optional<std::string> takeMinimum(Invocation &invocation, const std::string &value) {
    std::string text = value;
    if (const std::size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
    const korvato::account::filevalues::Decimal read =
        korvato::account::filevalues::readDecimal(text, 2, false);
    using korvato::account::filevalues::DecimalProblem;
    if (read.problem == DecimalProblem::None && read.scaled <= korvato::account::kMaxAmount) {
        invocation.minimum = read.scaled;
        return std::nullopt;
    }
    const std::string why =
        read.problem == DecimalProblem::Negative          ? "nesmí být záporná"
        : read.problem == DecimalProblem::TooManyDecimals ? "smí mít nejvýše dvě desetinná místa"
        : read.problem == DecimalProblem::Syntax ? "není číslo; pište například 5000 nebo 5000,50"
                                                 : "smí být nejvýše 999999999999,99";
    return "částka „" + value + "“ za " + std::string(kMinimum) + " " + why;
}

// Reads arguments[i] as one of the `command`'s options and its value: after "=", or the next
// argument, which `i` then passes. The problem when the argument is none of them, or its value
// is missing, or empty where it names a folder or a file.
std::optional<std::string> readOption(const std::vector<std::string> &arguments, std::size_t &i,
                                      std::string_view command,
                                      std::span<const std::string_view> options, Option &read) {
    read = optionOf(arguments[i]);
    if (std::find(options.begin(), options.end(), read.name) == options.end()) {
        return "neznámý argument „" + arguments[i] + "“";
    }
    const std::string missing =
        "za " + std::string(read.name) + " chybí " + std::string(valueName(read.name, command));
    if (!read.value) {
        if (i + 1 == arguments.size()) return missing;
        read.value = arguments[++i];
    }
    const bool names = read.name == command || read.name == kOutput || read.name == kOutputShort;
    if (names && read.value->empty()) return missing;
    return std::nullopt;
}

// --overview SLOZKA [--ke-dni RRRR-MM-DD] [--format text|csv|json]; a Wrong invocation for
// anything the command does not take.
Invocation parseOverview(const std::vector<std::string> &arguments) {
    static constexpr std::string_view kTaken[] = {kOverview, kAsOf, kFormat};
    Invocation invocation;
    invocation.kind = Invocation::Kind::Overview;
    std::vector<std::string_view> seen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        Option read;
        if (std::optional<std::string> problem =
                readOption(arguments, i, kOverview, kTaken, read)) {
            return wrong(std::move(*problem));
        }
        const std::string_view option = read.name;
        const std::optional<std::string> &value = read.value;
        if (std::find(seen.begin(), seen.end(), option) != seen.end()) {
            return wrong(std::string(option) + " je uvedeno dvakrát");
        }
        seen.push_back(option);
        if (option == kOverview) {
            invocation.file = *value;
        } else if (option == kAsOf) {
            if (std::optional<std::string> problem = takeAsOf(invocation, *value)) {
                return wrong(std::move(*problem));
            }
        } else {
            const std::optional<korvato::account::StatementFormat> format =
                korvato::account::statementFormatFromName(*value);
            if (!format)
                return wrong("neznámý formát „" + *value + "“; formáty jsou text, csv a json");
            invocation.format = *format;
        }
    }
    return invocation;
}

// --letters SLOZKA -o CILOVA_SLOZKA [--druh vyzva|predzalobni] [--dni N] [--ke-dni RRRR-MM-DD]
// [--od CASTKA] [--misto MISTO] [--datum RRRR-MM-DD]: the options of --letter that fit many
// letters, those of --overview that choose the accounts; a Wrong invocation for anything else.
Invocation parseLetters(const std::vector<std::string> &arguments) {
    static constexpr std::string_view kTaken[] = {kLetters, kOutput, kOutputShort, kKind,   kDays,
                                                  kPlace,   kDate,   kAsOf,        kMinimum};
    Invocation invocation;
    invocation.kind = Invocation::Kind::Letters;
    std::vector<std::string_view> seen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        Option read;
        std::optional<std::string> problem = readOption(arguments, i, kLetters, kTaken, read);
        if (problem) return wrong(std::move(*problem));
        const std::string_view option = read.name;
        const std::string &value = *read.value;
        if (option == kLetters || option == kAsOf || option == kMinimum) {
            if (std::find(seen.begin(), seen.end(), option) != seen.end()) {
                return wrong(std::string(option) + " je uvedeno dvakrát");
            }
            seen.push_back(option);
            if (option == kLetters) {
                invocation.file = value;
            } else {
                problem =
                    option == kAsOf ? takeAsOf(invocation, value) : takeMinimum(invocation, value);
            }
        } else {
            // The options of --letter, read as it reads them.
            problem = take(invocation, option, value, seen);
        }
        if (problem) return wrong(std::move(*problem));
    }
    // "--misto --letters" names a place, not the command's folder.
    if (invocation.file.empty()) return wrong(std::string(kLetters) + " potřebuje SLOŽKA");
    if (invocation.output.empty()) {
        return wrong(std::string(kLetters) + " potřebuje -o CÍLOVÁ_SLOŽKA");
    }
    return invocation;
}

}  // namespace

bool isIsdocName(std::string_view file) {
    std::string suffix(
        file.substr(file.rfind('.') == std::string_view::npos ? file.size() : file.rfind('.')));
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix == ".isdoc" || suffix == ".isdocx";
}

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
                return wrong(std::string(kAsOf) + " patří k " + std::string(kOverview) +
                             " SLOŽKA nebo " + std::string(kLetters) + " SLOŽKA");
            }
            if (argument == kMinimum || argument.starts_with(std::string(kMinimum) + "=")) {
                return wrong(std::string(kMinimum) + " patří k " + std::string(kLetters) +
                             " SLOŽKA");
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
    if (given(arguments, kLetters)) {
        if (given(arguments, kStatement) || given(arguments, kLetter) ||
            given(arguments, kAddPayments) || given(arguments, kOverview)) {
            return wrong(std::string(kLetters) +
                         " nelze spojit s --statement, --letter, --add-payments ani --overview");
        }
        return parseLetters(arguments);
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
           "  korvato --letters SLOŽKA -o CÍLOVÁ_SLOŽKA [--druh vyzva|predzalobni] [--dni 7]\n"
           "          [--ke-dni RRRR-MM-DD] [--od ČÁSTKA] [--misto MÍSTO] [--datum RRRR-MM-DD]\n"
           "                            zapíše do cílové složky výzvu k úhradě (PDF) každému\n"
           "                            dlužníkovi ze složky, který dluží (s --od aspoň\n"
           "                            ČÁSTKA Kč); existující soubory nepřepíše\n"
           "  korvato --update-rates [--from REPO.txt [--from DISKONT.txt]]\n"
           "          [--complete-up-to RRRR-MM-DD]\n"
           "                            doplní sazby ČNB stažením, nebo ze souborů\n"
           "  korvato --help            vypíše tento návod\n"
           "Návratový kód: 0 vyúčtování vypsáno, výzva zapsána, úhrady přidány nebo přehled "
           "vypsán, 1 soubor nelze přečíst nebo zapsat, účet nelze spočítat (přehled a výzvy "
           "přesto zpracují ostatní účty) nebo výpis k účtu nepatří, 2 chybně zadaný příkaz.\n";
}

}  // namespace cli
