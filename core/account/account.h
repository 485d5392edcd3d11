#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/calc/penalty.h"
#include "core/law/statutoryrate.h"

// A debtor's account: several invoices, the payments made on them, and the late interest each
// invoice bears up to a chosen day, under a contractual rate or the statutory rate of the whole
// history. Money here is exact: whole haléře in integers, rates as exact decimals, every
// interest figure computed as an exact fraction and rounded once per period. Nothing in the
// account passes through binary floating point.
namespace korvato::account {

// Whole haléře (hundredths of a koruna).
using Money = std::int64_t;

// The largest amount an invoice or a payment may hold: 999 999 999 999,99 Kč. It keeps every
// product of principal, rate and days inside 128 bits.
inline constexpr Money kMaxAmount = 99'999'999'999'999;

// A rate value in millionths of its unit: 0.05 is 50 000. A contractual rate has at most six
// decimals, so this holds it exactly.
using RateMicros = std::int64_t;

// The largest contractual rate value: 999 999,999999 of its unit.
inline constexpr RateMicros kMaxRateMicros = 999'999'999'999;

// The 1 200 Kč minimal recovery costs of one claim between businesses.
inline constexpr Money kRecoveryCosts = 120'000;

// A key of an account file that this version of the program does not know, kept so that saving
// the account does not lose what a newer program or the user put there: its name and its value
// as compact JSON text.
struct ExtraField {
    std::string key;
    std::string json;

    bool operator==(const ExtraField &) const = default;
};
using ExtraFields = std::vector<ExtraField>;

struct Party {
    std::string name;
    std::string address;
    std::string ico;
    std::string bankAccount;  // the creditor's only: a Czech account number or an IBAN
    ExtraFields extra{};

    bool operator==(const Party &) const = default;
};

// An invoice's rate: the statutory rate, or a contractual value in one of the main window's six
// units.
struct InvoiceRate {
    bool statutory = true;
    RateMicros value = 0;  // when not statutory
    RateUnit unit = RateUnit::PercentPerYear;
    ExtraFields extra{};  // of the rate's object, when not statutory

    bool operator==(const InvoiceRate &) const = default;
};

struct Invoice {
    std::string number;
    Date dueDate;
    Money amount = 0;  // the principal
    std::string variableSymbol;
    InvoiceRate rate;
    ExtraFields extra{};

    bool operator==(const Invoice &) const = default;
};

struct Payment {
    Date date;
    Money amount = 0;
    std::optional<std::string> invoice;  // the invoice number the payment names, if any
    ExtraFields extra{};
    // The bank's own reference of the statement entry the payment was added from (the file's
    // optional "reference"); empty for a payment typed by hand. A statement read again skips
    // the entries whose references the account holds.
    std::string reference{};

    bool operator==(const Payment &) const = default;
};

struct Account {
    Party creditor;
    Party debtor;
    Date asOf;  // "ke dni": the last day that bears interest, included
    // The main window's stored offset "1": the due date itself is the first day of interest.
    bool dueDateIsDelayDay = false;
    bool claimRecoveryCosts = false;
    std::vector<Invoice> invoices;
    std::vector<Payment> payments;
    ExtraFields extra{};  // of the file's top level

    bool operator==(const Account &) const = default;
};

// ---- The result -----------------------------------------------------------------------------

// The rate one period bears. A statutory rate carries its basis as a place in
// Statement::statutoryRates: an account meets few of them, and each is kept there once rather
// than copied into every period.
struct PeriodRate {
    static constexpr std::uint32_t kContractual = 0xFFFF'FFFF;

    RateMicros value = 0;  // millionths of the unit
    RateUnit unit = RateUnit::PercentPerYear;
    std::uint32_t statutory = kContractual;  // into Statement::statutoryRates

    bool isStatutory() const { return statutory != kContractual; }
    bool operator==(const PeriodRate &) const = default;
};

struct Period {
    Date from;  // both included
    Date to;
    int days = 0;
    Money principal = 0;  // the principal that bears interest in the period
    PeriodRate rate;
    Money interest = 0;  // rounded once, to haléře, half away from zero
};

// The rate that runs after "ke dni" until the invoice is paid.
struct RunningRate {
    PeriodRate rate;
    // The statutory rate of the 2005–2010 regime changes every 1 Jan and 1 Jul while the delay
    // lasts; `rate` is then the one in force on "ke dni".
    bool changesEveryHalfYear = false;
};

// Where one invoice's periods or one payment's parts lie in the statement's flat lists.
struct Slice {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct InvoiceStatement {
    Slice periods;              // into Statement::periods
    Money interestAccrued = 0;  // the sum of the periods' interest, up to "ke dni"
    Money interestPaid = 0;
    Money interestRemaining = 0;
    Money principalPaid = 0;
    Money principalRemaining = 0;
    Money costsClaimed = 0;
    Money costsPaid = 0;
    Money costsRemaining = 0;
    // The interest one more day after "ke dni" adds, on the remaining principal, rounded to
    // haléře; 0 once the principal is paid.
    Money interestPerFurtherDay = 0;
    std::optional<RunningRate> runningRate;  // none once the principal is paid
};

// What one payment paid on one invoice.
struct PaymentPart {
    std::size_t invoice = 0;  // index into Account::invoices
    Money costs = 0;
    Money interest = 0;
    Money principal = 0;
};

struct PaymentStatement {
    bool counted = true;    // false: dated after "ke dni", so not counted
    Slice parts;            // into Statement::parts
    Money overpayment = 0;  // what exceeded every debt
};

struct Totals {
    Money principal = 0;  // remaining
    Money interest = 0;   // remaining
    Money costs = 0;      // remaining
    Money total = 0;      // principal + interest + costs
};

// The computed account. The periods of all invoices lie in one list, invoice after invoice in
// the account's order, and so do the payments' parts: a large account is then a few blocks of
// memory, written in one sweep, rather than two small blocks for every invoice and payment.
struct Statement {
    std::vector<InvoiceStatement> invoices;  // in the account's order
    std::vector<PaymentStatement> payments;  // in the account's order
    std::vector<Period> periods;
    std::vector<PaymentPart> parts;
    std::vector<StatutoryRate> statutoryRates;  // each the account uses, once
    Money overpayment = 0;
    Totals totals;

    std::span<const Period> periodsOf(std::size_t invoice) const {
        return slice(periods, invoices[invoice].periods);
    }
    std::span<const PaymentPart> partsOf(std::size_t payment) const {
        return slice(parts, payments[payment].parts);
    }
    // The basis of a statutory rate; nullptr for a contractual one.
    const StatutoryRate *statutoryRate(const PeriodRate &rate) const {
        return rate.isStatutory() ? &statutoryRates[rate.statutory] : nullptr;
    }

private:
    template <typename T>
    static std::span<const T> slice(const std::vector<T> &all, Slice where) {
        return std::span<const T>(all).subspan(where.first, where.count);
    }
};

// Why an account cannot be computed. Where one invoice is the cause, `invoice` names it.
struct Refusal {
    std::optional<std::size_t> invoice;  // index into Account::invoices
    std::string reason;                  // Czech, one sentence or a few
};

struct StatementResult {
    std::optional<Statement> statement;
    std::optional<Refusal> refusal;  // set exactly when statement is not

    bool ok() const { return statement.has_value(); }
};

// Computes the account up to and including `account.asOf`, statutory rates from `rates`.
StatementResult computeStatement(const Account &account, const RateTable &rates);

// The payments of an account as a computation takes them: checked, and put in the order they
// are credited. A caller that computes one account again and again while its payments stay as
// they are (the account window, as the user edits the invoices) keeps one between computations,
// and each computation then spares the payments' reading and sorting.
class PaymentSchedule {
public:
    PaymentSchedule();
    ~PaymentSchedule();
    PaymentSchedule(PaymentSchedule &&) noexcept;
    PaymentSchedule &operator=(PaymentSchedule &&) noexcept;

    struct Data;

private:
    friend StatementResult computeStatement(const Account &, const RateTable &, PaymentSchedule &,
                                            std::uint64_t, std::span<const std::size_t>);
    std::unique_ptr<Data> m_data;
};

// As computeStatement above, the payments taken from `schedule` as it was made for `key`. The
// key is the caller's word that the payments are still those: it must change whenever a payment
// changes, and whenever an invoice's number or the invoices' order does, for a payment finds the
// invoice it names by its number. One change needs no new key: `amountsChanged` names payments
// (by their places in the account) whose amount alone changed since the last computation, and
// the schedule takes their amounts again. With another key, another "ke dni" or another count of
// payments or invoices, or an amount that now credits nothing or did before, the payments are
// read again and the schedule made anew for `key`.
StatementResult computeStatement(const Account &account, const RateTable &rates,
                                 PaymentSchedule &schedule, std::uint64_t key,
                                 std::span<const std::size_t> amountsChanged = {});

}  // namespace korvato::account
