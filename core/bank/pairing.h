#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/account/account.h"
#include "core/bank/statement.h"

// Which entries of the creditor's bank statements become payments of a debtor's account, and
// on which invoice. A pure function of the statements and the account: nothing is written here.
//
// The payment's day is the entry's booking date: a bank transfer pays the debt when the amount
// is credited to the account of the creditor's bank (§ 1957 odst. 1 o. z.), and the booking day
// on the creditor's statement is the closest day the statement shows.
namespace korvato::bank {

enum class Verdict {
    Added,             // becomes a payment
    NotACredit,        // a debit
    Reversal,          // a reversal or storno
    ReversalOfAdded,   // a reversal that takes back a payment the account holds from a statement
    NotBooked,         // pending or for information only
    OtherCurrency,     // not CZK
    NoAmount,          // zero, or not a whole number of haléře within the largest amount
    AlreadyInAccount,  // its reference is the reference of a payment in the account
    SameAsTyped,       // a payment typed by hand has its day, amount and invoice
    Unassigned,        // "nepřiřazeno": no invoice by its VS nor by its message
};

struct Decision {
    std::size_t file = 0;       // which of the statement files, counted from 0
    std::size_t statement = 0;  // which statement of that file
    std::size_t entry = 0;      // which entry of that statement
    Verdict verdict = Verdict::Unassigned;
    // The invoice the payment names (an invoice number of the account); for ReversalOfAdded the
    // invoice of the payment taken back. None: no invoice, the payment is credited by law.
    std::optional<std::string> invoice;
    // For ReversalOfAdded: the place of the payment taken back among the account's payments.
    std::optional<std::size_t> reversedPayment;
    std::string reason;  // Czech, empty when added
};

struct PairingResult {
    // Set when the statements cannot be used for this account at all; nothing else then is.
    std::optional<std::string> refusal;
    std::vector<Decision> decisions;  // one per entry, in the files' order
    // The payments of the decisions that were added, in the same order, each with its reference.
    std::vector<account::Payment> payments;
    // The statements' own accounts where the account names no creditor's account: said to the
    // user, never written into the account.
    std::vector<std::string> statementAccounts;
};

// Pairs the entries of `files` (read by readStatement) with `account`'s invoices: an entry's
// variable symbol against the invoices' (leading zeros ignored), else exactly one invoice number
// standing as a whole word in its message. Entries already in the account, or given twice, are
// left out. A statement of another account than the creditor's refuses everything.
PairingResult pairStatements(const std::vector<StatementFile> &files,
                             const account::Account &account);

// The four digits of the bank of the creditor's account, written as a Czech account or an IBAN:
// what chooses GPC's rules. Empty when there is none to be had.
std::string creditorBankCode(std::string_view creditorAccount);

// The Czech words of a verdict for a list: "přidáno", "nepřiřazeno", …
std::string verdictText(Verdict verdict);

}  // namespace korvato::bank
