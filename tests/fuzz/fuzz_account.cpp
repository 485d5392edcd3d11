/*
 * Builds an account from fuzzer bytes, with an as-of day, up to six invoices and up to eight
 * payments, and computes its statement against one fixed rate table. A first computation fills a
 * PaymentSchedule. Invoice figures and some payment amounts are then edited, and recomputing with
 * that schedule and the list of changed payments must equal a fresh computation: the same refusal,
 * or the same JSON text. A fresh statement of the unedited account is then checked for one answer,
 * no negative figure, every counted payment split exactly, and totals that are the sums of the
 * invoices' remainders. Any broken rule aborts, which the fuzzer reports as a crash.
 */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <vector>

#include "core/account/account.h"
#include "core/account/statementformat.h"

// The account engine takes whatever a file or a window hands it: dates the calendar has not,
// amounts and rates at and beyond their limits, payments naming anything. Every account must
// give a statement or one refusal, never a crash, and a statement must keep its promises: no
// figure negative, every payment split exactly, every total the sum of its parts.
namespace {

using namespace korvato;
using namespace korvato::account;
using namespace std::chrono;

// A table with every kind of regime, small enough to read once.
const RateTable &table() {
    // Read on the first call and shared by every later input; the result's table is dereferenced
    // without a check, so this text must read without error.
    static const RateTable rates = *readRateTable(
                                        "uplne-do 2026-02-05\n"
                                        "repo 2004-08-27 2.50\nrepo 2008-02-08 3.75\n"
                                        "repo 2010-05-07 0.75\nrepo 2025-05-09 3.50\n"
                                        "diskont 1993-06-10 8.00\ndiskont 2003-08-01 1.00\n"
                                        "rezim 1994-07-15 2005-04-27 dvojnasobek-diskontni-sazby "
                                        "0 a\n"
                                        "rezim 2005-04-28 2010-06-30 zacatek-kazdeho-pololeti 7 b\n"
                                        "rezim 2010-07-01 2013-12-31 konec-predchoziho-pololeti "
                                        "7 c\n"
                                        "rezim 2014-01-01 2025-12-31 zacatek-pololeti 8 d\n",
                                        RateFileKind::Shipped)
                                        .table;
    return rates;
}

// Mostly days of the statutory history, sometimes any value at all.
Date dateFrom(FuzzedDataProvider &in) {
    // Half the time each field takes whatever a byte gives, so month 0, month 200 or day 31 of
    // February reach the engine as days the calendar has not.
    if (in.ConsumeBool()) {
        return Date{year{in.ConsumeIntegral<int16_t>()}, month{in.ConsumeIntegral<uint8_t>()},
                    day{in.ConsumeIntegral<uint8_t>()}};
    }
    // Otherwise a real day from 1 January 1990 up to 40 × 366 = 14640 days later, about the start
    // of 2030, spanning every regime in the table.
    return Date{sys_days{Date{year{1990}, January, day{1}}} +
                days{in.ConsumeIntegralInRange<int>(0, 40 * 366)}};
}

Money moneyFrom(FuzzedDataProvider &in) {
    // Case 0 is any Money, negative or past the limit. Case 1 gives one above, exactly at, or one
    // below kMaxAmount. Cases 2 and 3 give an ordinary amount up to 10,000,000.
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: return in.ConsumeIntegral<Money>();
        case 1: return kMaxAmount - in.ConsumeIntegralInRange<Money>(-1, 1);
        default: return in.ConsumeIntegralInRange<Money>(0, 10'000'000);
    }
}

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    Account account;
    account.asOf = dateFrom(in);
    account.dueDateIsDelayDay = in.ConsumeBool();
    account.claimRecoveryCosts = in.ConsumeBool();
    const int invoices = in.ConsumeIntegralInRange<int>(0, 6);
    for (int i = 0; i < invoices; ++i) {
        Invoice invoice;
        // Either a distinct letter, A to F by position, or up to four random characters, which may
        // be empty or repeat another invoice's number.
        invoice.number = in.ConsumeBool() ? std::string(1, static_cast<char>('A' + i))
                                          : in.ConsumeRandomLengthString(4);
        invoice.dueDate = dateFrom(in);
        invoice.amount = moneyFrom(in);
        invoice.rate.statutory = in.ConsumeBool();
        // Half the time any RateMicros, negative or above kMaxRateMicros, else a value within the
        // allowed range.
        invoice.rate.value = in.ConsumeBool()
                                 ? in.ConsumeIntegral<RateMicros>()
                                 : in.ConsumeIntegralInRange<RateMicros>(0, kMaxRateMicros);
        // Picks an index from 0 to 5, so the unit list must hold at least six units.
        invoice.rate.unit = kRateUnitsInListOrder[in.ConsumeIntegralInRange<std::size_t>(0, 5)];
        account.invoices.push_back(std::move(invoice));
    }
    const int payments = in.ConsumeIntegralInRange<int>(0, 8);
    for (int p = 0; p < payments; ++p) {
        Payment payment;
        payment.date = dateFrom(in);
        payment.amount = moneyFrom(in);
        if (in.ConsumeBool()) {
            // A payment names no invoice, a random string, or an existing invoice's number. The
            // index range size() − 1 is only reached when invoices exist, because the || is
            // checked first.
            payment.invoice = in.ConsumeBool() || account.invoices.empty()
                                  ? in.ConsumeRandomLengthString(4)
                                  : account
                                        .invoices[in.ConsumeIntegralInRange<std::size_t>(
                                            0, account.invoices.size() - 1)]
                                        .number;
        }
        account.payments.push_back(std::move(payment));
    }

    // The payments scheduled by one computation and kept for the next while only the invoices'
    // figures and the payments' amounts change, as the account window keeps them: the account a
    // fresh computation gives.
    {
        PaymentSchedule schedule;
        // This run only fills the schedule; its result is not checked.
        computeStatement(account, table(), schedule, 1);
        Account edited = account;
        for (Invoice &invoice : edited.invoices) {
            if (in.ConsumeBool()) invoice.amount = moneyFrom(in);
            if (in.ConsumeBool()) invoice.dueDate = dateFrom(in);
            if (in.ConsumeBool()) invoice.rate.statutory = !invoice.rate.statutory;
        }
        std::vector<std::size_t> amountsChanged;
        for (std::size_t p = 0; p < edited.payments.size(); ++p) {
            if (!in.ConsumeBool()) continue;
            edited.payments[p].amount = moneyFrom(in);
            amountsChanged.push_back(p);
        }
        // The kept schedule is passed again with the indexes of the payments whose amounts
        // changed. Comparing the JSON texts compares every figure the format writes.
        const StatementResult kept = computeStatement(edited, table(), schedule, 1, amountsChanged);
        const StatementResult fresh = computeStatement(edited, table());
        check(kept.ok() == fresh.ok());
        if (fresh.ok()) {
            check(formatStatement(edited, *kept.statement, StatementFormat::Json) ==
                  formatStatement(edited, *fresh.statement, StatementFormat::Json));
        } else {
            // On refusal, both the reason and the invoice it names must agree.
            check(kept.refusal->reason == fresh.refusal->reason &&
                  kept.refusal->invoice == fresh.refusal->invoice);
        }
    }

    const StatementResult result = computeStatement(account, table());
    check(result.ok() != result.refusal.has_value());
    if (!result.ok()) {
        check(!result.refusal->reason.empty());
        // An invoice named by a refusal is an index into the account's invoices.
        check(!result.refusal->invoice || *result.refusal->invoice < account.invoices.size());
        return 0;
    }
    const Statement &statement = *result.statement;
    check(statement.invoices.size() == account.invoices.size());
    check(statement.payments.size() == account.payments.size());

    Money principal = 0, interest = 0, costs = 0, overpayment = 0;
    for (std::size_t i = 0; i < statement.invoices.size(); ++i) {
        const InvoiceStatement &s = statement.invoices[i];
        Money sum = 0;
        for (const Period &period : statement.periodsOf(i)) {
            check(period.days > 0 && period.principal > 0 && period.interest >= 0);
            // Days are counted inclusively: a period from 1 March to 3 March holds 3 days.
            check(sys_days{period.to} - sys_days{period.from} + days{1} == days{period.days});
            check(period.to <= account.asOf);
            sum += period.interest;
        }
        check(sum == s.interestAccrued);
        check(s.interestPaid >= 0 && s.interestRemaining >= 0 &&
              s.interestPaid + s.interestRemaining == s.interestAccrued);
        check(s.principalPaid >= 0 && s.principalRemaining >= 0 &&
              s.principalPaid + s.principalRemaining == account.invoices[i].amount);
        // Recovery costs are either none or exactly the fixed kRecoveryCosts.
        check(s.costsClaimed == 0 || s.costsClaimed == kRecoveryCosts);
        check(s.costsPaid >= 0 && s.costsRemaining >= 0 &&
              s.costsPaid + s.costsRemaining == s.costsClaimed);
        check(s.interestPerFurtherDay >= 0);
        // A running rate is reported exactly while principal is still owed.
        check(s.runningRate.has_value() == (s.principalRemaining > 0));
        principal += s.principalRemaining;
        interest += s.interestRemaining;
        costs += s.costsRemaining;
    }
    for (std::size_t p = 0; p < statement.payments.size(); ++p) {
        const PaymentStatement &s = statement.payments[p];
        // Only payments dated on or before the as-of day are counted.
        check(s.counted == (account.payments[p].date <= account.asOf));
        Money split = s.overpayment;
        for (const PaymentPart &part : statement.partsOf(p)) {
            check(part.invoice < account.invoices.size());
            check(part.costs >= 0 && part.interest >= 0 && part.principal >= 0);
            split += part.costs + part.interest + part.principal;
        }
        // A counted payment of 1000 might split as 200 interest, 700 principal and 100 overpaid,
        // summing back to 1000. An uncounted payment splits into nothing.
        check(s.counted ? split == account.payments[p].amount : split == 0);
        overpayment += s.overpayment;
    }
    // The statement's totals must equal the remainders summed invoice by invoice, and its
    // overpayment the sum over payments.
    check(statement.totals.principal == principal && statement.totals.interest == interest &&
          statement.totals.costs == costs && statement.overpayment == overpayment);
    check(statement.totals.total == principal + interest + costs);
    return 0;
}
