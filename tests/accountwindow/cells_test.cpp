// What the account window's cells read: amounts, rates and dates as people type them.
#include <gtest/gtest.h>

#include "accountwindow/cells.h"

namespace {

using namespace accountwindow;

struct AmountCase {
    const char *name;
    const char *text;
    std::optional<Money> haler;  // none: refused
};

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
        SCOPED_TRACE(c.name);
        const Parsed<Money> parsed = parseAmount(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.value, c.haler);
        EXPECT_EQ(parsed.reason.isEmpty(), c.haler.has_value()) << parsed.reason.toStdString();
    }
}

TEST(AccountCells, RatesAndDates) {
    EXPECT_EQ(parseRateValue(u"0,05").value, RateMicros{50'000});
    EXPECT_EQ(parseRateValue(u"8.123456").value, RateMicros{8'123'456});
    EXPECT_EQ(parseRateValue(u"0").value, RateMicros{0});
    EXPECT_FALSE(parseRateValue(u"0,0000001").ok());
    EXPECT_TRUE(isStatutoryRateText(u" Zákonná "));
    EXPECT_TRUE(isStatutoryRateText(u""));
    EXPECT_FALSE(isStatutoryRateText(u"8"));

    using namespace std::chrono;
    const korvato::Date leap{year{2024}, February, day{29}};
    EXPECT_EQ(parseDate(u"29.2.2024").value, leap);
    EXPECT_EQ(parseDate(u" 29. 02. 2024 ").value, leap);
    EXPECT_EQ(parseDate(u"2024-02-29").value, leap);
    for (const char16_t *bad : {u"29.2.2023", u"31.4.2024", u"1.13.2024", u"1.1.24", u"1/1/2024",
                                u"", u"1.1.2024.", u"0.1.2024"}) {
        SCOPED_TRACE(QString::fromUtf16(bad).toStdString());
        EXPECT_FALSE(parseDate(bad).ok());
    }
}

TEST(AccountCells, WrittenBack) {
    EXPECT_EQ(formatMoney(123'456'789), QStringLiteral("1\u00a0234\u00a0567,89"));
    EXPECT_EQ(formatMoney(5), QStringLiteral("0,05"));
    EXPECT_EQ(formatMoney(-100), QStringLiteral("\u22121,00"));
    EXPECT_EQ(formatRateValue(50'000), QStringLiteral("0,05"));
    EXPECT_EQ(formatRateValue(8'000'000), QStringLiteral("8"));
    // What is written reads back as the same value.
    for (Money m : {Money{1}, Money{99}, Money{100'000}, korvato::account::kMaxAmount}) {
        EXPECT_EQ(parseAmount(formatMoney(m)).value, m);
    }
}

}  // namespace
