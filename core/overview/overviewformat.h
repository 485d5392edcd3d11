#pragma once

#include <string>

#include "core/account/statementformat.h"
#include "core/overview/overview.h"

// The receivables overview written out, in the statement's three formats and by its rules:
//  - Text: Czech, a table of the files with a totals row, then the aging; dates "31. 3. 2024",
//    amounts "12 100,00".
//  - Csv: UTF-8 with a byte-order mark, ';', CR LF, a decimal comma, dates "31.3.2024"; the
//    table of the files under its heading row with a reason column, the totals row, then the
//    aging as a table of its own.
//  - Json: {"ke_dni", "ucty": [...], "celkem": {...}, "vekova_struktura": {...}}, amounts as
//    strings "1234.56", dates "2024-03-31"; an account that gives no figures is
//    {"soubor", "chyba"}.
namespace korvato::overview {

std::string formatOverview(const Overview &overview, account::StatementFormat format);

}  // namespace korvato::overview
