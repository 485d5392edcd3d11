#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/account/account.h"
#include "core/account/statementformat.h"
#include "core/calc/datetext.h"

// The demand letter: what a creditor sends the debtor once the account is computed, a "Výzva
// k úhradě", or before a lawsuit a "Předžalobní výzva" (§ 142a of the civil procedure code: the
// creditor who wants the costs of the lawsuit must have sent it at least 7 days before filing).
// Here the letter is only its words and figures, every one taken from the account's statement;
// the page that prints them is drawn elsewhere, so that the print, the PDF and the preview all
// say the same.
namespace korvato::letter {

enum class LetterKind {
    Demand,     // "Výzva k úhradě"
    PreAction,  // "Předžalobní výzva"
};

// The days a předžalobní výzva gives at least: the lawsuit may be filed 7 days after it.
inline constexpr int kPreActionMinDays = 7;
inline constexpr int kDefaultDaysToPay = 7;
inline constexpr int kMaxDaysToPay = 365;

struct LetterOptions {
    LetterKind kind = LetterKind::Demand;
    int daysToPay = kDefaultDaysToPay;  // counted from `date`
    std::string place;                  // may be empty
    Date date;                          // the letter's date
    // The variable symbol the user gives, used where the account has not exactly one invoice
    // with a symbol of its own; empty: none.
    std::string variableSymbol;
};

// Why the options cannot make a letter, in Czech; none when they can.
std::optional<std::string> optionsProblem(const LetterOptions &options);
// The same for an account computed to `asOf`: also a letter dated before it, whose figures would
// claim interest for days still to come.
std::optional<std::string> optionsProblem(const LetterOptions &options, Date asOf);

// The day the debtor is asked to pay by: the letter's date and the days to pay.
Date payByDate(const LetterOptions &options);

// The variable symbol the letter asks for: the invoice's own where the account has one invoice
// and it has a symbol, else the user's (which may be none).
std::string letterVariableSymbol(const account::Account &account, const LetterOptions &options);

inline constexpr std::size_t kTableColumns = 7;
using TableRow = std::array<std::string, kTableColumns>;

struct PaymentDetail {
    std::string label;  // "Číslo účtu:"
    std::string value;
};

struct Letter {
    std::string documentName;                  // the print job's and the PDF's title
    std::vector<std::string> creditorHeading;  // name, address lines, "IČO …"
    std::vector<std::string> debtorAddress;    // name, address lines, for the envelope window
    std::string placeAndDate;                  // "Brno 13. 12. 2026"
    std::string title;                         // "Výzva k úhradě"
    std::string subject;                       // "Věc: …"
    std::string salutation;
    std::string introduction;  // the sentence before the table
    TableRow tableHeader;
    std::vector<TableRow> tableRows;  // one per invoice with something left to pay
    TableRow tableTotal;
    std::optional<std::string> costs;  // the recovery costs, where the account claims them
    std::string total;                 // the whole debt on "ke dni"
    // The interest still running: one sentence for the invoices of the same rate, legal basis
    // and first day, which names them and their principal together.
    std::vector<std::string> runningInterest;
    std::string demand;  // the request to pay, with the date
    std::vector<PaymentDetail> payment;
    std::optional<std::string> lawsuit;  // for a předžalobní výzva
    std::string closing;
    std::string signature;

    // The figures of the payment.
    account::Money amount = 0;
    Date payBy;
    std::string variableSymbol;       // empty: none
    std::optional<std::string> iban;  // the creditor's, electronic form, where it is valid

    // The "QR Platba" text, or why the letter carries no code.
    std::optional<std::string> spayd;
    std::optional<std::string> qrProblem;  // Czech; set exactly when spayd is not
};

struct LetterResult {
    std::optional<Letter> letter;
    std::optional<std::string> problem;  // Czech; set exactly when letter is not

    bool ok() const { return letter.has_value(); }
};

// The letter for `account` computed into `statement` (its invoices in the account's order);
// none, with the reason, where the options do not pass optionsProblem for the account's "ke dni".
LetterResult composeLetter(const account::Account &account, const account::Statement &statement,
                           const LetterOptions &options);

// Czech texts the letter uses, for whoever shows the same figures: "13. 12. 2026",
// "12 100,00 Kč".
using account::kcText;
using korvato::czechDateText;

// The address as lines: split at line ends and at ", ", blanks trimmed, empty parts left out.
std::vector<std::string> addressLines(const std::string &address);

}  // namespace korvato::letter
