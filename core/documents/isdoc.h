#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/account/account.h"

// Invoices read from ISDOC, the Czech e-invoice format that accounting programs export: an
// XML file (.isdoc) or a ZIP holding one with its PDF and manifest (.isdocx). Versions 6.0.x
// (namespace http://isdoc.cz/namespace/2013) and 5.x (http://isdoc.cz/namespace/invoice) are
// read alike, as the fields the account needs stand in the same places in both.
//
// A file gives either one invoice or one error naming the file, the line where it can tell,
// and a Czech reason; nothing from a refused file is used. The XML is parsed with no network,
// no DTD and no entity of its own, within libxml2's default limits, so that a file can neither
// reach out nor grow in memory beyond its size.
namespace korvato::isdoc {

struct Invoice {
    std::string number;  // ID
    Date dueDate;
    account::Money amount = 0;   // PayableAmount, exact to haléře, more than 0
    std::string variableSymbol;  // empty when the file has none
    account::Party supplier;     // bankAccount: its IBAN where the file gives a valid account
    account::Party customer;
};

struct Error {
    std::string file;  // the name the file was opened by
    int line = 0;      // counted from 1 in the XML; 0 when no line tells
    int column = 0;    // for malformed XML; 0 otherwise
    std::string what;  // Czech
};

struct Result {
    std::optional<Invoice> invoice;
    std::optional<Error> error;  // set exactly when invoice is not

    bool ok() const { return invoice.has_value(); }
};

// Larger files are refused before they are parsed; an invoice of a thousand lines is far
// smaller.
inline constexpr std::size_t kMaxXmlBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxZipBytes = 64 * 1024 * 1024;
// A ZIP with more entries than this is not an .isdocx.
inline constexpr std::size_t kMaxZipEntries = 1000;

// Reads the bytes of an .isdoc file, with or without a BOM.
Result readIsdoc(std::string_view bytes, std::string_view fileName);

// Reads the bytes of an .isdocx file: the one .isdoc file in it.
Result readIsdocx(std::string_view bytes, std::string_view fileName);

// Either of the two, chosen by the bytes: a ZIP begins with "PK\3\4".
Result readInvoiceFile(std::string_view bytes, std::string_view fileName);

// The error as one line for a message: "faktura.isdoc, řádek 12, sloupec 5: reason".
std::string describe(const Error &error);

// Why the invoice cannot join the account: its supplier is not the account's creditor or its
// customer not the debtor, compared by IČO; none when they agree. A party of the account with
// no IČO yet compares with anything.
std::optional<std::string> partiesDiffer(const Invoice &invoice, const account::Account &account);

// The account's invoice row for it: the statutory rate, as an imported invoice names none.
account::Invoice toAccountInvoice(const Invoice &invoice);

// Gives the account the invoice's supplier as creditor and customer as debtor where it has
// none yet (neither a name nor an IČO).
void adoptParties(account::Account &account, const Invoice &invoice);

}  // namespace korvato::isdoc
