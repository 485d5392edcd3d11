#pragma once

#include <compare>
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/account/account.h"
#include "core/bank/statement.h"

// Invoices and payments brought into the accounts of the overview's folder at once: ISDOC
// invoices each to the account of its customer (or to a new account file named after the
// customer), and a bank statement's entries each to the one account they pair with. A pure
// planning of what goes where, and the new bytes of each file from its bytes as they are when it
// is written: the reading of the files and their writing are the window's. A file changed since
// the plan is judged anew from what it holds then, so nothing it gained meanwhile is lost and
// nothing is added twice.
namespace korvato::overview {

// ---- The folder's accounts ---------------------------------------------------------------------

// One account file of the folder as the intake sees it.
struct FolderAccount {
    std::string file;                         // its name in the folder
    std::optional<account::Account> account;  // none when the file cannot be read
    std::string problem;                      // Czech, why it cannot be read
    // The debtor's IČO and name, of a file that cannot be read as far as its text still tells
    // them: invoices meant for it are then left out rather than given a second account.
    std::string debtorIco;
    std::string debtorName;

    bool ok() const { return account.has_value(); }
};

// Reads the bytes of the account file `file` for the intake.
FolderAccount readFolderAccount(std::string file, std::string_view bytes);

// A name for a new account file of `debtor`, none of `taken` (the names the folder holds,
// compared without regard to the case of ASCII letters): the debtor's name made safe for a file
// name (no slashes or other characters file systems refuse, no leading dot or dash, at most 120
// bytes), "Dlužník s.r.o.korvato", then "Dlužník s.r.o (2).korvato" and on. A debtor with no
// name is named by the IČO ("dluznik-12345678").
std::string newAccountFileName(const account::Party &debtor, std::span<const std::string> taken);

// ---- Invoices --------------------------------------------------------------------------------

// One ISDOC file as read: its invoice with the supplier and the customer, or why it cannot be
// used.
struct IncomingInvoice {
    std::string file;  // the ISDOC file's name
    std::optional<account::Invoice> invoice;
    account::Party supplier;
    account::Party customer;
    std::string refusal;  // Czech, when there is no invoice
};

// An invoice that goes into no account, and why (Czech).
struct LeftOut {
    std::string source;  // the ISDOC file's name
    std::optional<account::Invoice> invoice;
    std::string customer;  // the customer's name, where the file was read
    std::string account;   // the account file it was meant for, where one was found
    std::string reason;
};

// The invoices of one customer going into one account file.
struct InvoiceTarget {
    std::string file;     // the account file's name in the folder
    bool create = false;  // a new file
    // The account as read (its parties shown), or the new account without invoices.
    account::Account account;
    std::vector<account::Invoice> invoices;
    std::vector<std::string> sources;  // the ISDOC file of each invoice
    // Whom the group belongs to: the customer's IČO, or its name where it has none. The file
    // must still be this debtor's when it is written.
    std::string debtorIco;
    std::string debtorName;
};

struct InvoicePlan {
    std::vector<InvoiceTarget> targets;  // in the order the customers first come
    std::vector<LeftOut> leftOut;        // in the files' order
};

// Groups `invoices` by the customer's IČO (by the name where there is none) and gives each group
// the folder's account whose debtor has that IČO (that name), or a new account file named after
// the customer with the supplier as creditor and the customer as debtor (`blank` gives the new
// account's "ke dni" and settings). Left out, each with its reason: a file that cannot be used;
// an invoice whose number a file before it has, or the account holds; an invoice of another
// supplier than the account's creditor (by IČO); a group whose account cannot be read, or whose
// debtor two accounts have. `taken` holds every name the folder holds.
InvoicePlan planInvoices(std::span<const FolderAccount> folder,
                         std::span<const IncomingInvoice> invoices,
                         std::span<const std::string> taken, const account::Account &blank);

// What one file is to become.
struct FileChange {
    std::optional<std::string> bytes;  // the file's new bytes; none when nothing is added
    // For each invoice or entry asked for, in its order: none when it is added, else why not.
    std::vector<std::optional<std::string>> refused;
};

// The target's file with its invoices added, from `current`, the file's bytes as they are now
// (unused for a new file): an invoice the file has gained meanwhile is left out, and a file
// that can no longer be read or is now another debtor's is left alone.
FileChange invoiceChange(const InvoiceTarget &target, std::string_view current);

// ---- Payments --------------------------------------------------------------------------------

// Where an entry stands among the statement files: file, statement, entry, counted from 0.
struct EntryKey {
    std::size_t file = 0;
    std::size_t statement = 0;
    std::size_t entry = 0;

    auto operator<=>(const EntryKey &) const = default;
};

// The statement files read once for each bank code the folder's creditors' accounts have
// (GPC's fields differ by bank): the same files in the same order under every code.
using StatementsByBank = std::map<std::string, std::vector<bank::StatementFile>>;

// The bank codes of the creditors' accounts of the folder's accounts that can be read, each once
// ("" for an account with no creditor's account of a Czech bank).
std::vector<std::string> bankCodesOf(std::span<const FolderAccount> folder);

struct EntryPlan {
    EntryKey key;
    bank::Entry entry;                   // as read for the account it goes to
    std::optional<std::size_t> account;  // into the folder: where it is added, when it is
    std::optional<std::string> invoice;  // the invoice it pays
    std::string reason;                  // Czech, when it is added to none

    bool added() const { return account.has_value(); }
};

struct PaymentPlan {
    std::vector<EntryPlan> entries;  // each entry of the statements, in their order
    // Czech: the accounts the statements cannot be paired with, and why.
    std::vector<std::string> notes;
};

// Pairs the statements with each account of the folder by the one account's rules
// (bank::pairStatements). An entry goes to the one account it would be added to; one that
// two or more accounts would take goes to none ("nejednoznačné"), nor does one an account holds
// already; one no account takes is "nepřiřazeno".
PaymentPlan planPayments(std::span<const FolderAccount> folder, const StatementsByBank &statements);

// The account file with the payments of `confirmed` entries added, paired anew with the
// file's bytes as they are now: an entry the file has gained meanwhile, or that no longer pairs
// with it, is left out with the reason.
FileChange paymentChange(std::string_view current, const StatementsByBank &statements,
                         std::span<const EntryKey> confirmed);

}  // namespace korvato::overview
