#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/account/account.h"

// A bank statement as the creditor's bank gives it, read from either of the two formats Czech
// banks export: ISO 20022 camt.053 (XML) or the Czech GPC/ABO fixed-width text. The readers give
// every entry as it stands on the statement, credits and debits, booked or not; which of them
// become payments of an account is the pairing's decision (core/bank/pairing.h), not theirs.
namespace korvato::bank {

using account::Money;

enum class Format { Camt053, Gpc };

enum class Direction { Credit, Debit };

enum class EntryStatus {
    Booked,   // camt.053 BOOK; every GPC item
    Pending,  // camt.053 PDNG
    Info,     // camt.053 INFO, or any other status code
};

// One payment on the statement. In camt.053 an entry with several transactions gives one Entry
// per transaction, each with its own amount, symbols and message.
struct Entry {
    Date bookingDate;  // the calendar day written, a DtTm taken as written, never converted
    // Whole haléře, more than or equal to 0. Empty when the amount is not a whole number of
    // hundredths or exceeds account::kMaxAmount; amountText then still says what was written.
    std::optional<Money> amount;
    std::string amountText;  // as written: "1234.50"
    std::string currency;    // ISO 4217 letters, "CZK"; GPC's numeric 203 is given as "CZK"
    Direction direction = Direction::Credit;
    // camt.053 RvslInd true; GPC's storno codes. The direction is then the net effect: a credit
    // taken back is a Debit with reversal set.
    bool reversal = false;
    EntryStatus status = EntryStatus::Booked;
    std::string variableSymbol;  // digits as written, leading zeros kept; empty when none
    std::string constantSymbol;
    std::string specificSymbol;
    std::string message;              // the payer's message, parts joined by a blank
    std::string counterpartyAccount;  // "[prefix-]number/bank" or an IBAN; empty when none
    std::string counterpartyName;
    std::string reference;  // the bank's own reference of the entry; empty when none is given
    std::size_t line = 0;   // where the entry starts in the file, counted from 1
};

struct Statement {
    // The account the statement is of: an IBAN, "[prefix-]number/bankcode", or for GPC, whose
    // records hold no bank code, "[prefix-]number" with the bank code the caller named.
    std::string account;
    std::vector<Entry> entries;
};

struct StatementFile {
    Format format = Format::Camt053;
    std::string version;  // camt.053: "001.02" … "001.08"; GPC: empty
    std::vector<Statement> statements;
    // Said to the user beside the entries: for GPC from a bank whose rules are not known, that
    // the rules of most banks were used. Czech.
    std::vector<std::string> notes;
};

struct Error {
    std::size_t line = 0;  // counted from 1; 0 when no line tells
    std::string what;      // Czech
};

struct ReadResult {
    std::optional<StatementFile> file;
    std::optional<Error> error;  // set exactly when file is not

    bool ok() const { return file.has_value(); }
};

// Larger files are refused before they are read. A statement of 100 000 entries in camt.053 is
// some 150 MB at most.
inline constexpr std::size_t kMaxStatementBytes = 256 * 1024 * 1024;

// Reads a bank statement, its format told by its content alone (an XML document whose root is a
// camt.053 Document, or lines of GPC records), never by the file's name. `bankCode` is the four
// digits of the creditor's bank ("0800"), or empty when unknown: GPC's rules differ by bank.
ReadResult readStatement(std::string_view bytes, std::string_view bankCode);

// The error as one line for a message: "řádek 12: reason", or the reason alone.
std::string describe(const Error &error);

}  // namespace korvato::bank
