#pragma once

#include "core/calc/numbers.h"

// Regional number formats the tests run under, written out by hand as the desktop gives them.
namespace korvato::testformats {

inline NumberFormat czech() { return czechNumberFormat(); }

inline NumberFormat usEnglish() {
    NumberFormat f;
    f.decimalSeparator = ".";
    f.groupSeparator = ",";
    return f;
}

inline NumberFormat german() {
    NumberFormat f;
    f.decimalSeparator = ",";
    f.groupSeparator = ".";
    return f;
}

inline NumberFormat swissGerman() {
    NumberFormat f;
    f.decimalSeparator = ".";
    f.groupSeparator = "\u2019";
    return f;
}

inline NumberFormat french() {
    NumberFormat f;
    f.decimalSeparator = ",";
    f.groupSeparator = "\u202f";
    return f;
}

inline NumberFormat indian() {
    NumberFormat f = usEnglish();
    f.groupSizes = {3, 2};
    return f;
}

inline NumberFormat polish() {  // no grouping of four-digit numbers
    NumberFormat f = czech();
    f.minimumGroupingDigits = 2;
    return f;
}

inline NumberFormat accounting() {  // parentheses, no leading zero, three decimals
    NumberFormat f = usEnglish();
    f.decimals = 3;
    f.leadingZero = false;
    f.negativePattern = NegativePattern::Parentheses;
    return f;
}

inline NumberFormat trailingMinus() {
    NumberFormat f = czech();
    f.negativePattern = NegativePattern::TrailingSpace;
    f.groupSeparator = " ";
    return f;
}

inline NumberFormat noGrouping() {
    NumberFormat f = usEnglish();
    f.groupSizes = {};
    return f;
}

}  // namespace korvato::testformats
