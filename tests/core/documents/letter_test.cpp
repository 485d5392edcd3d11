/*
 * Tests how a payment demand letter is composed from an account, a statement of what is owed on
 * it, and letter options. Helpers build a one-invoice account and a hand-written statement whose
 * figures the letter only formats, so each test changes just the field it examines. composeLetter
 * checks the options and the letter date first. It then fills the heading, table, totals,
 * running-interest sentences, payment block and SPAYD payment string, or leaves a reason in
 * qrProblem when no code can be made. The free helpers for options, the pay-by date and address
 * lines are tested on their own.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/documents/letter.h"

using namespace korvato;
using namespace korvato::account;
using namespace korvato::letter;
using std::chrono::year;

namespace {

// Takes an int year and unsigned month and day, matching the std::chrono constructors the Date is
// built from.
Date day(int y, unsigned m, unsigned d) {
    return Date{year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// The ČNB's example account, 19-2000145399/0800 = CZ65 0800 0000 1920 0014 5399.
constexpr const char *kAccount = "19-2000145399/0800";
// Made of CZ, check digits 65, bank code 0800, the prefix padded to 000019 and the number
// 2000145399; the SPAYD strings expect this compact form.
constexpr const char *kIban = "CZ6508000000192000145399";

// Every test invoice carries a contractual rate of 0,05 % a day, kept in millionths of a percent.
// Money is in hundredths of a crown, so 1'000'000 is 10 000,00 Kč.
Invoice invoice(std::string number, Date due, Money amount, std::string vs = "") {
    Invoice i;
    i.number = std::move(number);
    i.dueDate = due;
    i.amount = amount;
    i.variableSymbol = std::move(vs);
    i.rate.statutory = false;
    i.rate.value = 50'000;  // 0,05
    i.rate.unit = RateUnit::PercentPerDay;
    return i;
}

// An invoice's statement written by hand: the letter only repeats its figures.
InvoiceStatement owed(Money paid, Money remaining, Money interest,
                      std::optional<RunningRate> running = std::nullopt) {
    // Accrued and remaining interest are set equal, as if none of the interest had been paid, so
    // the interest column shows what was accrued.
    InvoiceStatement s;
    s.principalPaid = paid;
    s.principalRemaining = remaining;
    s.interestAccrued = interest;
    s.interestRemaining = interest;
    s.runningRate = running;
    return s;
}

// Sets only the value and unit and leaves every other field at its default.
RunningRate contractual(RateMicros value, RateUnit unit) {
    RunningRate r;
    r.rate.value = value;
    r.rate.unit = unit;
    return r;
}

// A statutory running rate and its basis, which a statement keeps in its list of statutory
// rates: the rate names it as the list's first.
struct Statutory {
    RunningRate running;
    StatutoryRate basis;
};

// basis.rate is value / 10'000; for 14'750'000 that is 1475. points uses the same scale, so 700
// prints as 7 percentage points. A half-yearly rate gets the rule for the first day of each
// half-year, a fixed one the rule for the first day of the half-year.
Statutory statutory(RateMicros value, std::string decree, int points, bool halfYearly) {
    Statutory s;
    s.running.rate.value = value;
    s.running.rate.unit = RateUnit::PercentPerYear;
    s.running.rate.statutory = 0;
    s.running.changesEveryHalfYear = halfYearly;
    s.basis.rate = static_cast<int>(value / 10'000);
    s.basis.points = points;
    s.basis.decree = std::move(decree);
    s.basis.rule = halfYearly ? ReferenceDayRule::FirstDayOfEachHalfYear
                              : ReferenceDayRule::FirstDayOfHalfYear;
    return s;
}

// The totals take only each invoice's remaining principal and remaining interest, plus the costs
// passed once for the whole statement, and the total is their sum. Example: one invoice with
// 1'000'000 and 15'000 left gives 1'015'000, printed as 10 150,00 Kč.
Statement withTotals(std::vector<InvoiceStatement> invoices, Money costs = 0) {
    Statement s;
    s.invoices = std::move(invoices);
    for (const InvoiceStatement &i : s.invoices) {
        s.totals.principal += i.principalRemaining;
        s.totals.interest += i.interestRemaining;
    }
    s.totals.costs = costs;
    s.totals.total = s.totals.principal + s.totals.interest + costs;
    return s;
}

// One invoice of 10 000,00 Kč due 31. 1. 2024 at 0,05 % a day, "ke dni" 1. 3. 2024: 30 days
// (1 Feb to 1 Mar of a leap year), 10 000 × 0,0005 × 30 = 150,00 Kč of interest.
Account oneInvoiceAccount() {
    // The comma in the creditor's address and the newline in the debtor's both become line breaks
    // in the printed address.
    Account a;
    a.creditor = {"Alfa s.r.o.", "Dlouhá 12, 602 00 Brno", "25596641", kAccount, {}};
    a.debtor = {"Beta a. s.", "Krátká 3\n110 00 Praha 1", "", "", {}};
    a.asOf = day(2024, 3, 1);
    a.invoices = {invoice("2024001", day(2024, 1, 31), 1'000'000, "2024001")};
    return a;
}

Statement oneInvoiceStatement() {
    return withTotals({owed(0, 1'000'000, 15'000, contractual(50'000, RateUnit::PercentPerDay))});
}

LetterOptions options(LetterKind kind = LetterKind::Demand) {
    LetterOptions o;
    o.kind = kind;
    o.place = "Brno";
    // Three days after the account's "ke dni" of 1. 3. 2024; an earlier date than that would be
    // refused.
    o.date = day(2024, 3, 4);
    return o;
}

// The letter the options make; a refusal fails the test.
Letter composed(const Account &account, const Statement &statement, const LetterOptions &o) {
    // On a refusal the test fails here and an empty Letter is returned, so the later expectations
    // fail on values instead of crashing on an empty optional.
    LetterResult made = composeLetter(account, statement, o);
    EXPECT_TRUE(made.ok()) << made.problem.value_or("");
    return made.letter.value_or(Letter{});
}

// The creditor heading adds an "IČO" line, the debtor's address splits at its newline, and the
// table's interest column is headed with the "ke dni" date.
TEST(Letter, OneInvoice) {
    const Letter l = composed(oneInvoiceAccount(), oneInvoiceStatement(), options());
    EXPECT_EQ(l.title, "Výzva k úhradě");
    EXPECT_EQ(l.subject, "Věc: Výzva k úhradě dlužné částky");
    EXPECT_EQ(l.creditorHeading, (std::vector<std::string>{"Alfa s.r.o.", "Dlouhá 12",
                                                           "602 00 Brno", "IČO 25596641"}));
    EXPECT_EQ(l.debtorAddress,
              (std::vector<std::string>{"Beta a. s.", "Krátká 3", "110 00 Praha 1"}));
    EXPECT_EQ(l.placeAndDate, "Brno 4. 3. 2024");
    EXPECT_EQ(l.tableHeader, (TableRow{"Faktura", "VS", "Splatnost", "Jistina", "Uhrazeno", "Zbývá",
                                       "Úrok k 1. 3. 2024"}));
    ASSERT_EQ(l.tableRows.size(), 1u);
    EXPECT_EQ(l.tableRows[0], (TableRow{"2024001", "2024001", "31. 1. 2024", "10 000,00", "0,00",
                                        "10 000,00", "150,00"}));
    // No costs line is shown when the statement carries no costs.
    EXPECT_FALSE(l.costs);
    EXPECT_EQ(l.total, "Celkem dlužíte ke dni 1. 3. 2024: 10 150,00 Kč");
    // The sentence starts the day after "ke dni", since interest up to that day is already in the
    // table.
    EXPECT_EQ(l.runningInterest,
              (std::vector<std::string>{"Z jistiny 10 000,00 Kč faktury č. 2024001 běží dále "
                                        "smluvní úrok z prodlení 0,05 % denně od 2. 3. 2024 do "
                                        "zaplacení."}));
    // 4. 3. 2024 and 7 days.
    EXPECT_EQ(l.payBy, day(2024, 3, 11));
    EXPECT_EQ(l.demand,
              "Vyzýváme Vás, abyste celou dlužnou částku 10 150,00 Kč uhradili nejpozději do "
              "11. 3. 2024 na tento účet:");
    // One invoice with its own symbol gives five rows: national account, printed IBAN, symbol,
    // total and pay-by date.
    ASSERT_EQ(l.payment.size(), 5u);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Číslo účtu:", "19-2000145399/0800"},
        {"IBAN:", "CZ65 0800 0000 1920 0014 5399"},
        {"Variabilní symbol:", "2024001"},
        {"Částka:", "10 150,00 Kč"},
        {"Splatnost:", "11. 3. 2024"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(l.payment[i].label, expected[i].first);
        EXPECT_EQ(l.payment[i].value, expected[i].second);
    }
    EXPECT_FALSE(l.lawsuit);
    EXPECT_EQ(l.signature, "Alfa s.r.o.");
    // SPAYD fields are separated by asterisks: the compact IBAN, the amount with a point and two
    // places, the currency, the invoice's own symbol as X-VS, and a message naming the invoice.
    EXPECT_EQ(l.spayd,
              "SPD*1.0*ACC:CZ6508000000192000145399*AM:10150.00*CC:CZK*X-VS:2024001*"
              "MSG:Faktura 2024001*");
    EXPECT_FALSE(l.qrProblem);
}

// A pre-action letter adds a lawsuit paragraph, checked here only for key phrases. With recovery
// costs claimed on the account and carried in the statement, a costs line appears and both the
// total and the SPAYD amount include the costs.
TEST(Letter, PreActionAndCosts) {
    Account a = oneInvoiceAccount();
    a.claimRecoveryCosts = true;
    // The same figures and 1 200 Kč of costs: 10 150,00 + 1 200,00 = 11 350,00 Kč.
    Statement s = oneInvoiceStatement();
    // Costs are set on the invoice, but withTotals reads only principal and interest from the
    // invoices, so the costs are passed again as its second argument.
    s.invoices[0].costsClaimed = s.invoices[0].costsRemaining = 120'000;
    s = withTotals(s.invoices, 120'000);
    const Letter l = composed(a, s, options(LetterKind::PreAction));
    EXPECT_EQ(l.title, "Předžalobní výzva");
    EXPECT_EQ(l.subject, "Věc: Předžalobní výzva k úhradě dlužné částky");
    EXPECT_EQ(l.costs,
              "Náklady spojené s uplatněním pohledávek (§ 3 nařízení vlády č. 351/2013 Sb.): "
              "1 200,00 Kč");
    EXPECT_EQ(l.total, "Celkem dlužíte ke dni 1. 3. 2024: 11 350,00 Kč");
    ASSERT_TRUE(l.lawsuit);
    EXPECT_NE(l.lawsuit->find("§ 142a"), std::string::npos);
    EXPECT_NE(l.lawsuit->find("žalobu"), std::string::npos);
    EXPECT_NE(l.lawsuit->find("náhradu nákladů"), std::string::npos);
    EXPECT_EQ(l.spayd,
              "SPD*1.0*ACC:CZ6508000000192000145399*AM:11350.00*CC:CZK*X-VS:2024001*"
              "MSG:Faktura 2024001*");
}

// Rows keep the account's order with the paid invoice dropped, and the table's total row adds up
// only the rows shown.
TEST(Letter, TableOfSeveralInvoices) {
    Account a = oneInvoiceAccount();
    a.invoices.push_back(invoice("2024002", day(2024, 2, 10), 250'050, "2024002"));
    a.invoices.push_back(invoice("2024003", day(2024, 2, 20), 99'900, "2024003"));
    // The second paid in part (100,00 of 2 500,50), the third in full with its interest: it
    // is left out of the table. Sums: principal 10 000,00 + 2 500,50 = 12 500,50, paid 100,00,
    // remaining 12 400,50, interest 150,00 + 12,34 = 162,34.
    const Statement s =
        withTotals({owed(0, 1'000'000, 15'000, contractual(50'000, RateUnit::PercentPerDay)),
                    owed(10'000, 240'050, 1'234, contractual(50'000, RateUnit::PercentPerDay)),
                    owed(99'900, 0, 0)});
    const Letter l = composed(a, s, options());
    ASSERT_EQ(l.tableRows.size(), 2u);
    EXPECT_EQ(l.tableRows[1], (TableRow{"2024002", "2024002", "10. 2. 2024", "2 500,50", "100,00",
                                        "2 400,50", "12,34"}));
    EXPECT_EQ(l.tableTotal,
              (TableRow{"Celkem", "", "", "12 500,50", "100,00", "12 400,50", "162,34"}));
    // 12 400,50 + 162,34
    EXPECT_EQ(l.total, "Celkem dlužíte ke dni 1. 3. 2024: 12 562,84 Kč");
    // One rate from one day: one sentence names both and the principal left of them.
    EXPECT_EQ(l.runningInterest,
              std::vector<std::string>{"Z jistin faktur č. 2024001 a 2024002, celkem 12 400,50 Kč, "
                                       "běží dále smluvní úrok z prodlení 0,05 % denně od "
                                       "2. 3. 2024 do zaplacení."});
    // Several invoices: the user's symbol, here none.
    EXPECT_EQ(l.variableSymbol, "");
    // With no symbol the SPAYD string has no X-VS field, and its message uses the plural form and
    // lists only the invoices in the table.
    EXPECT_EQ(l.spayd,
              "SPD*1.0*ACC:CZ6508000000192000145399*AM:12562.84*CC:CZK*"
              "MSG:Faktury 2024001, 2024002*");
}

struct RunningCase {
    const char *name;
    std::optional<RunningRate> running;
    // Principal left; the paid part is the rest of 1'000'000.
    Money remaining;
    std::string expected;                               // empty: no sentence
    std::optional<StatutoryRate> basis = std::nullopt;  // of a statutory running rate
};

// Each unit has its own wording: per mille a year (36'500'000 is 36,5 ‰), a fixed sum a day in
// crowns (50'000'000 is 50 Kč) and percent. A fixed statutory rate prints its value and decree. A
// half-yearly one names the decree and the rule, and gives the rate only as of "ke dni". With no
// principal left there is no sentence.
TEST(Letter, RunningInterestSentence) {
    const std::string head = "Z jistiny 10 000,00 Kč faktury č. 2024001 běží dále ";
    const Statutory fixed =
        statutory(14'750'000, "nařízení vlády č. 351/2013 Sb., § 2", 800, false);
    const Statutory halfYearly = statutory(
        7'750'000, "nařízení vlády č. 142/1994 Sb., § 1, ve znění nařízení vlády č. 163/2005 Sb.",
        700, true);
    const std::vector<RunningCase> cases = {
        {"per mille a year", contractual(36'500'000, RateUnit::PermillePerYear), 1'000'000,
         head + "smluvní úrok z prodlení 36,5 ‰ ročně od 2. 3. 2024 do zaplacení."},
        {"sum a day", contractual(50'000'000, RateUnit::SumPerDay), 1'000'000,
         head + "smluvní úrok z prodlení 50 Kč denně od 2. 3. 2024 do zaplacení."},
        {"statutory fixed", fixed.running, 1'000'000,
         head + "zákonný úrok z prodlení 14,75 % ročně (nařízení vlády č. 351/2013 Sb., § 2) od "
                "2. 3. 2024 do zaplacení.",
         fixed.basis},
        {"statutory half-yearly", halfYearly.running, 1'000'000,
         head + "zákonný úrok z prodlení od 2. 3. 2024 do zaplacení podle nařízení vlády č. "
                "142/1994 Sb., § 1, ve znění nařízení vlády č. 163/2005 Sb., jehož sazba se mění "
                "každé kalendářní pololetí (repo sazba ČNB platná pro jeho první den zvýšená o 7 "
                "procentních bodů); ke dni 1. 3. 2024 činí 7,75 % ročně.",
         halfYearly.basis},
        {"principal paid", std::nullopt, 0, ""},
    };
    for (const RunningCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Paid and remaining always add up to the invoice's 1'000'000, with 5,00 Kč of interest in
        // each case.
        Statement s = withTotals({owed(1'000'000 - c.remaining, c.remaining, 500, c.running)});
        // The basis goes in as the only entry, matching the index 0 that statutory() sets.
        if (c.basis) s.statutoryRates.push_back(*c.basis);
        const Letter l = composed(oneInvoiceAccount(), s, options());
        if (c.expected.empty()) {
            EXPECT_TRUE(l.runningInterest.empty());
        } else {
            EXPECT_EQ(l.runningInterest, std::vector<std::string>{c.expected});
        }
    }
}

// Forty invoices of one rate from one day make one sentence, of their principal together:
// 40 × 1 000,00 Kč and 1 + 2 + … + 40 = 820 haléřů, 40 008,20 Kč.
TEST(Letter, FortyInvoicesOfEqualTermsShareOneSentence) {
    // Invoice k has the number k and a principal of 100'000 + k hundredths, all due 31. 1. 2024
    // with no symbol.
    Account a = oneInvoiceAccount();
    a.invoices.clear();
    std::vector<InvoiceStatement> statements;
    for (int k = 1; k <= 40; ++k) {
        a.invoices.push_back(invoice(std::to_string(k), day(2024, 1, 31), 100'000 + k));
        statements.push_back(
            owed(0, 100'000 + k, 1'500, contractual(50'000, RateUnit::PercentPerDay)));
    }
    const Letter l = composed(a, withTotals(statements), options());
    // Every invoice still gets its own table row; only the interest sentence is merged.
    EXPECT_EQ(l.tableRows.size(), 40u);
    EXPECT_EQ(
        l.runningInterest,
        std::vector<std::string>{
            "Z jistin faktur č. 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, "
            "19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, "
            "39 a 40, celkem 40 008,20 Kč, běží dále smluvní úrok z prodlení 0,05 % denně od "
            "2. 3. 2024 do zaplacení."});
}

struct GroupInvoice {
    const char *number;
    Date due;
    Money remaining;
    RunningRate running;  // a statutory one names its basis by its place in the case's bases
};

struct GroupCase {
    const char *name;
    std::vector<GroupInvoice> invoices;
    std::vector<StatutoryRate> bases;
    // Copied to the account; when set, interest runs from the due date itself instead of from the
    // day after.
    bool dueDateIsDelayDay;
    std::vector<std::string> expected;
};

// Points a copy of a statutory running rate at one entry of the statement's statutoryRates. The
// fixed and older bases share 14,75 %, so the entry alone tells them apart.
RunningRate onBasis(RunningRate running, std::uint32_t place) {
    running.rate.statutory = place;
    return running;
}

// The invoices of one rate, one legal basis and one first day share a sentence; any of the
// three different, they do not. "Ke dni" 1. 3. 2024: the interest runs on from 2. 3. 2024, or
// from the first day of interest of an invoice not yet due then.
TEST(Letter, RunningInterestSentencesJoined) {
    const RunningRate perDay = contractual(50'000, RateUnit::PercentPerDay);
    const RunningRate perMilleYear = contractual(36'500'000, RateUnit::PermillePerYear);
    const RunningRate sumPerDay = contractual(50'000'000, RateUnit::SumPerDay);
    // The same 14,75 % a year as the statutory rates but contractual, so it forms a group of its
    // own.
    const RunningRate contractualYear = contractual(14'750'000, RateUnit::PercentPerYear);
    const Statutory fixed =
        statutory(14'750'000, "nařízení vlády č. 351/2013 Sb., § 2", 800, false);
    const Statutory older = statutory(
        14'750'000, "nařízení vlády č. 142/1994 Sb., ve znění nařízení vlády č. 33/2010 Sb.", 700,
        false);
    const Statutory halfYearly = statutory(
        7'750'000, "nařízení vlády č. 142/1994 Sb., § 1, ve znění nařízení vlády č. 163/2005 Sb.",
        700, true);
    // jan31 is overdue by "ke dni", mar1 falls due on it, and mar15 falls due after it.
    const Date jan31 = day(2024, 1, 31), mar1 = day(2024, 3, 1), mar15 = day(2024, 3, 15);
    // Principals: A 1 000,00, B 2 000,00, C 500,50, D 250,25.
    const std::vector<GroupCase> cases = {
        {"different rates",
         {{"A", jan31, 100'000, perDay},
          {"B", jan31, 200'000, perMilleYear},
          {"C", jan31, 50'050, perDay}},
         {},
         false,
         {"Z jistin faktur č. A a C, celkem 1 500,50 Kč, běží dále smluvní úrok z prodlení "
          "0,05 % denně od 2. 3. 2024 do zaplacení.",
          "Z jistiny 2 000,00 Kč faktury č. B běží dále smluvní úrok z prodlení 36,5 ‰ ročně "
          "od 2. 3. 2024 do zaplacení."}},
        // Due on "ke dni" its interest runs from the day after too; due after it, from the day
        // after its due date.
        {"different first days",
         {{"A", jan31, 100'000, perDay},
          {"B", mar15, 200'000, perDay},
          {"C", mar15, 50'050, perDay},
          {"D", mar1, 25'025, perDay}},
         {},
         false,
         {"Z jistin faktur č. A a D, celkem 1 250,25 Kč, běží dále smluvní úrok z prodlení "
          "0,05 % denně od 2. 3. 2024 do zaplacení.",
          "Z jistin faktur č. B a C, celkem 2 500,50 Kč, běží dále smluvní úrok z prodlení "
          "0,05 % denně od 16. 3. 2024 do zaplacení."}},
        // The account's offset 1: the due date is the first day of interest.
        {"due date the first day",
         {{"A", jan31, 100'000, perDay},
          {"B", mar15, 200'000, perDay},
          {"C", mar1, 50'050, perDay}},
         {},
         true,
         {"Z jistin faktur č. A a C, celkem 1 500,50 Kč, běží dále smluvní úrok z prodlení "
          "0,05 % denně od 2. 3. 2024 do zaplacení.",
          "Z jistiny 2 000,00 Kč faktury č. B běží dále smluvní úrok z prodlení 0,05 % denně od "
          "15. 3. 2024 do zaplacení."}},
        {"one rate, different bases",
         {{"A", jan31, 100'000, onBasis(fixed.running, 0)},
          {"B", jan31, 200'000, onBasis(older.running, 1)},
          {"C", jan31, 50'050, onBasis(fixed.running, 0)},
          {"D", jan31, 25'025, contractualYear}},
         {fixed.basis, older.basis},
         false,
         {"Z jistin faktur č. A a C, celkem 1 500,50 Kč, běží dále zákonný úrok z prodlení "
          "14,75 % ročně (nařízení vlády č. 351/2013 Sb., § 2) od 2. 3. 2024 do zaplacení.",
          "Z jistiny 2 000,00 Kč faktury č. B běží dále zákonný úrok z prodlení 14,75 % ročně "
          "(nařízení vlády č. 142/1994 Sb., ve znění nařízení vlády č. 33/2010 Sb.) od 2. 3. 2024 "
          "do zaplacení.",
          "Z jistiny 250,25 Kč faktury č. D běží dále smluvní úrok z prodlení 14,75 % ročně "
          "od 2. 3. 2024 do zaplacení."}},
        {"half-yearly rate",
         {{"A", jan31, 100'000, halfYearly.running}, {"B", jan31, 200'000, halfYearly.running}},
         {halfYearly.basis},
         false,
         {"Z jistin faktur č. A a B, celkem 3 000,00 Kč, běží dále zákonný úrok z prodlení od "
          "2. 3. 2024 do zaplacení podle nařízení vlády č. 142/1994 Sb., § 1, ve znění nařízení "
          "vlády č. 163/2005 Sb., jehož sazba se mění každé kalendářní pololetí (repo sazba ČNB "
          "platná pro jeho první den zvýšená o 7 procentních bodů); ke dni 1. 3. 2024 činí "
          "7,75 % ročně."}},
        // A sum a day is owed on each invoice, not on their principal together.
        {"a sum a day on each",
         {{"A", jan31, 100'000, sumPerDay}, {"B", jan31, 200'000, sumPerDay}},
         {},
         false,
         {"Z jistin faktur č. A a B, celkem 3 000,00 Kč, běží dále smluvní úrok z prodlení "
          "50 Kč denně z každé z nich od 2. 3. 2024 do zaplacení."}},
    };
    // The invoices carry no symbol and no accrued interest, since only the sentences are compared.
    // The expected sentences follow the order of each group's first invoice in the account.
    for (const GroupCase &c : cases) {
        SCOPED_TRACE(c.name);
        Account a = oneInvoiceAccount();
        a.dueDateIsDelayDay = c.dueDateIsDelayDay;
        a.invoices.clear();
        std::vector<InvoiceStatement> statements;
        for (const GroupInvoice &i : c.invoices) {
            a.invoices.push_back(invoice(i.number, i.due, i.remaining));
            statements.push_back(owed(0, i.remaining, 0, i.running));
        }
        Statement s = withTotals(statements);
        s.statutoryRates = c.bases;
        EXPECT_EQ(composed(a, s, options()).runningInterest, c.expected);
    }
}

struct CodeCase {
    const char *name;
    std::string bankAccount;
    std::vector<std::string> invoiceNumbers;  // each its own VS when ownSymbols
    bool ownSymbols;
    // Typed in the options; the cases show it used whenever the code cannot take an invoice's own
    // symbol.
    std::string userSymbol;
    Money remaining;           // of each invoice, no interest
    std::string spayd;         // empty: no code
    std::string problemStart;  // of the reason, when no code
};

// An invoice's own symbol goes into the code only when there is a single invoice that has one;
// otherwise the options' symbol is used, and an empty one means no X-VS field. The account may be
// typed nationally or as a spaced lower-case IBAN and still comes out as the compact IBAN. 123'45
// hundredths prints as 123.45. A missing, blank or invalid account, or nothing owed, gives no code
// and a reason instead.
TEST(Letter, PaymentCode) {
    const std::string acc = std::string("SPD*1.0*ACC:") + kIban;
    const std::vector<CodeCase> cases = {
        {"own vs, halere",
         kAccount,
         {"2024001"},
         true,
         "55",
         123'45,
         acc + "*AM:123.45*CC:CZK*X-VS:2024001*MSG:Faktura 2024001*",
         ""},
        {"one invoice without vs takes the user's",
         kAccount,
         {"2024001"},
         false,
         "9876543210",
         1'00,
         acc + "*AM:1.00*CC:CZK*X-VS:9876543210*MSG:Faktura 2024001*",
         ""},
        {"two invoices take the user's vs",
         kAccount,
         {"A1", "A2"},
         true,
         "77",
         50'00,
         acc + "*AM:100.00*CC:CZK*X-VS:77*MSG:Faktury A1, A2*",
         ""},
        {"iban typed in groups",
         "cz65 0800 0000 1920 0014 5399",
         {"A1"},
         false,
         "",
         10'00,
         acc + "*AM:10.00*CC:CZK*MSG:Faktura A1*",
         ""},
        // "Faktury " and numbers of 12 characters with ", " between: 8 + 12 + 3 × 14 = 62
        // characters after four of them, cut to 60 inside the fourth.
        {"long message cut",
         kAccount,
         {"FV-2024-0001", "FV-2024-0002", "FV-2024-0003", "FV-2024-0004", "FV-2024-0005"},
         true,
         "",
         20'00,
         acc + "*AM:100.00*CC:CZK*MSG:Faktury FV-2024-0001, FV-2024-0002, FV-2024-0003, "
               "FV-2024-00*",
         ""},
        {"no account", "", {"A1"}, false, "", 10'00, "", "Věřitel nemá zadaný bankovní účet"},
        {"blank account", "   ", {"A1"}, false, "", 10'00, "", "Věřitel nemá zadaný bankovní účet"},
        // The last digit of the number changed: the weighted sum is no longer divisible by 11.
        {"account one digit off",
         "19-2000145398/0800",
         {"A1"},
         false,
         "",
         10'00,
         "",
         "Bankovní účet věřitele „19-2000145398/0800“ není platný"},
        {"iban one digit off",
         "CZ6508000000192000145398",
         {"A1"},
         false,
         "",
         10'00,
         "",
         "Bankovní účet věřitele „CZ6508000000192000145398“ není platný"},
        {"nothing owed", kAccount, {"A1"}, false, "", 0, "", "QR kód pro platbu nelze vytvořit"},
    };
    for (const CodeCase &c : cases) {
        SCOPED_TRACE(c.name);
        Account a = oneInvoiceAccount();
        a.creditor.bankAccount = c.bankAccount;
        a.invoices.clear();
        std::vector<InvoiceStatement> statements;
        for (const std::string &number : c.invoiceNumbers) {
            a.invoices.push_back(
                invoice(number, day(2024, 1, 31), c.remaining, c.ownSymbols ? number : ""));
            statements.push_back(owed(0, c.remaining, 0));
        }
        if (c.remaining == 0) statements[0].interestRemaining = 0;
        LetterOptions o = options();
        o.variableSymbol = c.userSymbol;
        const Letter l = composed(a, withTotals(statements), o);
        if (c.spayd.empty()) {
            EXPECT_FALSE(l.spayd);
            ASSERT_TRUE(l.qrProblem);
            // Only the start of the reason is compared; the reason may go on after it.
            EXPECT_EQ(l.qrProblem->substr(0, c.problemStart.size()), c.problemStart);
        } else {
            EXPECT_EQ(l.spayd, c.spayd);
            EXPECT_FALSE(l.qrProblem);
        }
        // Without a valid account the letter names none.
        EXPECT_EQ(l.payment.empty(), !l.iban);
    }
}

struct OptionsCase {
    const char *name;
    LetterKind kind;
    int days;
    std::string symbol;
    bool ok;
};

// Days to pay must lie between 1 and 365, and be at least 7 for a pre-action letter. A user's
// symbol may have at most ten characters, all digits.
TEST(Letter, Options) {
    const std::vector<OptionsCase> cases = {
        {"default", LetterKind::Demand, 7, "", true},
        {"one day", LetterKind::Demand, 1, "", true},
        {"no days", LetterKind::Demand, 0, "", false},
        {"a year", LetterKind::Demand, 365, "", true},
        {"over a year", LetterKind::Demand, 366, "", false},
        {"pre-action 7", LetterKind::PreAction, 7, "", true},
        {"pre-action 6", LetterKind::PreAction, 6, "", false},
        {"symbol of 10", LetterKind::Demand, 7, "0123456789", true},
        {"symbol of 11", LetterKind::Demand, 7, "01234567890", false},
        {"symbol with a letter", LetterKind::Demand, 7, "12A", false},
    };
    for (const OptionsCase &c : cases) {
        SCOPED_TRACE(c.name);
        LetterOptions o = options(c.kind);
        o.daysToPay = c.days;
        o.variableSymbol = c.symbol;
        EXPECT_EQ(!optionsProblem(o).has_value(), c.ok);
    }
}

// The figures are those of "ke dni": a letter dated before it is refused, with the reason.
TEST(Letter, DatedBeforeKeDniIsRefused) {
    // A letter dated on "ke dni" or later is made; the day before is refused with a sentence
    // naming both dates. ok() is false exactly when problem is set.
    const struct {
        const char *name;
        Date date;
        int days;
        std::optional<std::string> problem;
    } cases[] = {
        {"the day before ke dni", day(2024, 2, 29), 7,
         "Výzva nemůže mít datum 29. 2. 2024: účet je spočítán ke dni 1. 3. 2024 a výzva by "
         "žádala úrok i za dny, které ještě nenastaly."},
        {"on ke dni", day(2024, 3, 1), 7, std::nullopt},
        {"the day after", day(2024, 3, 2), 7, std::nullopt},
        // The options are looked at first.
        {"before, and no days to pay", day(2024, 2, 29), 0,
         "Lhůta k úhradě musí být 1 až 365 dní."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LetterOptions o = options();
        o.date = c.date;
        o.daysToPay = c.days;
        const LetterResult made = composeLetter(oneInvoiceAccount(), oneInvoiceStatement(), o);
        EXPECT_EQ(made.problem, c.problem);
        EXPECT_EQ(made.ok(), !c.problem);
    }
}

TEST(Letter, PayByDate) {
    // 28. 12. 2024 + 7 = 4. 1. 2025; 22. 2. 2024 + 7 = 29. 2. 2024 (a leap year).
    const std::vector<std::pair<Date, Date>> cases{{day(2024, 12, 28), day(2025, 1, 4)},
                                                   {day(2024, 2, 22), day(2024, 2, 29)}};
    // payByDate adds daysToPay, 7 unless set, to the letter date as calendar days, across year
    // ends and leap days.
    for (const auto &[date, expected] : cases) {
        LetterOptions o = options();
        o.date = date;
        EXPECT_EQ(payByDate(o), expected);
    }
}

// Lines break at newlines and at commas, each line is trimmed and empty ones are dropped, so a
// trailing newline adds nothing and an empty address gives no lines. "Brno,5", a comma with no
// blank after it, stays one line.
TEST(Letter, AddressLines) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"Dlouhá 12, 602 00 Brno", {"Dlouhá 12", "602 00 Brno"}},
        {"Dlouhá 12\n602 00 Brno\n", {"Dlouhá 12", "602 00 Brno"}},
        {" Na Příkopě 1 ,  110 00 Praha 1, Slovensko",
         {"Na Příkopě 1", "110 00 Praha 1", "Slovensko"}},
        {"", {}},
        {"Brno,5", {"Brno,5"}},
    };
    for (const auto &[address, lines] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(addressLines(address), lines);
    }
}

}  // namespace
