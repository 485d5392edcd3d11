/*
 * Tests the writers that turn an Account and a computed Statement into text, CSV or JSON, along
 * with the format-name lookup, the Czech number helpers and the refusal message. Each writer test
 * pairs an Account with a hand-built Statement whose indices point into its own vectors. An
 * invoice's periods and a payment's parts are given as a first index and a count, and each part
 * names an invoice by its index in Account::invoices. The text test checks chosen substrings, the
 * CSV test pins the whole output byte for byte, and the JSON tests parse the output and compare
 * values.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/account/statementformat.h"

using namespace korvato;
using namespace korvato::account;
using namespace std::chrono;

// The statements here are built by hand, with figures made up for the layout: the writers
// only write what a statement holds, whatever computed it.
namespace {

// Builds a calendar date from year, month and day, so that the tables below read as plain dates.
constexpr Date date(int y, unsigned m, unsigned d) { return Date{year{y}, month{m}, day{d}}; }

// Sets up two invoices and three payments, computed as of 31. 12. 2024. The first payment names no
// invoice, the second names FV-2, and the third falls after the as-of day, so the writers must
// show it as not applied. Amounts are in hundredths of a crown, so 1'210'000 prints as 12 100,00
// Kč.
Account twoInvoices() {
    Account account;
    account.creditor = {"Věřitel s.r.o.", "Brno", "12345678", "123/0800"};
    account.debtor = {"Dlužník; \"syn\"", "Praha", "87654321", ""};
    account.asOf = date(2024, 12, 31);
    account.claimRecoveryCosts = true;
    // FV-1 keeps a default InvoiceRate and prints as "sazba zákonná"; FV-2's explicit 50'000 per
    // day prints as "sazba smluvní 0,05 % denně".
    account.invoices = {
        {"FV-1", date(2024, 3, 31), 1'210'000, "2024001", InvoiceRate{}},
        {"FV-2", date(2024, 5, 15), 80'000, "", {false, 50'000, RateUnit::PercentPerDay}},
    };
    account.payments = {
        {date(2024, 6, 10), 500'000, std::nullopt},
        {date(2024, 7, 1), 100'000, std::string("FV-2")},
        {date(2025, 1, 5), 5'000, std::nullopt},
    };
    return account;
}

// Rates here are in millionths of a percent, so 12'750'000 prints as 12,75 % and 50'000 as 0,05 %.
Statement twoInvoicesStatement() {
    StatutoryRate statutory{};
    statutory.rate = 1275;
    const PeriodRate legal{12'750'000, RateUnit::PercentPerYear, 0};
    const PeriodRate contract{50'000, RateUnit::PercentPerDay};
    Statement statement;
    statement.statutoryRates = {statutory};
    // Each period holds from, to, days, principal, rate and interest, in the order of the CSV
    // columns. The first two periods belong to FV-1 and the third to FV-2, as the {first, count}
    // ranges below select them.
    statement.periods = {{date(2024, 4, 1), date(2024, 6, 10), 71, 1'210'000, legal, 30'009},
                         {date(2024, 6, 11), date(2024, 12, 31), 204, 860'009, legal, 61'283},
                         {date(2024, 5, 16), date(2024, 12, 31), 230, 80'000, contract, 9'200}};
    InvoiceStatement a;
    // Periods 0 and 1 accrue 300,09 + 612,83 = 912,92. The first payment of 5 000,00 splits as 1
    // 200,00 costs, 300,09 interest and 3 499,91 principal, which leaves 12 100,00 − 3 499,91 = 8
    // 600,09.
    a.periods = {0, 2};
    a.interestAccrued = 91'292;
    a.interestPaid = 30'009;
    a.interestRemaining = 61'283;
    a.principalPaid = 349'991;
    a.principalRemaining = 860'009;
    a.costsClaimed = 120'000;
    a.costsPaid = 120'000;
    a.interestPerFurtherDay = 300;
    // The flag of RunningRate is written to JSON as meni_se_kazde_pololeti.
    a.runningRate = RunningRate{legal, false};
    InvoiceStatement b;
    // One period starting at index 2. FV-2's payment went only to costs, so its interest and
    // principal remain whole and 200,00 of costs stays open.
    b.periods = {2, 1};
    b.interestAccrued = 9'200;
    b.interestRemaining = 9'200;
    b.principalRemaining = 80'000;
    b.costsClaimed = 120'000;
    b.costsPaid = 100'000;
    b.costsRemaining = 20'000;
    b.interestPerFurtherDay = 40;
    b.runningRate = RunningRate{contract, false};
    statement.invoices = {a, b};
    // Parts hold invoice index, costs, interest and principal. Each payment holds whether it was
    // applied, its range of parts and its own overpayment; the third payment is unapplied with an
    // empty range.
    statement.parts = {{0, 120'000, 30'009, 349'991}, {1, 100'000, 0, 0}};
    statement.payments = {{true, {0, 1}, 0}, {true, {1, 1}, 0}, {false, {}, 0}};
    // 860 009 + 80 000 principal, 612,83 + 92,00 interest, 200,00 costs.
    statement.totals = {940'009, 70'483, 20'000, 1'030'492};
    return statement;
}

// One invoice paid before it fell due, by more than it was.
Account paidTwice() {
    Account account;
    account.asOf = date(2024, 12, 31);
    account.invoices = {{"C", date(2024, 3, 31), 10'000, "", InvoiceRate{}}};
    account.payments = {{date(2024, 3, 1), 15'000, std::string("C")}};
    return account;
}

// The 100,00 goes to principal and the other 50,00 is the overpayment, both of the payment and of
// the statement. There are no periods and no running rate, and the totals stay zero.
Statement paidTwiceStatement() {
    Statement statement;
    InvoiceStatement c;
    c.principalPaid = 10'000;
    statement.invoices = {c};
    statement.parts = {{0, 0, 0, 10'000}};
    statement.payments = {{true, {0, 1}, 5'000}};
    statement.overpayment = 5'000;
    return statement;
}

// Only the exact lowercase names are known; another case or an empty name gives nullopt.
TEST(StatementFormat, Names) {
    EXPECT_EQ(statementFormatFromName("text"), StatementFormat::Text);
    EXPECT_EQ(statementFormatFromName("csv"), StatementFormat::Csv);
    EXPECT_EQ(statementFormatFromName("json"), StatementFormat::Json);
    EXPECT_EQ(statementFormatFromName("JSON"), std::nullopt);
    EXPECT_EQ(statementFormatFromName(""), std::nullopt);
}

// Amounts put a comma before the last two digits and at least one digit before it, so 5 gives
// 0,05. Grouping by spaces is optional, and a minus sign stands in front of negative amounts.
TEST(StatementFormat, CzechFigures) {
    const std::tuple<Money, bool, const char *> money[] = {
        {0, true, "0,00"},
        {5, true, "0,05"},
        {123'456, true, "1 234,56"},
        {100'000'000, true, "1 000 000,00"},
        {kMaxAmount, true, "999 999 999 999,99"},
        {-123'456, true, "-1 234,56"},
        {12'345'678, false, "123456,78"},
    };
    for (const auto &[amount, grouped, text] : money) {
        SCOPED_TRACE(text);
        EXPECT_EQ(czechMoneyText(amount, grouped), text);
    }
    // Rates in millionths of a percent drop trailing zeros, and the comma too when the rate is
    // whole, so 8'000'000 gives "8".
    EXPECT_EQ(czechRateText(12'750'000), "12,75");
    EXPECT_EQ(czechRateText(8'000'000), "8");
    EXPECT_EQ(czechRateText(50'000), "0,05");
}

// Only the presence of each expected piece is checked, not the order of the pieces. The text
// writer groups figures with spaces and writes dates as "d. m. yyyy".
TEST(StatementFormat, TextLines) {
    const std::string text =
        formatStatement(twoInvoices(), twoInvoicesStatement(), StatementFormat::Text);
    // The 14 blanks are 7 that pad "12,75 % ročně" to the rate column of 20 and 7 that pad "300,09
    // Kč" to the interest column of 16. Widths count characters, not UTF-8 bytes; otherwise the
    // two-byte č and ě would shorten the padding. Payment lines list only the nonzero parts, as
    // FV-2's line shows.
    const std::string lines[] = {
        "Vyúčtování úroku z prodlení ke dni 31. 12. 2024\n",
        "\nVěřitel: Věřitel s.r.o., Brno, IČO 12345678, účet 123/0800\n",
        "\nFaktura FV-1 (VS 2024001), splatná 31. 3. 2024, jistina 12 100,00 Kč, sazba zákonná\n",
        // Columns: period 27, days 6, principal 18, two blanks, rate 20, interest 16.
        "\n  1. 4. 2024 – 10. 6. 2024       71      12 100,00 Kč  12,75 % ročně" +
            std::string(14, ' ') + "300,09 Kč\n",
        "\n  Úrok: celkem 912,92 Kč, zaplaceno 300,09 Kč, zbývá 612,83 Kč\n",
        "\n  Náklady vymáhání: 1 200,00 Kč, zaplaceno 1 200,00 Kč, zbývá 0,00 Kč\n",
        "\n  Do zaplacení běží úrok 3,00 Kč za každý další den, sazba 12,75 % ročně\n",
        "\nFaktura FV-2, splatná 15. 5. 2024, jistina 800,00 Kč, sazba smluvní 0,05 % denně\n",
        "\n  10. 6. 2024  5 000,00 Kč:\n"
        "    faktura FV-1: náklady 1 200,00 Kč, úrok 300,09 Kč, jistina 3 499,91 Kč\n",
        "\n  1. 7. 2024  1 000,00 Kč na fakturu FV-2:\n    faktura FV-2: náklady 1 000,00 Kč\n",
        "\n  5. 1. 2025  50,00 Kč: nezapočteno, je po dni výpočtu\n",
        "\n  Celkem                    10 304,92 Kč\n",
    };
    // On failure the whole text is printed after the missing piece.
    for (const std::string &line : lines) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
    }
    // When there is no overpayment, the Přeplatek line is left out.
    EXPECT_EQ(text.find("Přeplatek"), std::string::npos);
}

// The payment line names principal only, since costs and interest are zero, and the overpayment
// line follows it. With no running rate, the "Do zaplacení" line is absent.
TEST(StatementFormat, TextOfAnOverpayment) {
    const std::string text =
        formatStatement(paidTwice(), paidTwiceStatement(), StatementFormat::Text);
    EXPECT_NE(text.find("\n    faktura C: jistina 100,00 Kč\n    přeplatek 50,00 Kč\n"),
              std::string::npos)
        << text;
    // "Přeplatek" (9) plus 21 blanks plus "50,00 Kč" (8) fills 38 characters, as "Celkem" (6) plus
    // 20 plus "10 304,92 Kč" (12) does in the text test.
    EXPECT_NE(text.find("\n  Přeplatek" + std::string(21, ' ') + "50,00 Kč\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("Do zaplacení"), std::string::npos);
}

// The CSV starts with the three bytes shown, separates fields by semicolons, ends rows with CRLF
// and splits sections by an empty row. Figures keep the comma but lose their grouping, and dates
// lose their spaces. An unapplied payment gets "ne" and empty cells. A payment's overpayment cell
// stays empty when it is zero, while the totals row writes 0,00.
TEST(StatementFormat, Csv) {
    EXPECT_EQ(formatStatement(twoInvoices(), twoInvoicesStatement(), StatementFormat::Csv),
              "\xEF\xBB\xBF"
              "Vyúčtování ke dni;31.12.2024\r\n"
              "\r\n"
              "Faktura;Splatnost;Jistina;Jistina zaplacena;Jistina zbývá;Úrok celkem;"
              "Úrok zaplacen;Úrok zbývá;Náklady;Náklady zaplaceny;Náklady zbývají;"
              "Úrok za další den;Sazba do zaplacení;Jednotka\r\n"
              "FV-1;31.3.2024;12100,00;3499,91;8600,09;912,92;300,09;612,83;1200,00;1200,00;"
              "0,00;3,00;12,75;% ročně\r\n"
              "FV-2;15.5.2024;800,00;0,00;800,00;92,00;0,00;92,00;1200,00;1000,00;200,00;0,40;"
              "0,05;% denně\r\n"
              "\r\n"
              "Faktura;Od;Do;Dní;Jistina;Sazba;Jednotka;Úrok\r\n"
              "FV-1;1.4.2024;10.6.2024;71;12100,00;12,75;% ročně;300,09\r\n"
              "FV-1;11.6.2024;31.12.2024;204;8600,09;12,75;% ročně;612,83\r\n"
              "FV-2;16.5.2024;31.12.2024;230;800,00;0,05;% denně;92,00\r\n"
              "\r\n"
              "Úhrada;Datum;Částka;Započtena;Faktura;Na náklady;Na úrok;Na jistinu;Přeplatek\r\n"
              "1;10.6.2024;5000,00;ano;FV-1;1200,00;300,09;3499,91;\r\n"
              "2;1.7.2024;1000,00;ano;FV-2;1000,00;0,00;0,00;\r\n"
              "3;5.1.2025;50,00;ne;;;;;\r\n"
              "\r\n"
              "Zbývá;Jistina;Úrok;Náklady;Celkem;Přeplatek\r\n"
              "celkem;9400,09;704,83;200,00;10304,92;0,00\r\n");
}

// A field holding a semicolon or a quote is wrapped in quotes, with its own quotes doubled. This
// happens both in the invoice table and where a payment row names the invoice. An overpaid payment
// gets a second row with empty part cells and the 50,00 in the last cell.
TEST(StatementFormat, CsvQuotesWhatWouldSplitAField) {
    Account account = paidTwice();
    account.invoices[0].number = "C;1 \"a\"";
    account.payments[0].invoice = account.invoices[0].number;
    const std::string csv = formatStatement(account, paidTwiceStatement(), StatementFormat::Csv);
    EXPECT_NE(csv.find("\r\n\"C;1 \"\"a\"\"\";31.3.2024;100,00;100,00;0,00;"), std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\r\n1;1.3.2024;150,00;ano;\"C;1 \"\"a\"\"\";0,00;0,00;100,00;\r\n"
                       "1;1.3.2024;150,00;ano;;;;;50,00\r\n"),
              std::string::npos)
        << csv;
}

// JSON writes dates in ISO form and money as strings with a dot and two decimals. ordered_json
// compares objects in key order, so the expected literals also pin the order of keys.
TEST(StatementFormat, Json) {
    const std::string text =
        formatStatement(twoInvoices(), twoInvoicesStatement(), StatementFormat::Json);
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(json["ke_dni"], "2024-12-31");
    ASSERT_EQ(json["faktury"].size(), 2u);
    const auto &first = json["faktury"][0];
    EXPECT_EQ(first["cislo"], "FV-1");
    EXPECT_EQ(first["jistina_zbyva"], "8600.09");
    EXPECT_EQ(first["urok_celkem"], "912.92");
    EXPECT_EQ(first["urok_zbyva"], "612.83");
    EXPECT_EQ(first["naklady_zbyva"], "0.00");
    EXPECT_EQ(first["urok_za_dalsi_den"], "3.00");
    EXPECT_EQ(first["sazba_do_zaplaceni"],
              nlohmann::ordered_json::parse(
                  R"({"sazba": "12.75", "jednotka": "% ročně", "zakonna": true,
                      "meni_se_kazde_pololeti": false})"));
    EXPECT_EQ(first["obdobi"][1],
              nlohmann::ordered_json::parse(
                  R"({"od": "2024-06-11", "do": "2024-12-31", "dni": 204, "jistina": "8600.09",
                      "sazba": "12.75", "jednotka": "% ročně", "zakonna": true,
                      "urok": "612.83"})"));
    const auto &second = json["faktury"][1];
    EXPECT_EQ(second["cislo"], "FV-2");
    EXPECT_EQ(second["naklady_zbyva"], "200.00");
    EXPECT_EQ(second["obdobi"][0]["sazba"], "0.05");
    EXPECT_EQ(second["obdobi"][0]["jednotka"], "% denně");
    EXPECT_EQ(second["obdobi"][0]["zakonna"], false);
    ASSERT_EQ(json["uhrady"].size(), 3u);
    // A payment that names no invoice has "faktura": null, and its parts are listed under
    // rozdeleni; the unapplied third payment has an empty list.
    EXPECT_EQ(json["uhrady"][0],
              nlohmann::ordered_json::parse(
                  R"({"datum": "2024-06-10", "castka": "5000.00", "faktura": null,
                      "zapocteno": true,
                      "rozdeleni": [{"faktura": "FV-1", "naklady": "1200.00", "urok": "300.09",
                                     "jistina": "3499.91"}],
                      "preplatek": "0.00"})"));
    EXPECT_EQ(json["uhrady"][1]["faktura"], "FV-2");
    EXPECT_EQ(json["uhrady"][2]["zapocteno"], false);
    EXPECT_EQ(json["uhrady"][2]["rozdeleni"].size(), 0u);
    EXPECT_EQ(json["preplatek"], "0.00");
    EXPECT_EQ(json["celkem"], nlohmann::ordered_json::parse(
                                  R"({"jistina": "9400.09", "urok": "704.83", "naklady": "200.00",
                                      "celkem": "10304.92"})"));
}

// With no running rate, sazba_do_zaplaceni is null and the period list is empty. The overpayment
// appears both on the payment and at the top level, while the totals stay zero.
TEST(StatementFormat, JsonOfAnOverpayment) {
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(
        formatStatement(paidTwice(), paidTwiceStatement(), StatementFormat::Json));
    EXPECT_EQ(json["preplatek"], "50.00");
    EXPECT_EQ(json["uhrady"][0]["preplatek"], "50.00");
    EXPECT_EQ(json["faktury"][0]["sazba_do_zaplaceni"], nullptr);
    EXPECT_EQ(json["faktury"][0]["obdobi"].size(), 0u);
    EXPECT_EQ(json["celkem"]["celkem"], "0.00");
}

// Given an invoice index, the refusal puts that invoice's number from the Account before the
// message; index 1 gives FV-2. Without an index, the message follows the fixed opening directly.
TEST(StatementFormat, Refusal) {
    const Account account = twoInvoices();
    EXPECT_EQ(refusalText(account, {1, "sazba je neznámá."}),
              "Účet nelze spočítat. Faktura FV-2: sazba je neznámá.");
    EXPECT_EQ(refusalText(account, {std::nullopt, "Den výpočtu chybí."}),
              "Účet nelze spočítat. Den výpočtu chybí.");
}

}  // namespace
