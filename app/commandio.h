#pragma once

#include <QString>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "app/commandline.h"
#include "core/law/statutoryrate.h"

// What the commands of the command line share to read their files and to answer.
namespace cli {

void print(std::FILE *stream, const std::string &text);
// "korvato: text" on stderr.
void printError(const std::string &text);

struct FileBytes {
    std::optional<std::string> bytes;
    std::string problem;  // when there are none, in Czech
};

// The file's bytes, one byte more than `limit` at most, so that a reader can say the file is
// too big.
FileBytes readBytes(const QString &path, std::size_t limit);

// Today, by the program's clock.
korvato::Date today();

// The shipped statutory rate table with the user's additions, read the way the main window
// reads them; nullopt when the program's own table cannot be read, which has been reported.
// A user's file that cannot be used is reported and left out, as the main window does.
std::optional<korvato::RateTable> rateTable();

}  // namespace cli
