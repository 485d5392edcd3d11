#pragma once

#include <string_view>

#include "core/bank/statement.h"

// The Czech GPC/ABO statement: fixed-width records in windows-1250, one a line. A 074 record
// opens a statement of one account, each 075 after it is one item, 078 and 079 carry the
// payer's message of the item before them; other records are skipped.
//
// Banks fill some fields their own way, so the bank code of the creditor's bank chooses the
// rules: which posting codes mean a storno, which date is the booking date, whether positions
// 118–122 hold a currency, and whether account numbers may stand in the banks' internal order.
// An unknown or empty bank code reads the file by the rules most banks follow and says so in
// the file's notes.
namespace korvato::bank {

// Reads the bytes of a GPC file; readStatement() calls it for content that starts with a 074.
ReadResult readGpc(std::string_view bytes, std::string_view bankCode);

}  // namespace korvato::bank
