#include <gtest/gtest.h>

#include <algorithm>

#include "core/account/account.h"
#include "core/account/statementformat.h"
#include "core/calc/numbers.h"
#include "core/calc/penalty.h"
#include "tests/core/shippedrates.h"

using namespace korvato;
using namespace korvato::account;
using namespace std::chrono;

namespace {

constexpr Date date(int y, unsigned m, unsigned d) { return Date{year{y}, month{m}, day{d}}; }

using testrates::shippedTable;

InvoiceRate contract(RateMicros value, RateUnit unit) { return InvoiceRate{false, value, unit}; }
InvoiceRate statutory() { return InvoiceRate{}; }

// 36.5 % a year is 0.1 % a day: 10 000,00 Kč bear exactly 10,00 Kč a day.
const InvoiceRate kTenthPercentADay = contract(36'500'000, RateUnit::PercentPerYear);

Invoice invoice(std::string number, Date due, Money amount, InvoiceRate rate) {
    return Invoice{std::move(number), due, amount, {}, rate};
}

Payment payment(Date when, Money amount, std::optional<std::string> named = std::nullopt) {
    return Payment{when, amount, std::move(named)};
}

// "1234.56"
std::string kc(Money haler) {
    std::string sign = haler < 0 ? "-" : "";
    if (haler < 0) haler = -haler;
    std::string cents = std::to_string(haler % 100);
    if (cents.size() < 2) cents = "0" + cents;
    return sign + std::to_string(haler / 100) + "." + cents;
}

std::string iso(Date d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return text;
}

// One line per period: "2024-02-01..2024-03-31 60 × 10000.00 @ 36.5 = 600.00". The rate is
// written in its unit's own figures, millionths dropped where they are zero.
std::string periodsText(const Statement &statement, std::size_t invoice) {
    std::string out;
    for (const Period &p : statement.periodsOf(invoice)) {
        std::string rate = std::to_string(p.rate.value / 1'000'000);
        if (const auto micros = p.rate.value % 1'000'000; micros != 0) {
            std::string fraction = std::to_string(1'000'000 + micros).substr(1);
            while (fraction.back() == '0') fraction.pop_back();
            rate += "." + fraction;
        }
        out += iso(p.from) + ".." + iso(p.to) + " " + std::to_string(p.days) + " × " +
               kc(p.principal) + " @ " + rate + " = " + kc(p.interest) + "\n";
    }
    return out;
}

// The figures of one invoice after its periods.
std::string figuresText(const InvoiceStatement &invoice) {
    return "úrok " + kc(invoice.interestAccrued) + " zaplaceno " + kc(invoice.interestPaid) +
           " zbývá " + kc(invoice.interestRemaining) + "; jistina zaplaceno " +
           kc(invoice.principalPaid) + " zbývá " + kc(invoice.principalRemaining) + "; náklady " +
           kc(invoice.costsClaimed) + " zaplaceno " + kc(invoice.costsPaid) + " zbývá " +
           kc(invoice.costsRemaining) + "; den " + kc(invoice.interestPerFurtherDay);
}

// How each payment was split: "P1: #0 n0.00 u100.00 j1700.00 | P2: nezapočteno".
std::string splitsText(const Statement &statement) {
    std::string out;
    for (std::size_t i = 0; i < statement.payments.size(); ++i) {
        const PaymentStatement &p = statement.payments[i];
        if (!out.empty()) out += " | ";
        out += "P" + std::to_string(i + 1) + ":";
        if (!p.counted) {
            out += " nezapočteno";
            continue;
        }
        for (const PaymentPart &part : statement.partsOf(i)) {
            out += " #" + std::to_string(part.invoice) + " n" + kc(part.costs) + " u" +
                   kc(part.interest) + " j" + kc(part.principal);
        }
        if (p.overpayment != 0) out += " přeplatek " + kc(p.overpayment);
    }
    return out;
}

std::string totalsText(const Statement &statement) {
    return "jistina " + kc(statement.totals.principal) + " úrok " + kc(statement.totals.interest) +
           " náklady " + kc(statement.totals.costs) + " celkem " + kc(statement.totals.total) +
           " přeplatek " + kc(statement.overpayment);
}

Statement computed(const Account &account, const RateTable &rates) {
    const StatementResult result = computeStatement(account, rates);
    if (!result.ok()) {
        ADD_FAILURE() << "refused: " << result.refusal->reason;
        return {};
    }
    EXPECT_FALSE(result.refusal.has_value());
    return *result.statement;
}

// ---- One invoice, no payment: the main window's figure ------------------------------------

struct MainWindowCase {
    const char *name;
    Money amount;
    const char *amountText;
    RateMicros rate;
    const char *rateText;
    RateUnit unit;
    Date due;
    Date asOf;
    const char *dayCount;    // the main window's day count for the same two dates
    Money interest;          // worked out by hand
    const char *mainWindow;  // what the main window shows
};

TEST(Account, OneInvoiceWithoutPaymentGivesTheMainWindowsFigure) {
    // 31 Mar to 30 Jun 2024: 1 Apr to 30 Jun is 30 + 31 + 30 = 91 days.
    const Date due = date(2024, 3, 31), end = date(2024, 6, 30);
    const MainWindowCase cases[] = {
        // 12 100 × 0.05 × 91 / 100 = 550.55
        {"percent_per_day", 1'210'000, "12100", 50'000, "0.05", RateUnit::PercentPerDay, due, end,
         "91", 55'055, "550,55"},
        // 12 100 × 12.5 × 91 / 36 500 = 13 763 750 / 36 500 = 377.0890…
        {"percent_per_year", 1'210'000, "12100", 12'500'000, "12.5", RateUnit::PercentPerYear, due,
         end, "91", 37'709, "377,09"},
        // 800 × 0.5 × 91 / 1 000 = 36.40
        {"permille_per_day", 80'000, "800", 500'000, "0.5", RateUnit::PermillePerDay, due, end,
         "91", 3'640, "36,40"},
        // 12 100 × 80 × 91 / 365 000 = 88 088 000 / 365 000 = 241.3369…
        {"permille_per_year", 1'210'000, "12100", 80'000'000, "80", RateUnit::PermillePerYear, due,
         end, "91", 24'134, "241,34"},
        // 2.5 × 91 = 227.50, whatever the principal
        {"sum_per_day", 80'000, "800", 2'500'000, "2.5", RateUnit::SumPerDay, due, end, "91",
         22'750, "227,50"},
        // 1 000 × 91 / 365 = 249.3150…
        {"sum_per_year", 80'000, "800", 1'000'000'000, "1000", RateUnit::SumPerYear, due, end, "91",
         24'932, "249,32"},
        // 28 Feb to 1 Mar 2024 is 2 days, the leap day among them: 1 000 × 1 × 2 / 100 = 20.00
        {"leap_day", 100'000, "1000", 1'000'000, "1", RateUnit::PercentPerDay, date(2024, 2, 28),
         date(2024, 3, 1), "2", 2'000, "20,00"},
        // 2.41 × 0.5 × 1 / 100 = 0.01205: 1.205 haléře round to 1 either way.
        {"below_a_tie", 241, "2.41", 500'000, "0.5", RateUnit::PercentPerDay, due, date(2024, 4, 1),
         "1", 1, "0,01"},
    };
    const RateTable rates = shippedTable();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Account account;
        account.asOf = c.asOf;
        account.invoices.push_back(invoice("F1", c.due, c.amount, contract(c.rate, c.unit)));
        const Statement statement = computed(account, rates);
        ASSERT_EQ(statement.invoices.size(), 1u);
        EXPECT_EQ(statement.invoices[0].interestAccrued, c.interest);
        const CalculationResult window = vypocet(
            {c.dayCount, c.amountText, c.rateText, rateUnitText(c.unit), ""}, czechNumberFormat());
        ASSERT_TRUE(window.penalty.has_value());
        EXPECT_EQ(*window.penalty, c.mainWindow);
    }
}

// Where the exact figure ends in half a haléř, the account rounds it away from zero; the main
// window rounds the nearest double, which for these figures lies just below the half.
TEST(Account, AnExactTieRoundsAwayFromZeroWhereTheMainWindowRoundsDown) {
    const struct {
        const char *name;
        Money amount;
        const char *amountText;
        Money interest;
        const char *mainWindow;
    } cases[] = {
        // 3 × 0.5 × 1 / 100 = 0.015 exactly: 2 haléře. The double nearest 0.015 is
        // 0.01499999999999999944…, which the main window shows as 0,01.
        {"0.015", 300, "3", 2, "0,01"},
        // 1 001 × 0.5 / 100 = 5.005 exactly: 5.01. The double nearest 5.005 is 5.00499999…
        {"5.005", 100'100, "1001", 501, "5,00"},
    };
    const RateTable rates = shippedTable();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Account account;
        account.asOf = date(2024, 4, 1);
        account.invoices.push_back(
            invoice("F1", date(2024, 3, 31), c.amount, contract(500'000, RateUnit::PercentPerDay)));
        EXPECT_EQ(computed(account, rates).invoices[0].interestAccrued, c.interest);
        const CalculationResult window =
            vypocet({"1", c.amountText, "0.5", "% denně", ""}, czechNumberFormat());
        EXPECT_EQ(window.penalty, c.mainWindow);
    }
}

// ---- Payments on one invoice ---------------------------------------------------------------

struct PaymentCase {
    const char *name;
    bool dueDateIsDelayDay;
    bool claimCosts;
    InvoiceRate rate;
    Money amount;
    std::vector<Payment> payments;
    const char *periods;
    const char *figures;
    const char *splits;
    const char *totals;
};

// Invoice F1 of 10 000,00 Kč due 31 Jan 2024 at 0.1 % a day (10,00 Kč a day on the whole
// principal), the account computed to 31 Mar 2024: 1 Feb to 31 Mar is 29 + 31 = 60 days.
TEST(Account, PaymentsGoToCostsThenInterestThenPrincipal) {
    const PaymentCase cases[] = {
        {"no_payment",
         false,
         false,
         kTenthPercentADay,
         1'000'000,
         {},
         // 60 × 10.00 = 600.00
         "2024-02-01..2024-03-31 60 × 10000.00 @ 36.5 = 600.00\n",
         "úrok 600.00 zaplaceno 0.00 zbývá 600.00; jistina zaplaceno 0.00 zbývá 10000.00; "
         "náklady 0.00 zaplaceno 0.00 zbývá 0.00; den 10.00",
         "",
         "jistina 10000.00 úrok 600.00 náklady 0.00 celkem 10600.00 přeplatek 0.00"},
        {"a_payment_of_nothing_closes_no_period",
         false,
         false,
         kTenthPercentADay,
         1'000'000,
         {payment(date(2024, 2, 10), 0, "F1")},
         "2024-02-01..2024-03-31 60 × 10000.00 @ 36.5 = 600.00\n",
         "úrok 600.00 zaplaceno 0.00 zbývá 600.00; jistina zaplaceno 0.00 zbývá 10000.00; "
         "náklady 0.00 zaplaceno 0.00 zbývá 0.00; den 10.00",
         "P1:",
         "jistina 10000.00 úrok 600.00 náklady 0.00 celkem 10600.00 přeplatek 0.00"},
        {"on_the_due_date_goes_to_principal",
         false,
         true,
         kTenthPercentADay,
         1'000'000,
         {payment(date(2024, 1, 31), 400'000)},
         // Before the first day of interest only the principal exists: 6 000 remain, 6.00 a
         // day for 60 days; the costs arise on 1 Feb on the principal still unpaid.
         "2024-02-01..2024-03-31 60 × 6000.00 @ 36.5 = 360.00\n",
         "úrok 360.00 zaplaceno 0.00 zbývá 360.00; jistina zaplaceno 4000.00 zbývá 6000.00; "
         "náklady 1200.00 zaplaceno 0.00 zbývá 1200.00; den 6.00",
         "P1: #0 n0.00 u0.00 j4000.00",
         "jistina 6000.00 úrok 360.00 náklady 1200.00 celkem 7560.00 přeplatek 0.00"},
        {"in_full_before_the_due_date_no_costs",
         false,
         true,
         kTenthPercentADay,
         1'000'000,
         {payment(date(2024, 1, 15), 1'000'000)},
         "",
         "úrok 0.00 zaplaceno 0.00 zbývá 0.00; jistina zaplaceno 10000.00 zbývá 0.00; "
         "náklady 0.00 zaplaceno 0.00 zbývá 0.00; den 0.00",
         "P1: #0 n0.00 u0.00 j10000.00",
         "jistina 0.00 úrok 0.00 náklady 0.00 celkem 0.00 přeplatek 0.00"},
        {"on_the_last_day",
         false,
         false,
         kTenthPercentADay,
         1'000'000,
         {payment(date(2024, 3, 31), 100'000)},
         // The payment day still bears interest on the old principal: 600.00, then 400.00 of
         // principal; one more day on 9 600 is 9.60.
         "2024-02-01..2024-03-31 60 × 10000.00 @ 36.5 = 600.00\n",
         "úrok 600.00 zaplaceno 600.00 zbývá 0.00; jistina zaplaceno 400.00 zbývá 9600.00; "
         "náklady 0.00 zaplaceno 0.00 zbývá 0.00; den 9.60",
         "P1: #0 n0.00 u600.00 j400.00",
         "jistina 9600.00 úrok 0.00 náklady 0.00 celkem 9600.00 přeplatek 0.00"},
        {"after_the_day_is_not_counted",
         false,
         false,
         kTenthPercentADay,
         1'000'000,
         {payment(date(2024, 4, 1), 500'000, "F1")},
         "2024-02-01..2024-03-31 60 × 10000.00 @ 36.5 = 600.00\n",
         "úrok 600.00 zaplaceno 0.00 zbývá 600.00; jistina zaplaceno 0.00 zbývá 10000.00; "
         "náklady 0.00 zaplaceno 0.00 zbývá 0.00; den 10.00",
         "P1: nezapočteno",
         "jistina 10000.00 úrok 600.00 náklady 0.00 celkem 10600.00 přeplatek 0.00"},
        {"costs_interest_principal",
         false,
         true,
         kTenthPercentADay,
         1'000'000,
         {payment(date(2024, 2, 10), 300'000)},
         // 1 to 10 Feb: 10 × 10.00 = 100.00. 3 000 pay 1 200 costs, 100 interest, 1 700
         // principal. 11 Feb to 31 Mar: 19 + 31 = 50 days × 8.30 = 415.00.
         "2024-02-01..2024-02-10 10 × 10000.00 @ 36.5 = 100.00\n"
         "2024-02-11..2024-03-31 50 × 8300.00 @ 36.5 = 415.00\n",
         "úrok 515.00 zaplaceno 100.00 zbývá 415.00; jistina zaplaceno 1700.00 zbývá 8300.00; "
         "náklady 1200.00 zaplaceno 1200.00 zbývá 0.00; den 8.30",
         "P1: #0 n1200.00 u100.00 j1700.00",
         "jistina 8300.00 úrok 415.00 náklady 0.00 celkem 8715.00 přeplatek 0.00"},
        {"costs_and_part_of_the_interest_only",
         false,
         true,
         kTenthPercentADay,
         1'000'000,
         {payment(date(2024, 2, 10), 125'000)},
         // 1 250 pay the 1 200 costs and 50 of the 100.00 interest; the principal is unchanged,
         // yet the payment still closes the period.
         "2024-02-01..2024-02-10 10 × 10000.00 @ 36.5 = 100.00\n"
         "2024-02-11..2024-03-31 50 × 10000.00 @ 36.5 = 500.00\n",
         "úrok 600.00 zaplaceno 50.00 zbývá 550.00; jistina zaplaceno 0.00 zbývá 10000.00; "
         "náklady 1200.00 zaplaceno 1200.00 zbývá 0.00; den 10.00",
         "P1: #0 n1200.00 u50.00 j0.00",
         "jistina 10000.00 úrok 550.00 náklady 0.00 celkem 10550.00 přeplatek 0.00"},
        {"overpayment",
         false,
         false,
         kTenthPercentADay,
         1'000'000,
         {payment(date(2024, 2, 10), 1'100'000)},
         // 11 000 pay 100.00 interest and 10 000 principal; 900 are left over.
         "2024-02-01..2024-02-10 10 × 10000.00 @ 36.5 = 100.00\n",
         "úrok 100.00 zaplaceno 100.00 zbývá 0.00; jistina zaplaceno 10000.00 zbývá 0.00; "
         "náklady 0.00 zaplaceno 0.00 zbývá 0.00; den 0.00",
         "P1: #0 n0.00 u100.00 j10000.00 přeplatek 900.00",
         "jistina 0.00 úrok 0.00 náklady 0.00 celkem 0.00 přeplatek 900.00"},
        {"by_date_then_in_listed_order",
         false,
         false,
         kTenthPercentADay,
         1'000'000,
         {payment(date(2024, 3, 1), 50'000), payment(date(2024, 2, 10), 30'000),
          payment(date(2024, 2, 10), 100'000)},
         // 10 Feb: 100.00 interest; the first of that day pays 100 interest and 200 principal,
         // the second 1 000 principal: 8 800 remain. 11 Feb to 1 Mar: 19 + 1 = 20 days × 8.80 =
         // 176.00, paid by the 1 Mar payment with 324 principal: 8 476. 2 to 31 Mar: 30 days ×
         // 8.476 = 254.28.
         "2024-02-01..2024-02-10 10 × 10000.00 @ 36.5 = 100.00\n"
         "2024-02-11..2024-03-01 20 × 8800.00 @ 36.5 = 176.00\n"
         "2024-03-02..2024-03-31 30 × 8476.00 @ 36.5 = 254.28\n",
         "úrok 530.28 zaplaceno 276.00 zbývá 254.28; jistina zaplaceno 1524.00 zbývá 8476.00; "
         "náklady 0.00 zaplaceno 0.00 zbývá 0.00; den 8.48",
         "P1: #0 n0.00 u176.00 j324.00 | P2: #0 n0.00 u100.00 j200.00 | P3: #0 n0.00 u0.00 "
         "j1000.00",
         "jistina 8476.00 úrok 254.28 náklady 0.00 celkem 8730.28 přeplatek 0.00"},
        {"offset_due_date_bears_interest",
         true,
         false,
         kTenthPercentADay,
         1'000'000,
         {},
         // With the offset the due date is the first day of interest: 31 Jan to 31 Mar is 61
         // days, as the main window counts 60 + 1.
         "2024-01-31..2024-03-31 61 × 10000.00 @ 36.5 = 610.00\n",
         "úrok 610.00 zaplaceno 0.00 zbývá 610.00; jistina zaplaceno 0.00 zbývá 10000.00; "
         "náklady 0.00 zaplaceno 0.00 zbývá 0.00; den 10.00",
         "",
         "jistina 10000.00 úrok 610.00 náklady 0.00 celkem 10610.00 přeplatek 0.00"},
        {"offset_payment_on_the_due_date",
         true,
         true,
         kTenthPercentADay,
         1'000'000,
         {payment(date(2024, 1, 31), 200'000)},
         // The due date is a day of interest: costs 1 200 and one day's 10.00 come first, then
         // 790 principal. 1 Feb to 31 Mar: 60 × 9.21 = 552.60.
         "2024-01-31..2024-01-31 1 × 10000.00 @ 36.5 = 10.00\n"
         "2024-02-01..2024-03-31 60 × 9210.00 @ 36.5 = 552.60\n",
         "úrok 562.60 zaplaceno 10.00 zbývá 552.60; jistina zaplaceno 790.00 zbývá 9210.00; "
         "náklady 1200.00 zaplaceno 1200.00 zbývá 0.00; den 9.21",
         "P1: #0 n1200.00 u10.00 j790.00",
         "jistina 9210.00 úrok 552.60 náklady 0.00 celkem 9762.60 přeplatek 0.00"},
        {"sum_per_day_stops_with_the_principal",
         false,
         false,
         contract(10'000'000, RateUnit::SumPerDay),
         100'000,
         {payment(date(2024, 2, 5), 105'000)},
         // 10 Kč a day for 1 to 5 Feb is 50.00; the payment clears 50 interest and the 1 000
         // principal, and with no principal the daily sum runs no more.
         "2024-02-01..2024-02-05 5 × 1000.00 @ 10 = 50.00\n",
         "úrok 50.00 zaplaceno 50.00 zbývá 0.00; jistina zaplaceno 1000.00 zbývá 0.00; "
         "náklady 0.00 zaplaceno 0.00 zbývá 0.00; den 0.00",
         "P1: #0 n0.00 u50.00 j1000.00",
         "jistina 0.00 úrok 0.00 náklady 0.00 celkem 0.00 přeplatek 0.00"},
    };
    const RateTable rates = shippedTable();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Account account;
        account.asOf = date(2024, 3, 31);
        account.dueDateIsDelayDay = c.dueDateIsDelayDay;
        account.claimRecoveryCosts = c.claimCosts;
        account.invoices.push_back(invoice("F1", date(2024, 1, 31), c.amount, c.rate));
        account.payments = c.payments;
        const Statement statement = computed(account, rates);
        ASSERT_EQ(statement.invoices.size(), 1u);
        EXPECT_EQ(periodsText(statement, 0), c.periods);
        EXPECT_EQ(figuresText(statement.invoices[0]), c.figures);
        EXPECT_EQ(splitsText(statement), c.splits);
        EXPECT_EQ(totalsText(statement), c.totals);
    }
}

// ---- Several invoices ----------------------------------------------------------------------

// Invoices and payments listed newest first are taken as if listed oldest first: by due date
// and by payment day. Days weeks apart and days years apart (more than eight years across the
// list) are ordered in different ways, and both must give the same account as the list in order.
TEST(Account, ListedOrderDoesNotMatterAcrossAnySpanOfDays) {
    const struct {
        const char *name;
        int apart;  // days between one invoice's due date and the next, and between payments
    } cases[] = {{"weeks_apart", 20}, {"years_apart", 1'500}};
    const RateTable rates = shippedTable();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const sys_days first{date(2010, 1, 15)};
        Account inOrder;
        inOrder.asOf = Date{first + days{4 * c.apart}};
        inOrder.claimRecoveryCosts = true;
        for (int k = 0; k < 3; ++k) {
            inOrder.invoices.push_back(invoice("F" + std::to_string(k),
                                               Date{first + days{k * c.apart}}, 1'000'000,
                                               kTenthPercentADay));
            inOrder.payments.push_back(
                payment(Date{first + days{k * c.apart + c.apart / 2}}, 600'000));
        }
        Account reversed = inOrder;
        std::reverse(reversed.invoices.begin(), reversed.invoices.end());
        std::reverse(reversed.payments.begin(), reversed.payments.end());
        const Statement a = computed(inOrder, rates);
        const Statement b = computed(reversed, rates);
        ASSERT_EQ(a.invoices.size(), 3u);
        ASSERT_EQ(b.invoices.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(periodsText(a, k), periodsText(b, 2 - k));
            EXPECT_EQ(figuresText(a.invoices[k]), figuresText(b.invoices[2 - k]));
            const auto partsA = a.partsOf(k), partsB = b.partsOf(2 - k);
            ASSERT_EQ(partsA.size(), partsB.size());
            for (std::size_t i = 0; i < partsA.size(); ++i) {
                EXPECT_EQ(partsA[i].invoice, 2 - partsB[i].invoice);
                EXPECT_EQ(partsA[i].costs, partsB[i].costs);
                EXPECT_EQ(partsA[i].interest, partsB[i].interest);
                EXPECT_EQ(partsA[i].principal, partsB[i].principal);
            }
        }
        EXPECT_EQ(totalsText(a), totalsText(b));
        // The oldest payment, listed last, paid the earliest due invoice, listed last too.
        ASSERT_FALSE(b.partsOf(2).empty());
        EXPECT_EQ(b.partsOf(2)[0].invoice, 2u);
    }
}

// A: 10 000 due 31 Jan 2024, listed first; B: 5 000 due 15 Jan 2024; C: 2 000 due 15 Jan 2024,
// listed after B. All at 0.1 % a day, computed to 31 Mar 2024.
TEST(Account, UnnamedPaymentsGoToTheEarliestDueInvoice) {
    const struct {
        const char *name;
        std::vector<Payment> payments;
        const char *periods;  // of A, B and C, each ended by "--\n"
        const char *splits;
        const char *totals;
    } cases[] = {
        {"earliest_due_then_next",
         {payment(date(2024, 2, 10), 1'000'000)},
         // B first (due 15 Jan, listed before C): 16 Jan to 10 Feb is 16 + 10 = 26 days × 5.00
         // = 130.00; 10 000 pay it and the 5 000. C (same due date, listed later): 26 × 2.00 =
         // 52.00 and 2 000. A gets the last 10 000 − 5 130 − 2 052 = 2 818: 1 to 10 Feb 100.00
         // interest and 2 718 principal; 7 282 bear 7.282 a day for 50 days = 364.10.
         "2024-02-01..2024-02-10 10 × 10000.00 @ 36.5 = 100.00\n"
         "2024-02-11..2024-03-31 50 × 7282.00 @ 36.5 = 364.10\n--\n"
         "2024-01-16..2024-02-10 26 × 5000.00 @ 36.5 = 130.00\n--\n"
         "2024-01-16..2024-02-10 26 × 2000.00 @ 36.5 = 52.00\n--\n",
         "P1: #1 n0.00 u130.00 j5000.00 #2 n0.00 u52.00 j2000.00 #0 n0.00 u100.00 j2718.00",
         "jistina 7282.00 úrok 364.10 náklady 0.00 celkem 7646.10 přeplatek 0.00"},
        {"named_first_then_the_rest_unnamed",
         {payment(date(2024, 2, 10), 1'050'000, "A")},
         // A: 100.00 interest and 10 000 principal; the 400 left go to B: 130.00 interest and
         // 270 principal, 4 730 remain: 50 days × 4.73 = 236.50. C untouched: 16 Jan to 31 Mar
         // is 16 + 29 + 31 = 76 days × 2.00 = 152.00.
         "2024-02-01..2024-02-10 10 × 10000.00 @ 36.5 = 100.00\n--\n"
         "2024-01-16..2024-02-10 26 × 5000.00 @ 36.5 = 130.00\n"
         "2024-02-11..2024-03-31 50 × 4730.00 @ 36.5 = 236.50\n--\n"
         "2024-01-16..2024-03-31 76 × 2000.00 @ 36.5 = 152.00\n--\n",
         "P1: #0 n0.00 u100.00 j10000.00 #1 n0.00 u130.00 j270.00",
         "jistina 6730.00 úrok 388.50 náklady 0.00 celkem 7118.50 přeplatek 0.00"},
        {"named_invoice_paid_in_full_earlier",
         {payment(date(2024, 1, 10), 500'000, "B"), payment(date(2024, 2, 10), 300'000, "B")},
         // B is paid before its first day of interest; the second payment naming it finds
         // nothing owed and goes to the earliest due with anything unpaid, C: 26 × 2.00 =
         // 52.00 and 2 000; the remaining 948 go to A: 100.00 and 848, 9 152 remain,
         // 50 × 9.152 = 457.60.
         "2024-02-01..2024-02-10 10 × 10000.00 @ 36.5 = 100.00\n"
         "2024-02-11..2024-03-31 50 × 9152.00 @ 36.5 = 457.60\n--\n"
         "--\n"
         "2024-01-16..2024-02-10 26 × 2000.00 @ 36.5 = 52.00\n--\n",
         "P1: #1 n0.00 u0.00 j5000.00 | P2: #2 n0.00 u52.00 j2000.00 #0 n0.00 u100.00 j848.00",
         "jistina 9152.00 úrok 457.60 náklady 0.00 celkem 9609.60 přeplatek 0.00"},
        {"more_than_every_debt",
         {payment(date(2024, 2, 10), 2'000'000)},
         // 5 130 + 2 052 + 10 100 = 17 282 owed on 10 Feb; 2 718 are overpaid.
         "2024-02-01..2024-02-10 10 × 10000.00 @ 36.5 = 100.00\n--\n"
         "2024-01-16..2024-02-10 26 × 5000.00 @ 36.5 = 130.00\n--\n"
         "2024-01-16..2024-02-10 26 × 2000.00 @ 36.5 = 52.00\n--\n",
         "P1: #1 n0.00 u130.00 j5000.00 #2 n0.00 u52.00 j2000.00 #0 n0.00 u100.00 j10000.00 "
         "přeplatek 2718.00",
         "jistina 0.00 úrok 0.00 náklady 0.00 celkem 0.00 přeplatek 2718.00"},
    };
    const RateTable rates = shippedTable();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Account account;
        account.asOf = date(2024, 3, 31);
        account.invoices = {invoice("A", date(2024, 1, 31), 1'000'000, kTenthPercentADay),
                            invoice("B", date(2024, 1, 15), 500'000, kTenthPercentADay),
                            invoice("C", date(2024, 1, 15), 200'000, kTenthPercentADay)};
        account.payments = c.payments;
        const Statement statement = computed(account, rates);
        ASSERT_EQ(statement.invoices.size(), 3u);
        std::string periods;
        for (std::size_t i = 0; i < statement.invoices.size(); ++i) {
            periods += periodsText(statement, i) + "--\n";
        }
        EXPECT_EQ(periods, c.periods);
        EXPECT_EQ(splitsText(statement), c.splits);
        EXPECT_EQ(totalsText(statement), c.totals);
    }
}

// ---- The statutory rate over the whole history ---------------------------------------------

TEST(Account, StatutoryRateOfTheWholeHistory) {
    const struct {
        const char *name;
        Date due;
        Money amount;
        bool offset;
        Date asOf;
        std::vector<Payment> payments;
        const char *periods;
        const char *figures;
    } cases[] = {
        {"half_yearly_2008_into_2011",
         date(2008, 5, 20),
         10'000'000,
         false,
         date(2011, 3, 31),
         {},
         // 100 000 Kč; the repo rate on each half-year's first day + 7:
         // 2008 H1 3.50 → 10.50: 21 May to 30 Jun, 11 + 30 = 41 days:
         //   100 000 × 10.5 × 41 / 36 500 = 1 179.4520… → 1 179.45
         // 2008 H2 3.75 → 10.75: 184 days: 100 000 × 10.75 × 184 / 36 500 = 5 419.178… → 5 419.18
         // 2009 H1 2.25 → 9.25: 181 days: 100 000 × 9.25 × 181 / 36 500 = 4 586.986… → 4 586.99
         // 2009 H2 1.50 → 8.50: 184 days: 100 000 × 8.5 × 184 / 36 500 = 4 284.931… → 4 284.93
         // 2010 H1 1.00 → 8.00: 181 days: 100 000 × 8 × 181 / 36 500 = 3 967.123… → 3 967.12
         // 2010 H2 0.75 → 7.75, and 2011 H1 0.75 → 7.75 again: no change, one period of
         //   184 + 90 = 274 days: 100 000 × 7.75 × 274 / 36 500 = 5 817.808… → 5 817.81
         // Sum: 25 255.48; a further day on 7.75 %: 100 000 × 7.75 / 36 500 = 21.232… → 21.23.
         "2008-05-21..2008-06-30 41 × 100000.00 @ 10.5 = 1179.45\n"
         "2008-07-01..2008-12-31 184 × 100000.00 @ 10.75 = 5419.18\n"
         "2009-01-01..2009-06-30 181 × 100000.00 @ 9.25 = 4586.99\n"
         "2009-07-01..2009-12-31 184 × 100000.00 @ 8.5 = 4284.93\n"
         "2010-01-01..2010-06-30 181 × 100000.00 @ 8 = 3967.12\n"
         "2010-07-01..2011-03-31 274 × 100000.00 @ 7.75 = 5817.81\n",
         "úrok 25255.48 zaplaceno 0.00 zbývá 25255.48; jistina zaplaceno 0.00 zbývá 100000.00; "
         "náklady 0.00 zaplaceno 0.00 zbývá 0.00; den 21.23"},
        {"half_yearly_cut_by_a_payment",
         date(2007, 6, 30),
         3'650'000,
         true,
         date(2007, 12, 31),
         {payment(date(2007, 8, 31), 1'825'000)},
         // 36 500 Kč. With the offset 30 Jun 2007 bears interest at the rate chosen from 1 Jul:
         // 2007 H2, repo 2.75 on 1 Jul → 9.75, 36 500 × 9.75 / 36 500 = 9.75 a day. 30 Jun to
         // 31 Aug is 1 + 31 + 31 = 63 days: 614.25. 18 250 pay them and 17 635.75 principal;
         // 18 864.25 bear 1 Sep to 31 Dec, 122 days: 18 864.25 × 9.75 = 183 926.4375, × 122 =
         // 22 439 025.1875, / 36 500 = 614.7678… → 614.77; a day: 5.0390… → 5.04.
         "2007-06-30..2007-08-31 63 × 36500.00 @ 9.75 = 614.25\n"
         "2007-09-01..2007-12-31 122 × 18864.25 @ 9.75 = 614.77\n",
         "úrok 1229.02 zaplaceno 614.25 zbývá 614.77; jistina zaplaceno 17635.75 zbývá 18864.25; "
         "náklady 0.00 zaplaceno 0.00 zbývá 0.00; den 5.04"},
        {"twice_the_discount_rate_fixed",
         date(2003, 12, 31),
         5'000'000,
         false,
         date(2004, 12, 31),
         {},
         // First day 1 Jan 2004: discount 1.00 (from 1 Aug 2003) → 2.00 %, fixed though the
         // discount rate rose on 25 Jun and 27 Aug 2004. 2004 has 366 days, the year 365:
         // 50 000 × 2 × 366 / 36 500 = 1 002.739… → 1 002.74; a day: 2.739… → 2.74.
         "2004-01-01..2004-12-31 366 × 50000.00 @ 2 = 1002.74\n",
         "úrok 1002.74 zaplaceno 0.00 zbývá 1002.74; jistina zaplaceno 0.00 zbývá 50000.00; "
         "náklady 0.00 zaplaceno 0.00 zbývá 0.00; den 2.74"},
        {"first_day_of_the_doubled_discount",
         date(1994, 7, 14),
         3'650'000,
         false,
         date(1994, 8, 14),
         {},
         // 15 Jul 1994: discount 8.00 (from 10 Jun 1993) → 16 %: 36 500 × 16 / 36 500 = 16.00
         // a day, 17 + 14 = 31 days: 496.00.
         "1994-07-15..1994-08-14 31 × 36500.00 @ 16 = 496.00\n",
         "úrok 496.00 zaplaceno 0.00 zbývá 496.00; jistina zaplaceno 0.00 zbývá 36500.00; "
         "náklady 0.00 zaplaceno 0.00 zbývá 0.00; den 16.00"},
        {"half_yearly_paid_off_long_ago",
         date(2008, 5, 20),
         3'650'000,
         false,
         date(2026, 12, 13),
         {payment(date(2008, 5, 31), 4'000'000)},
         // Paid on 31 May 2008: 11 days × 10.50 = 115.50 and the 36 500; the later half-years,
         // 2026 H2 among them, which the table does not know yet, do not matter.
         "2008-05-21..2008-05-31 11 × 36500.00 @ 10.5 = 115.50\n",
         "úrok 115.50 zaplaceno 115.50 zbývá 0.00; jistina zaplaceno 36500.00 zbývá 0.00; "
         "náklady 0.00 zaplaceno 0.00 zbývá 0.00; den 0.00"},
        {"fixed_since_2014",
         date(2024, 6, 30),
         3'650'000,
         false,
         date(2024, 7, 31),
         {},
         // 1 Jul 2024: repo 4.75 (from 28 Jun) + 8 = 12.75: 36 500 × 12.75 / 36 500 = 12.75 a
         // day, 31 days: 395.25.
         "2024-07-01..2024-07-31 31 × 36500.00 @ 12.75 = 395.25\n",
         "úrok 395.25 zaplaceno 0.00 zbývá 395.25; jistina zaplaceno 0.00 zbývá 36500.00; "
         "náklady 0.00 zaplaceno 0.00 zbývá 0.00; den 12.75"},
    };
    const RateTable rates = shippedTable();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Account account;
        account.asOf = c.asOf;
        account.dueDateIsDelayDay = c.offset;
        account.invoices.push_back(invoice("F1", c.due, c.amount, statutory()));
        account.payments = c.payments;
        const Statement statement = computed(account, rates);
        ASSERT_EQ(statement.invoices.size(), 1u);
        EXPECT_EQ(periodsText(statement, 0), c.periods);
        EXPECT_EQ(figuresText(statement.invoices[0]), c.figures);
        for (const Period &period : statement.periodsOf(0)) {
            ASSERT_NE(statement.statutoryRate(period.rate), nullptr);
            EXPECT_EQ(period.rate.unit, RateUnit::PercentPerYear);
        }
    }
}

TEST(Account, TheRunningRateSaysWhetherItChangesEveryHalfYear) {
    const RateTable rates = shippedTable();
    const struct {
        const char *name;
        Date due;
        int rate;  // hundredths of a percent, on "ke dni"
        bool changes;
    } cases[] = {
        // 2011 H1 of a delay from 2008: repo 0.75 + 7.
        {"half_yearly", date(2008, 5, 20), 775, true},
        // 1 Jan 2004: 2 × 1.00.
        {"doubled_discount", date(2003, 12, 31), 200, false},
        // 1 Jul 2010: repo 0.75 on 30 Jun 2010 + 7.
        {"fixed_2010", date(2010, 6, 30), 775, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Account account;
        account.asOf = date(2011, 3, 31);
        account.invoices.push_back(invoice("F1", c.due, 100'000, statutory()));
        const Statement statement = computed(account, rates);
        ASSERT_TRUE(statement.invoices[0].runningRate.has_value());
        const RunningRate &running = *statement.invoices[0].runningRate;
        EXPECT_EQ(running.rate.value, RateMicros{c.rate} * 10'000);
        ASSERT_NE(statement.statutoryRate(running.rate), nullptr);
        EXPECT_EQ(statement.statutoryRate(running.rate)->rate, c.rate);
        EXPECT_EQ(running.changesEveryHalfYear, c.changes);
    }
}

// ---- Refusals ------------------------------------------------------------------------------

TEST(Account, RefusesWhatItCannotCompute) {
    const RateTable rates = shippedTable();
    const Invoice good = invoice("OK", date(2024, 1, 31), 100'000, kTenthPercentADay);
    const struct {
        const char *name;
        Date asOf;
        std::vector<Invoice> invoices;
        std::vector<Payment> payments;
        std::optional<std::size_t> invoice;
        const char *reason;  // a part of the reason
    } cases[] = {
        {"delay_before_15_july_1994",
         date(2024, 3, 31),
         {good, invoice("F-94", date(1994, 7, 13), 100'000, statutory())},
         {},
         1,
         "Fakturu „F-94“ nelze spočítat: prodlení začalo 14. 7. 1994, tedy před 15. 7. 1994"},
        {"delay_from_2026_has_no_regime",
         date(2026, 3, 31),
         {invoice("F-26", date(2025, 12, 31), 100'000, statutory())},
         {},
         0,
         "prodlení začalo 1. 1. 2026 a pravidlo pro prodlení, které začalo tohoto dne, v tabulce "
         "sazeb není; zadejte sazbu jako smluvní, nebo pravidlo doplňte do své tabulky sazeb "
         "(nápověda, kapitola „Doplnění pravidla“)"},
        {"half_year_after_the_table",
         date(2026, 12, 13),
         {invoice("F-08", date(2008, 5, 20), 100'000, statutory())},
         {},
         0,
         "sazba se řídí repo sazbou ČNB ke dni 1. 7. 2026, tabulka sazeb je však úplná jen do "
         "5. 2. 2026"},
        {"duplicate_number",
         date(2024, 3, 31),
         {good, good},
         {},
         1,
         "Číslo faktury „OK“ je v účtu dvakrát."},
        {"payment_names_unknown_invoice",
         date(2024, 3, 31),
         {good},
         {payment(date(2024, 2, 1), 100, "X-1")},
         std::nullopt,
         "Úhrada č. 1 ze dne 1. 2. 2024 jmenuje fakturu „X-1“, která v účtu není."},
        {"invalid_due_date",
         date(2024, 3, 31),
         {invoice("F-29", date(2023, 2, 29), 100'000, kTenthPercentADay)},
         {},
         0,
         "datum splatnosti není platné datum"},
        {"invalid_payment_date",
         date(2024, 3, 31),
         {good},
         {payment(date(2024, 4, 31), 100)},
         std::nullopt,
         "Úhrada č. 1 nemá platné datum."},
        {"invalid_day", date(2024, 13, 1), {good}, {}, std::nullopt, "„ke dni“ není platné datum"},
        {"negative_amount",
         date(2024, 3, 31),
         {invoice("NEG", date(2024, 1, 31), -1, kTenthPercentADay)},
         {},
         0,
         "částka leží mimo"},
        {"amount_above_the_largest",
         date(2024, 3, 31),
         {invoice("BIG", date(2024, 1, 31), kMaxAmount + 1, kTenthPercentADay)},
         {},
         0,
         "částka leží mimo"},
        {"negative_payment",
         date(2024, 3, 31),
         {good},
         {payment(date(2024, 2, 1), -100)},
         std::nullopt,
         "Úhrada č. 1: částka leží mimo"},
        // 999 999 999 999.99 Kč at 999 999.999999 % a day for 60 days is about 6 · 10^19 Kč.
        {"interest_would_overflow",
         date(2024, 3, 31),
         {invoice("MAX", date(2024, 1, 31), kMaxAmount,
                  contract(kMaxRateMicros, RateUnit::PercentPerDay))},
         {},
         0,
         "přesáhl největší částku"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Account account;
        account.asOf = c.asOf;
        account.invoices = c.invoices;
        account.payments = c.payments;
        const StatementResult result = computeStatement(account, rates);
        ASSERT_FALSE(result.ok());
        ASSERT_TRUE(result.refusal.has_value());
        EXPECT_EQ(result.refusal->invoice, c.invoice);
        EXPECT_NE(result.refusal->reason.find(c.reason), std::string::npos)
            << result.refusal->reason;
    }
}

// The largest amount over a delay of thousands of years still computes exactly where the result
// fits: 999 999 999 999.99 Kč at 0.000001 % a year for 3 285 000 days is
// 999 999.99999999 × 3 285 000 / 36 500 = 89 999 999.9999991 → 90 000 000.00 Kč.
TEST(Account, ExtremeButRepresentableFiguresStayExact) {
    Account account;
    account.asOf = date(9001, 1, 1);
    const Date due{sys_days{date(9001, 1, 1)} - days{9000 * 365}};
    account.invoices.push_back(
        invoice("F1", due, kMaxAmount, contract(1, RateUnit::PercentPerYear)));
    const Statement statement = computed(account, shippedTable());
    ASSERT_EQ(statement.periodsOf(0).size(), 1u);
    EXPECT_EQ(statement.periodsOf(0)[0].days, 9000 * 365);
    EXPECT_EQ(statement.invoices[0].interestAccrued, 9'000'000'000);
}

// ---- Payments kept scheduled between computations -------------------------------------------

// The account window computes one account again and again, keeping the payments as they were
// scheduled while only the invoices' figures change. Each computation with the kept schedule
// gives what a fresh one gives, refusals included; a payment's new amount is taken where the
// caller names it, and a new key, another "ke dni" or another count of payments has the payments
// read again.
TEST(Account, KeptPaymentScheduleGivesWhatAFreshComputationGives) {
    const RateTable rates = shippedTable();
    Account account;
    account.asOf = date(2024, 12, 31);
    account.claimRecoveryCosts = true;
    account.invoices = {
        invoice("F1", date(2024, 3, 31), 1'000'000, kTenthPercentADay),
        invoice("F2", date(2024, 1, 15), 500'000, statutory()),
        invoice("F3", date(2024, 6, 30), 2'000'000, contract(50'000, RateUnit::PermillePerDay))};
    account.payments = {payment(date(2024, 7, 1), 700'000),
                        payment(date(2024, 2, 1), 300'000, "F3"), payment(date(2024, 5, 5), 0),
                        payment(date(2025, 1, 10), 100'000), payment(date(2024, 9, 9), 1'500'000)};
    PaymentSchedule schedule;
    std::uint64_t key = 1;
    const auto same = [&](const char *step, std::vector<std::size_t> amountsChanged = {}) {
        SCOPED_TRACE(step);
        const StatementResult kept =
            computeStatement(account, rates, schedule, key, amountsChanged);
        const StatementResult fresh = computeStatement(account, rates);
        ASSERT_EQ(kept.ok(), fresh.ok());
        if (!fresh.ok()) {
            EXPECT_EQ(kept.refusal->reason, fresh.refusal->reason);
            EXPECT_EQ(kept.refusal->invoice, fresh.refusal->invoice);
            return;
        }
        EXPECT_EQ(formatStatement(account, *kept.statement, StatementFormat::Json),
                  formatStatement(account, *fresh.statement, StatementFormat::Json));
    };
    same("first");
    // What the schedule does not depend on, under the same key.
    account.invoices[0].amount = 1'234'567;
    same("an amount");
    account.invoices[1].dueDate = date(2024, 8, 1);
    same("a due date, the invoices' order by due date changed");
    account.invoices[2].rate = statutory();
    same("a rate");
    account.claimRecoveryCosts = false;
    account.dueDateIsDelayDay = true;
    same("costs and the first day");
    account.invoices[0].amount = -1;
    same("an invoice refused before the payments are read");
    account.invoices[0].amount = 1'000'000;
    same("and accepted again");
    // What the engine sees itself under the same key.
    account.asOf = date(2025, 1, 31);
    same("another day: the payment of 10 January now counts");
    account.payments.push_back(payment(date(2024, 10, 1), 50'000, "F2"));
    same("a payment more");
    // A payment's amount alone, named by the caller, under the same key; also one that now
    // credits nothing, and one that did not.
    account.payments[0].amount = 900'000;
    account.payments[4].amount = 1'400'000;
    same("two payments' amounts", {0, 4});
    account.payments[0].amount = 0;
    same("a payment of nothing", {0});
    account.payments[2].amount = 10'000;
    same("a payment of something", {2});
    account.payments[0].amount = 900'000;
    same("again", {0});
    // What only the caller knows, under a new key.
    account.payments[0].amount = 800'000;
    ++key;
    same("a payment's amount");
    account.payments[4].date = date(2024, 2, 2);
    ++key;
    same("a payment's day");
    std::swap(account.invoices[0], account.invoices[2]);
    ++key;
    same("the invoices' order, which moves the invoice a payment names");
    account.payments[1].invoice = "F9";
    ++key;
    same("a payment naming no invoice is refused");
    account.payments[1].invoice = "F1";
    ++key;
    same("and named again");
    account.invoices[1].number = "F1";
    ++key;
    same("a number given twice is refused");
}

}  // namespace
