/*
 * Two pure helpers turn one fuzzer input into several texts and a NumberFormat, so the same bytes
 * always reproduce the same texts and format.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/calc/numbers.h"

// Splits fuzzer bytes into texts at NUL bytes, and picks regional formats from a byte, so one
// input drives several texts and every supported format.
namespace fuzz {

inline std::vector<std::string> splitTexts(const uint8_t *data, size_t size, size_t count) {
    std::vector<std::string> texts(count);
    size_t field = 0;
    for (size_t i = 0; i < size; ++i) {
        // Only the first count − 1 NUL bytes split. Later NULs stay in the last text: count 3 on
        // "a\0b\0c\0d" gives "a", "b" and "c\0d". Empty input gives count empty texts.
        if (data[i] == 0 && field + 1 < count) {
            ++field;
        } else {
            texts[field] += static_cast<char>(data[i]);
        }
    }
    return texts;
}

inline korvato::NumberFormat formatFor(uint8_t choice) {
    korvato::NumberFormat f;
    switch (choice % 8) {
        case 1:
            f.decimalSeparator = ".";
            f.groupSeparator = ",";
            break;
        case 2: f.groupSeparator = "."; break;
        case 3:
            f.decimalSeparator = ".";
            f.groupSeparator = "\u2019";
            break;
        case 4: f.groupSeparator = "\u202f"; break;
        case 5:
            f.decimalSeparator = ".";
            f.groupSeparator = ",";
            f.groupSizes = {3, 2};
            break;
        case 6:
            f.negativePattern = korvato::NegativePattern::Parentheses;
            f.leadingZero = false;
            break;
        case 7:
            f.negativePattern = korvato::NegativePattern::TrailingSpace;
            f.minimumGroupingDigits = 2;
            break;
        default: break;
    }
    // The bits above the low three pick 0–4 decimals: choice 13 takes case 5, and 13 / 8 = 1 gives
    // one decimal.
    f.decimals = (choice / 8) % 5;
    return f;
}

}  // namespace fuzz
