#pragma once

// What the program and its account-reading library share. The quick reading of account files
// (core/account/accountfilequick.h, with simdjson) lives in libkorvato_accountreading.so, built
// from platform/accountreading/: platform/accountreading.cpp loads it when a file is first read, so
// that a start maps none of it. As with the printing library, both sides are built together, the
// interface is plain C++, and a library whose interface id is not the program's own is refused.

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/account/account.h"

namespace platform {

struct AccountReadingEntry {
    const char *interfaceId;
    std::optional<korvato::account::Account> (*read)(std::string_view bytes, std::size_t roomAfter);
};

inline constexpr char kAccountReadingEntrySymbol[] = "korvato_account_reading_entry";
inline constexpr char kAccountReadingLibraryFileName[] = "libkorvato_accountreading.so";

}  // namespace platform
