/*
 * Exercises the number routines. ReadLeadingNumber reads a decimal number from the start of a
 * text, skipping blanks inside it, giving 0 where no number starts and no value on overflow.
 * FormatLocaleNumber and its helper detail::WriteTieAwayFromZero write a double with a
 * NumberFormat's separators, grouping, sign style and decimals, rounding halves away from zero.
 * ParseLocaleNumber reads such text back under the same format. The last test ties formatting and
 * parsing together over random values and checks the rounding against an independent computation.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/calc/numbers.h"
#include "tests/core/formats.h"

using namespace korvato;
namespace tf = korvato::testformats;

namespace {

// NaN marks a failed read in the tables. Rows are sorted with std::isnan, since NaN never compares
// equal and EXPECT_EQ could not match it.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();  // reading fails

struct ReadCase {
    const char *name;
    std::string text;
    double expected;
};

// Blanks, tabs and newlines inside a number are skipped, but the first character that cannot
// continue it ends the read. For example, "1234,50" gives 1234, "1.2.3" gives 1.2 and "1d3" gives
// 1. A no-break space ends it too.
TEST(ReadLeadingNumber, ReadsTheLeadingDecimalNumber) {
    const ReadCase cases[] = {
        {"plain", "1234.50", 1234.5},
        {"blank_inside", "1 234.5", 1234.5},
        {"blanks_tabs_newlines", " \t1\n0 0 0 . 5 ", 1000.5},
        {"comma_ends_number", "1234,50", 1234},
        {"currency_after", "12 Kč", 12},
        {"leading_point", ".5", 0.5},
        {"trailing_point", "5.", 5},
        {"negative", "-3", -3},
        {"plus_sign", "+7.25", 7.25},
        {"negative_point", "-.5", -0.5},
        {"empty", "", 0},
        {"letters", "abc", 0},
        {"lone_minus", "-", 0},
        {"lone_point", ".", 0},
        {"sign_then_letters", "-x5", 0},
        {"second_point_ends", "1.2.3", 1.2},
        {"exponent", "1e3", 1000},
        {"exponent_capital_signed", "2.5E-2", 0.025},
        {"exponent_with_blanks", "1 e 2", 100},
        {"exponent_without_digits", "12e", 12},
        {"exponent_sign_without_digits", "12e-x", 12},
        {"no_d_exponent", "1d3", 1},
        {"no_hex_prefix", "0x1A", 0},
        {"nbsp_is_not_a_blank", "1\u00a0000", 1},
        {"carriage_return_ends", "12\r3", 12},
        {"exact_conversion", "0.1", 0.1},
        {"many_digits_rounded_once", "9007199254740993", 9007199254740992.0},
        {"tiny_underflows_to_zero", "1e-400", 0},
        {"largest_double", "1.7976931348623157e308", 1.7976931348623157e308},
        {"too_large", "1e309", kNoValue},
        {"too_many_digits", std::string(400, '9'), kNoValue},
        {"huge_exponent", "1e99999999999999999999999", kNoValue},
        {"huge_negative_exponent", "1e-99999999999999999999999", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto value = ReadLeadingNumber(c.text);
        // A NaN expectation means the read must give no value at all. A zero expectation means a
        // value of 0 must be present.
        if (std::isnan(c.expected)) {
            EXPECT_FALSE(value.has_value());
        } else {
            ASSERT_TRUE(value.has_value());
            // The comparison is exact, so the reader must round once, correctly. For example,
            // "9007199254740993" lies between two doubles and must land on 9007199254740992.
            EXPECT_EQ(*value, c.expected);
        }
    }
}

struct FormatCase {
    const char *name;
    NumberFormat format;
    double value;
    std::string expected;
};

// Halves round away from zero, as with 0.125 giving "0,13". A value that rounds to zero loses its
// minus sign, and non-finite values print "mimo rozsah". The 1.005 case is stored just below the
// tie, so it must give "1,00", not "1,01".
TEST(FormatLocaleNumber, WritesTheRegionalFormat) {
    const FormatCase cases[] = {
        {"cz_grouped", tf::czech(), 1234.5, "1\u00a0234,50"},
        {"cz_small_rounds", tf::czech(), 0.0054794, "0,01"},
        {"cz_negative", tf::czech(), -12, "-12,00"},
        {"cz_millions", tf::czech(), 1234567.891, "1\u00a0234\u00a0567,89"},
        {"cz_three_digits", tf::czech(), 999, "999,00"},
        {"cz_zero", tf::czech(), 0, "0,00"},
        {"cz_negative_rounding_to_zero_has_no_sign", tf::czech(), -0.004, "0,00"},
        {"cz_negative_zero", tf::czech(), -0.0, "0,00"},
        {"cz_tie_rounds_away_from_zero", tf::czech(), 0.125, "0,13"},
        {"cz_negative_tie_rounds_away", tf::czech(), -2.375, "-2,38"},
        {"cz_large_tie", tf::czech(), 660304833643705.125,
         "660\u00a0304\u00a0833\u00a0643\u00a0705,13"},
        {"cz_near_tie_is_exact", tf::czech(), 1.005, "1,00"},  // 1.00499999999999989...
        {"cz_large", tf::czech(), 1e20,
         "100\u00a0000\u00a0000\u00a0000\u00a0000\u00a0000\u00a0000,00"},
        {"cz_infinity", tf::czech(), std::numeric_limits<double>::infinity(), "mimo rozsah"},
        {"cz_nan", tf::czech(), kNoValue, "mimo rozsah"},
        {"us", tf::usEnglish(), -1234567.5, "-1,234,567.50"},
        {"de", tf::german(), 1234567.5, "1.234.567,50"},
        {"ch", tf::swissGerman(), 1234567.5, "1\u2019234\u2019567.50"},
        {"fr", tf::french(), 1234567.5, "1\u202f234\u202f567,50"},
        {"in", tf::indian(), 123456789, "12,34,56,789.00"},
        {"pl_four_digits_ungrouped", tf::polish(), 1234, "1234,00"},
        {"pl_five_digits_grouped", tf::polish(), 12345, "12\u00a0345,00"},
        {"accounting", tf::accounting(), -0.5, "(.500)"},
        {"trailing_minus", tf::trailingMinus(), -1234, "1 234,00 -"},
        {"no_grouping", tf::noGrouping(), 1234567, "1234567.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatLocaleNumber(c.value, c.format), c.expected);
    }
}

TEST(FormatLocaleNumber, DecimalsComeFromTheFormat) {
    NumberFormat f = tf::czech();
    // With the format's decimals set to 0, 2.5 rounds to "3" and -0.5 to "-1", showing that the
    // tie rule holds at the units place as well.
    f.decimals = 0;
    EXPECT_EQ(FormatLocaleNumber(2.5, f), "3");
    EXPECT_EQ(FormatLocaleNumber(99.5, f), "100");  // the carry runs past the first digit
    EXPECT_EQ(FormatLocaleNumber(-0.5, f), "-1");
    EXPECT_EQ(FormatLocaleNumber(1234.4, f), "1\u00a0234");
    f.decimals = 4;
    // With four decimals, 0.00005 lies at a tie in the fourth place and must round up to "0,0001",
    // not down to zero.
    EXPECT_EQ(FormatLocaleNumber(0.00005, f), "0,0001");
}

TEST(FormatLocaleNumber, TieCarryStaysInsideItsBuffer) {
    // Whatever the buffer held before, including points where the carry looks for digits.
    const struct {
        const char *name;
        double magnitude;
        int decimals;
        const char *expected;
    } cases[] = {
        {"carry_past_first_digit", 9.5, 0, "10"},
        {"carry_past_two_digits", 99.5, 0, "100"},
        {"no_carry", 2.5, 0, "3"},
        {"half_cent", 0.125, 2, "0.13"},
        {"carry_into_units", 0.5, 0, "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs with the buffer pre-filled three different ways. The expected text must
        // come out the same each time, so the result can depend only on bytes the function writes
        // itself.
        for (const char fill : {'.', '9', '\0'}) {
            // The buffer is sized from the largest decimal exponent a double can have plus a
            // margin, which is room for the integer digits of any finite value.
            char buffer[std::numeric_limits<double>::max_exponent10 + 32];
            std::memset(buffer, fill, sizeof buffer);
            // The helper gets a non-negative magnitude and writes it with a plain point and no
            // grouping, so "0.13" is expected and not "0,13".
            EXPECT_EQ(korvato::detail::WriteTieAwayFromZero(buffer, sizeof buffer, c.magnitude,
                                                            c.decimals),
                      c.expected);
        }
    }
}

struct ParseCase {
    const char *name;
    NumberFormat format;
    std::string text;
    double expected;
};

// The group separator may also be typed in its simpler form: a blank for a no-break space, or an
// apostrophe for the typographic one. A separator after the decimal part, a doubled separator, or
// one with no digits before it makes the read fail. So does "mimo rozsah", which the formatter
// writes for out-of-range values.
TEST(ParseLocaleNumber, ReadsTheRegionalFormat) {
    const ParseCase cases[] = {
        {"cz_plain", tf::czech(), "1", 1},
        {"cz_grouped_nbsp", tf::czech(), "1\u00a0234,50", 1234.5},
        {"cz_grouped_typed_blank", tf::czech(), "1 234,50", 1234.5},
        {"cz_grouped_narrow_nbsp", tf::czech(), "1\u202f234,50", 1234.5},
        {"cz_blanks_around", tf::czech(), "  2 ", 2},
        {"cz_negative", tf::czech(), "-12,00", -12},
        {"cz_unicode_minus", tf::czech(), "\u221212,5", -12.5},
        {"cz_plus", tf::czech(), "+3", 3},
        {"cz_no_leading_zero", tf::czech(), ",5", 0.5},
        {"cz_nothing_after_separator", tf::czech(), "5,", 5},
        {"cz_point_is_no_separator", tf::czech(), "1.5", kNoValue},
        {"cz_empty", tf::czech(), "", kNoValue},
        {"cz_blank_only", tf::czech(), "   ", kNoValue},
        {"cz_letters", tf::czech(), "abc", kNoValue},
        {"cz_trailing_letters", tf::czech(), "12abc", kNoValue},
        {"cz_lone_sign", tf::czech(), "-", kNoValue},
        {"cz_double_sign", tf::czech(), "--5", kNoValue},
        {"cz_two_separators", tf::czech(), "1,2,3", kNoValue},
        {"cz_group_after_separator", tf::czech(), "1,234 5", kNoValue},
        {"cz_leading_group", tf::czech(), " \u00a0", kNoValue},
        {"cz_double_group", tf::czech(), "1  234", kNoValue},
        {"cz_out_of_range_text", tf::czech(), "mimo rozsah", kNoValue},
        {"cz_too_large", tf::czech(), "1" + std::string(400, '0'), kNoValue},
        {"cz_exact", tf::czech(), "0,1", 0.1},
        {"us_grouped", tf::usEnglish(), "-1,234,567.50", -1234567.5},
        {"us_comma_decimal_fails", tf::usEnglish(), "1,5,", kNoValue},
        {"de_grouped", tf::german(), "1.234.567,50", 1234567.5},
        {"ch_typographic_apostrophe", tf::swissGerman(), "1\u2019234.50", 1234.5},
        {"ch_typed_apostrophe", tf::swissGerman(), "1'234.50", 1234.5},
        {"fr_narrow_nbsp", tf::french(), "1\u202f234,50", 1234.5},
        {"fr_typed_blank", tf::french(), "1 234,50", 1234.5},
        {"in_grouped", tf::indian(), "12,34,56,789.00", 123456789},
        {"accounting_parentheses", tf::accounting(), "(.500)", -0.5},
        {"trailing_minus", tf::trailingMinus(), "1 234,00 -", -1234},
        {"us_blank_not_a_group", tf::usEnglish(), "1 234", kNoValue},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto value = ParseLocaleNumber(c.text, c.format);
        if (std::isnan(c.expected)) {
            // The streamed *value is evaluated only when the expectation fails, that is, when a
            // value is present, so it shows what was wrongly read.
            EXPECT_FALSE(value.has_value()) << *value;
        } else {
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(*value, c.expected);
        }
    }
}

// An independent judge of the rounding: on x86-64 a long double holds value * 10^decimals
// exactly (53 + 10 bits fit its 64), roundl rounds halves away from zero, and strtod in the
// "C" locale reads the decimal correctly rounded.
double roundedIndependently(double value, int decimals) {
    // Builds 10^decimals in long double by repeated multiplication.
    long double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // llroundl rounds the scaled value to whole units, with halves going away from zero. For
    // example, -2.375 with two decimals gives -237.5, which rounds to -238.
    const long long units = std::llroundl(static_cast<long double>(value) * scale);
    // The magnitude is turned into digits and the sign is reapplied at the end.
    std::string digits = std::to_string(units < 0 ? -units : units);
    // This padding guarantees at least one digit before the point. For example, units 5 with two
    // decimals gives "5", which is padded to "005" and so becomes "0.05".
    if (digits.size() <= static_cast<std::size_t>(decimals)) {
        digits.insert(0, decimals + 1 - digits.size(), '0');
    }
    // The point goes before the last `decimals` digits, so "238" becomes "2.38". With zero
    // decimals the point lands at the end and "3." still reads as 3.
    digits.insert(digits.size() - decimals, ".");
    const double magnitude = std::strtod(digits.c_str(), nullptr);
    // Units of zero give +0.0, never -0.0.
    return units < 0 ? -magnitude : magnitude;
}

TEST(ParseLocaleNumber, ReadsBackWhatFormatWrites) {
    // The "C" numeric locale makes strtod inside roundedIndependently read '.' as the decimal
    // point, whatever locale the environment sets.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    const struct {
        const char *name;
        NumberFormat format;
    } formats[] = {
        {"czech", tf::czech()},
        {"us", tf::usEnglish()},
        {"german", tf::german()},
        {"swiss", tf::swissGerman()},
        {"french", tf::french()},
        {"indian", tf::indian()},
        {"polish", tf::polish()},
        {"accounting", tf::accounting()},
        {"trailing", tf::trailingMinus()},
        {"plain", tf::noGrouping()},
    };
    // A fixed seed makes the 4000 values per format the same on every run, so a failure can be
    // reproduced.
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    // A mantissa below 10 in magnitude times 10^-6 to 10^14 gives values from below the smallest
    // shown decimal, which round to zero, up to under 10^15.
    std::uniform_int_distribution<int> exponent(-6, 14);
    for (const auto &f : formats) {
        SCOPED_TRACE(f.name);
        for (int i = 0; i < 4000; ++i) {
            const double value = mantissa(random) * std::pow(10.0, exponent(random));
            // Every value must survive the round trip: formatting must never produce text its own
            // format refuses to read.
            const std::string text = FormatLocaleNumber(value, f.format);
            const auto back = ParseLocaleNumber(text, f.format);
            ASSERT_TRUE(back.has_value()) << text;
            // The expected figure is the value rounded to the format's decimals by the separate
            // route above, so the check covers rounding as well as reading.
            const double expected = roundedIndependently(value, f.format.decimals);
            // A figure that rounds to zero is written without a sign.
            ASSERT_EQ(*back, expected == 0.0 ? 0.0 : expected) << value << " -> " << text;
            // The signbit check tells -0.0 from 0.0, which == cannot. A figure that rounds to zero
            // must read back with no sign, and a negative -0.0 expectation fails expected < 0.0,
            // so a non-negative sign is demanded there.
            ASSERT_EQ(std::signbit(*back), expected < 0.0) << text;
        }
    }
}

}  // namespace
