#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/law/statutoryrate.h"

// The statutory rate table the program ships, as the tests of the rooms that compute with it read
// it from the source tree.
namespace korvato::testrates {

inline std::string shippedFileBytes() {
    std::ifstream file(KORVATO_SOURCE_DIR "/resources/help/zakonna-sazba.txt", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The table; an empty one, with the test failed, when it cannot be read.
inline RateTable shippedTable() {
    const RateTableResult result = readRateTable(shippedFileBytes(), RateFileKind::Shipped);
    if (!result.ok()) {
        ADD_FAILURE() << "line " << result.error->line << ": " << result.error->what;
        return {};
    }
    return *result.table;
}

}  // namespace korvato::testrates
