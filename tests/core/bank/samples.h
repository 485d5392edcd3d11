#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/bank/statement.h"

// What the tests of the bank statements' readers share: the samples' bytes and their days.
namespace korvato::bank::test {

constexpr Date date(int y, unsigned m, unsigned d) {
    return Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// A sample of tests/data/bank/ as it stands on disk.
inline std::string fileBytes(const std::string &name) {
    std::ifstream file(KORVATO_SOURCE_DIR "/tests/data/bank/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    EXPECT_FALSE(bytes.str().empty()) << name;
    return bytes.str();
}

}  // namespace korvato::bank::test
