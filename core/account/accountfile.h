#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/account/account.h"

// The account file ("*.korvato"): an account as UTF-8 JSON. Amounts and rates are written as
// strings with a decimal point ("12100.00", "0.05") so that no program on the way turns them
// into binary fractions; plain JSON numbers are read too, from their text, exactly.
namespace korvato::account {

inline constexpr std::string_view kAccountFileFormat = "korvato-ucet";
inline constexpr int kAccountFileVersion = 1;
inline constexpr std::string_view kAccountFileSuffix = ".korvato";

// Limits that keep a damaged or hostile file from costing time or memory. An account of a
// hundred thousand invoices with their payments takes some 25 MiB.
inline constexpr std::size_t kMaxAccountFileBytes = 64 * 1024 * 1024;
// Objects and arrays inside one another, unknown keys' values included: the known shape needs 4.
inline constexpr int kMaxAccountFileDepth = 64;

struct AccountFileError {
    int line = 0;        // counted from 1; 0 when the error concerns the file as a whole
    int column = 0;      // counted from 1, in characters
    std::string field;   // where in the account: "faktury[2].castka"; empty when none
    std::string reason;  // Czech
};

struct AccountFileResult {
    std::optional<Account> account;
    std::optional<AccountFileError> error;  // set exactly when account is not

    bool ok() const { return account.has_value(); }
};

// Room after a file's bytes that the quick reading may read into (its values do not matter): a
// caller that reads the file into a buffer with this much more lets the quick reading read the
// bytes where they stand, without a copy of its own.
inline constexpr std::size_t kAccountFileReadingRoom = 64;

// Reads an account from the bytes of a file. Any bytes give either a whole account or the first
// error, with its line and column and a Czech reason. A file is first offered to the quick
// reading, where the program has set one; `roomAfter` says how many bytes after `bytes` it may
// read.
AccountFileResult readAccountFile(std::string_view bytes, std::size_t roomAfter = 0);

// The full reading alone, which takes every file and places every error.
AccountFileResult readAccountFileFully(std::string_view bytes);

// A quicker reading of files as this program writes them (core/accountfilequick.h, which the
// program loads as a library of its own): it gives the account, or nothing for a file it leaves
// to the full reading. Set once before files are read; none by default.
using QuickAccountFileReading = std::optional<Account> (*)(std::string_view bytes,
                                                           std::size_t roomAfter);
void setQuickAccountFileReading(QuickAccountFileReading reading);

// The file of an account: UTF-8 JSON, two blanks of indent, keys in a fixed order with the
// unknown ones after the known ones in the order they were read, a line end at the end. The same
// account always gives the same bytes.
std::string writeAccountFile(const Account &account);

// One line for the user: "řádek 3, sloupec 17: faktury[0].castka: …".
std::string accountFileErrorText(const AccountFileError &error);

// Exact decimal texts of the file and of the machine-readable outputs.
std::string moneyText(Money amount);         // "1234.56", "-0.05"
std::string rateValueText(RateMicros rate);  // "0.05", "8", "12.125"
std::string isoDateText(Date date);          // "2024-03-31"

}  // namespace korvato::account
