#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/arguments.h"

// Whatever a user, a script or a desktop's launcher puts on the command line: the bytes split at
// NUL into at most 16 arguments. The reader answers with a command, the windows, the usage or
// what is wrong, never with a crash, and never with a command that lacks what it needs to run.
namespace {

using cli::Invocation;
using Kind = Invocation::Kind;

constexpr std::size_t kMaxArguments = 16;

// No bytes are no arguments; a NUL starts the next argument, and past the last one it stays in.
std::vector<std::string> argumentsOf(const uint8_t *data, size_t size) {
    std::vector<std::string> arguments;
    if (size > 0) arguments.emplace_back();
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && arguments.size() < kMaxArguments) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[i]);
        }
    }
    return arguments;
}

// A file the command is to use: a name the user gave, whole, as an argument or after "=".
bool givenFile(const std::vector<std::string> &arguments, const std::string &name) {
    if (name.empty()) return false;
    return std::any_of(arguments.begin(), arguments.end(), [&](std::string_view argument) {
        const std::size_t equals = argument.find('=');
        return argument == name ||
               (equals != std::string_view::npos && argument.substr(equals + 1) == name);
    });
}

bool allGiven(const std::vector<std::string> &arguments, const std::vector<std::string> &names) {
    return std::all_of(names.begin(), names.end(),
                       [&](const std::string &name) { return givenFile(arguments, name); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::vector<std::string> arguments = argumentsOf(data, size);
    const Invocation invocation = cli::parseArguments(arguments);
    if ((invocation.kind == Kind::Wrong) == invocation.problem.empty()) std::abort();
    // --help anywhere, even where a value belongs, asks for the usage.
    const bool help = std::any_of(arguments.begin(), arguments.end(),
                                  [](const std::string &a) { return a == "--help" || a == "-h"; });
    if (help != (invocation.kind == Kind::Help)) std::abort();
    switch (invocation.kind) {
        case Kind::Windows:
        case Kind::Help:
        case Kind::Wrong:
            if (!invocation.file.empty() || !invocation.moreFiles.empty()) std::abort();
            break;
        case Kind::Letter:
            if (!givenFile(arguments, invocation.output)) std::abort();
            if (invocation.letterDated && !invocation.letter.date.ok()) std::abort();
            [[fallthrough]];
        case Kind::Statement:
            // Further files only as ISDOC invoices, which make one account together.
            if (!givenFile(arguments, invocation.file) ||
                !allGiven(arguments, invocation.moreFiles))
                std::abort();
            if (!invocation.moreFiles.empty() &&
                (!cli::isIsdocName(invocation.file) ||
                 !std::all_of(invocation.moreFiles.begin(), invocation.moreFiles.end(),
                              [](const std::string &f) { return cli::isIsdocName(f); }))) {
                std::abort();
            }
            break;
        case Kind::AddPayments:
            if (!givenFile(arguments, invocation.file) || invocation.moreFiles.empty() ||
                !allGiven(arguments, invocation.moreFiles)) {
                std::abort();
            }
            break;
        case Kind::Overview:
            if (!givenFile(arguments, invocation.file)) std::abort();
            if (invocation.asOf && !invocation.asOf->ok()) std::abort();
            break;
        case Kind::Letters:
            // The folders given, and a least amount the letters can hold.
            if (!givenFile(arguments, invocation.file) || !givenFile(arguments, invocation.output))
                std::abort();
            if (invocation.asOf && !invocation.asOf->ok()) std::abort();
            if (invocation.letterDated && !invocation.letter.date.ok()) std::abort();
            if (invocation.minimum &&
                (*invocation.minimum < 0 || *invocation.minimum > korvato::account::kMaxAmount))
                std::abort();
            break;
        default: std::abort();
    }
    if (cli::usageText().empty()) std::abort();
    return 0;
}
