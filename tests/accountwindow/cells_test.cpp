// What the account window's cells read: amounts, rates and dates as people type them.
#include <gtest/gtest.h>

#include "accountwindow/cells.h"
#include "accountwindow/rows.h"
#include "platform/regional.h"

namespace {

using namespace accountwindow;
using namespace Qt::StringLiterals;

// One row of the amount table: the text as typed and the expected whole number of haléř, a
// hundredth of the unit, so "1234,56" gives 123 456.
struct AmountCase {
    const char *name;
    const char *text;
    std::optional<Money> haler;  // none: refused
};

// A comma or a point may end the whole part, and blanks, including no-break ones, group thousands.
// A trailing currency is allowed. More than two decimals, a point used as grouping, a sign, zero,
// letters and anything past 999 999 999 999,99 are refused.
TEST(AccountCells, Amounts) {
    // clang-format off
    const AmountCase cases[] = {
        {"comma",            "1234,56",             123'456},
        {"point",            "1234.56",             123'456},
        {"grouped",          "1 234 567,8",         123'456'780},
        {"no-break blanks",  "1\u00a0234\u202f567", 123'456'700},
        {"whole",            "10000",               1'000'000},
        {"one decimal",      "0,5",                 50},
        {"currency",         " 12,30 Kč ",          1'230},
        {"largest",          "999 999 999 999,99",  99'999'999'999'999},
        {"one haléř",        "0,01",                1},
        {"too large",        "1 000 000 000 000",   std::nullopt},
        {"three decimals",   "1,234",               std::nullopt},
        {"two separators",   "1.234,56",            std::nullopt},
        {"negative",         "-5",                  std::nullopt},
        {"zero",             "0,00",                std::nullopt},
        {"empty",            "  ",                  std::nullopt},
        {"letters",          "12a",                 std::nullopt},
        {"blank in decimals", "1,2 3",              std::nullopt},
        {"bare comma",       ",5",                  std::nullopt},
        {"trailing comma",   "5,",                  std::nullopt},
        {"exponent",         "1e3",                 std::nullopt},
    };
    // clang-format on
    for (const AmountCase &c : cases) {
        // One loop runs every case, so the trace names the case in each failure message.
        SCOPED_TRACE(c.name);
        const Parsed<Money> parsed = parseAmount(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.value, c.haler);
        // An accepted text has an empty reason and a refused one always has a reason, which is
        // printed when this check fails.
        EXPECT_EQ(parsed.reason.isEmpty(), c.haler.has_value()) << parsed.reason.toStdString();
    }
}

TEST(AccountCells, RatesAndDates) {
    // Rates are held in millionths: "0,05" is 50 000 and "8.123456" is 8 123 456, so the seventh
    // decimal below cannot be held and is refused.
    EXPECT_EQ(parseRateValue(u"0,05").value, RateMicros{50'000});
    EXPECT_EQ(parseRateValue(u"8.123456").value, RateMicros{8'123'456});
    EXPECT_EQ(parseRateValue(u"0").value, RateMicros{0});
    EXPECT_FALSE(parseRateValue(u"0,0000001").ok());
    // The statutory rate's name, capitalised and with blanks around it, counts as the statutory
    // rate, and so does an empty cell; a number does not.
    EXPECT_TRUE(isStatutoryRateText(u" Zákonná "));
    EXPECT_TRUE(isStatutoryRateText(u""));
    EXPECT_FALSE(isStatutoryRateText(u"8"));

    using namespace std::chrono;
    // The same day in 2023 is refused below, because 2023 is not a leap year.
    const korvato::Date leap{year{2024}, February, day{29}};
    // Day.month.year with or without leading zeros and blanks, and year-month-day, all read to the
    // same date.
    EXPECT_EQ(parseDate(u"29.2.2024").value, leap);
    EXPECT_EQ(parseDate(u" 29. 02. 2024 ").value, leap);
    EXPECT_EQ(parseDate(u"2024-02-29").value, leap);
    // Refused: days that do not exist, month 13, a two-digit year, slashes, empty text, a trailing
    // point and day zero.
    for (const char16_t *bad : {u"29.2.2023", u"31.4.2024", u"1.13.2024", u"1.1.24", u"1/1/2024",
                                u"", u"1.1.2024.", u"0.1.2024"}) {
        SCOPED_TRACE(QString::fromUtf16(bad).toStdString());
        EXPECT_FALSE(parseDate(bad).ok());
    }
}

TEST(AccountCells, WrittenBack) {
    // Thousands are grouped with no-break spaces and two decimals follow a comma, so 123 456 789
    // haléř is written "1 234 567,89". A negative sum starts with the minus sign U+2212, not a
    // hyphen.
    EXPECT_EQ(formatMoney(123'456'789), QStringLiteral("1\u00a0234\u00a0567,89"));
    EXPECT_EQ(formatMoney(5), QStringLiteral("0,05"));
    EXPECT_EQ(formatMoney(-100), QStringLiteral("\u22121,00"));
    // Trailing zeros are dropped: 8 000 000 millionths is written as "8".
    EXPECT_EQ(formatRateValue(50'000), QStringLiteral("0,05"));
    EXPECT_EQ(formatRateValue(8'000'000), QStringLiteral("8"));
    // What is written reads back as the same value.
    for (Money m : {Money{1}, Money{99}, Money{100'000}, korvato::account::kMaxAmount}) {
        EXPECT_EQ(parseAmount(formatMoney(m)).value, m);
    }
    // A date before the year 1000 keeps its four year digits, or it would not read back.
    using namespace std::chrono;
    const struct {
        korvato::Date date;
        const char16_t *text;
    } dates[] = {
        {korvato::Date{year{2024}, December, day{31}}, u"31.12.2024"},
        {korvato::Date{year{999}, January, day{5}}, u"05.01.0999"},
        {korvato::Date{year{1}, January, day{1}}, u"01.01.0001"},
    };
    for (const auto &c : dates) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(formatDate(c.date), QString::fromUtf16(c.text));
        EXPECT_EQ(parseDate(formatDate(c.date)).value, c.date);
    }
    // Dates are written in the regional short form; where it is not a Czech one, what is
    // written (and copied, and pasted) still reads back.
    platform::setRegionalLocaleForTesting(QLocale(QStringLiteral("en_US")));
    const korvato::Date newYearsEve{year{2024}, December, day{31}};
    // The US short form is month/day/year. It reads back here even though "1/1/2024" was refused
    // under the Czech locale.
    EXPECT_EQ(formatDate(newYearsEve), QStringLiteral("12/31/2024"));
    EXPECT_EQ(parseDate(formatDate(newYearsEve)).value, newYearsEve);
    // The Czech locale is set again, so later checks see the Czech forms.
    platform::setRegionalLocaleForTesting(QLocale(QStringLiteral("cs_CZ")));
}

// The expected rows, each a list of cell texts, or the expected problem lines; one of the two is
// empty in every case.
struct PasteCase {
    const char *name;
    EntryTable::Kind kind;
    const char *text;
    QList<QStringList> rows;
    QStringList problems;
};

// Rows pasted as text: all added, or none and the reason of each line that cannot be.
TEST(AccountCells, PastedRows) {
    const auto invoices = EntryTable::Kind::Invoices;
    const auto payments = EntryTable::Kind::Payments;
    // clang-format off
    const PasteCase cases[] = {
        {"invoices with a header and CRLF", invoices,
         "Číslo\tVS\tSplatnost\tČástka\tSazba\tJednotka\r\n"
         "FV-1\t123\t31.3.2024\t1 210,00\tzákonná\t\r\n"
         " FV-2 \t\t2024-05-15\t800\t0,05\t% denně\r\n\r\n",
         {{"FV-1", "123", "31.3.2024", "1 210,00", "zákonná", ""},
          {"FV-2", "", "2024-05-15", "800", "0,05", "% denně"}}, {}},
        {"payments, short rows filled, CR ends", payments,
         "10.6.2024\t5000\r1.7.2024\t300\tFV-2",
         {{"10.6.2024", "5000", ""}, {"1.7.2024", "300", "FV-2"}}, {}},
        {"blank lines skipped but counted", payments,
         "\n\t\n10.6.2024\t5000\n",
         {{"10.6.2024", "5000", ""}}, {}},
        {"the leftmost reason of each bad line", invoices,
         "FV-1\tx\t31.4.2024\t-5\nFV-2\t\t1.1.2024\t10\nFV-3\t\t1.1.2024\t10\t0,05",
         {}, {"Řádek 1, VS: Variabilní symbol je nejvýše deset číslic.",
              "Řádek 3, Jednotka: Zvolte jednotku sazby."}},
        {"too many columns", payments,
         "10.6.2024\t5000\t\tnavíc",
         {}, {"Řádek 1: 4 sloupců, tabulka jich má 3."}},
        {"nothing", invoices, " \r\n\t\n", {}, {}},
    };
    // clang-format on
    const QStringList invoiceHeaders{u"Číslo"_s,  u"VS"_s,    u"Splatnost"_s,
                                     u"Částka"_s, u"Sazba"_s, u"Jednotka"_s};
    // Each table kind has its own column titles; a first line that matches them is dropped as a
    // header.
    const QStringList paymentHeaders{u"Datum"_s, u"Částka"_s, u"Na fakturu"_s};
    for (const PasteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Lines end at CRLF, CR or LF and cells at tabs. Cells are trimmed, short rows are filled
        // with empty cells, and blank lines are skipped yet keep their numbers. Each bad line
        // reports only its leftmost bad cell, or its column count when it has too many.
        const PastedRows pasted =
            readPastedRows(QString::fromUtf8(c.text), c.kind,
                           c.kind == invoices ? invoiceHeaders : paymentHeaders);
        // A paste with any problem gives no rows at all.
        EXPECT_EQ(pasted.rows, c.rows);
        EXPECT_EQ(pasted.problems, c.problems);
    }
}

}  // namespace
