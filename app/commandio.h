#pragma once

#include <QString>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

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

}  // namespace cli
