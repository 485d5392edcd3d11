#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/account/account.h"
#include "core/bank/statement.h"

// What the tests of the bank statements share: the samples' bytes and their days, and the
// invoices and credits the pairing is tried with.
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

// An invoice of 1 000,00 Kč due on 31.1.2024.
inline account::Invoice invoice(std::string number, std::string symbol = {}) {
    account::Invoice made;
    made.number = std::move(number);
    made.dueDate = date(2024, 1, 31);
    made.amount = 100'000;
    made.variableSymbol = std::move(symbol);
    return made;
}

// A booked credit in CZK on 5.3.2024.
inline Entry credit(Money amount, std::string symbol, std::string message = {},
                    std::string reference = {}) {
    Entry entry;
    entry.bookingDate = date(2024, 3, 5);
    entry.amount = amount;
    entry.amountText = std::to_string(amount);
    entry.currency = "CZK";
    entry.variableSymbol = std::move(symbol);
    entry.message = std::move(message);
    entry.reference = std::move(reference);
    return entry;
}

}  // namespace korvato::bank::test
