#pragma once

#include <optional>
#include <string_view>

#include "core/account/account.h"
#include "core/account/accountfile.h"

// The quick reading of an account file, for files as this program writes them: simdjson's parser
// finds the JSON's structure with the processor's vector instructions, several times as fast as
// the reader that says where an error stands. It takes a file only where that reader would take
// it to the same account, and gives up on everything else (an error of any kind, a key this
// program does not know, an amount written as a JSON number, a byte-order mark…): readAccountFile
// then reads the file again the full way, which keeps unknown keys and explains every error.
// It is a library of its own (korvato_accountquick, with simdjson), which the program loads when
// it first reads a file (platform/accountreading.h), so that a start maps none of it.
namespace korvato::account {

// `roomAfter`: the bytes after `bytes` that may be read (kAccountFileReadingRoom lets the file be
// read where it stands; less, and it is copied first).
std::optional<Account> readAccountFileQuickly(std::string_view bytes, std::size_t roomAfter = 0);

}  // namespace korvato::account
