#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/account/account.h"

// A computed account written out for people and for other programs: a readable Czech statement,
// a table for Czech spreadsheets, and JSON. Every figure is the statement's own, in haléře,
// written exactly; nothing is computed here but sums already in the statement.
namespace korvato::account {

enum class StatementFormat { Text, Csv, Json };

// "text", "csv", "json"; nullopt for anything else.
std::optional<StatementFormat> statementFormatFromName(std::string_view name);

// The statement of `account` in `format`. The statement must be the one computed from the
// account: its invoices and payments in the account's order.
//  - Text: Czech, dates "31. 3. 2024", amounts "12 100,00 Kč".
//  - Csv: UTF-8 with a byte-order mark, ';' between fields, CR LF line ends, a decimal comma
//    and no grouping, dates "31.3.2024": what a Czech spreadsheet opens as numbers and dates.
//    Several tables one after another, each under its own heading row, an empty line between.
//  - Json: amounts as strings "1234.56", dates "2024-03-31", keys in Czech without diacritics.
std::string formatStatement(const Account &account, const Statement &statement,
                            StatementFormat format);

// Why the account cannot be computed, for the user: one or a few Czech sentences naming the
// invoice where one is the cause.
std::string refusalText(const Account &account, const Refusal &refusal);

// Czech figures: "12 100,00" (grouped by blanks) or "12100,00"; a rate "12,75", "0,05", "8".
std::string czechMoneyText(Money amount, bool grouped);
std::string czechRateText(RateMicros rate);
std::string kcText(Money amount);  // "12 100,00 Kč"

// The statements' ways of writing, which other tables the program prints share: a CSV row (';'
// between fields, a field quoted where it holds ';', '"' or a line end, CR LF at the end), a
// date as a Czech spreadsheet reads it ("31.3.2024"), and the byte-order mark a CSV text starts
// with.
inline constexpr std::string_view kCsvByteOrderMark = "\xEF\xBB\xBF";
std::string csvRow(const std::vector<std::string> &fields);
std::string csvDateText(Date date);

// A text's width on a terminal, one column per character, and the text padded with blanks to a
// width on the left (for figures) or on the right.
std::size_t textWidth(std::string_view text);
std::string padLeft(const std::string &text, std::size_t width);
std::string padRight(const std::string &text, std::size_t width);

}  // namespace korvato::account
