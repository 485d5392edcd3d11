/*
 * Tests the penalty calculation. vypocet takes the day count, amount, rate, rate-unit caption and
 * previous penalty caption as texts. It returns an optional new penalty text and a total text in
 * the given number format. penaltyFor evaluates the formula for one RateUnit on doubles, and
 * rateUnitText and rateUnitFromText map units to captions and back. When the unit caption is no
 * exact match, the penalty stays unset and the total adds whatever figure the old caption holds.
 */
#include <gtest/gtest.h>

#include "core/calc/penalty.h"
#include "tests/core/formats.h"

using namespace korvato;

namespace {

// This marker is compared by content through string_view, not by pointer, and no real caption
// equals it.
constexpr const char *kKeep = "<unchanged>";

struct CalcCase {
    const char *name;
    // before is the penalty caption as it stood before this calculation.
    const char *days, *amount, *rate, *unit, *before;
    const char *penalty;  // kKeep when the caption must stay as it was
    const char *total;
};

// As worked examples, 10000 at 0.05 % a day for 30 days gives 150. At 8 % a year for 366 days it
// gives 10000 × 0.08 × 366 / 365 = 802.19, so a year stays 365 days. A sum of 1000 a year for 73
// days gives 200, added to the amount 250 to make 450. An amount of "1234,50" reads as 1234,
// because the comma ends the number.
TEST(Vypocet, ComputesPenaltyAndTotalFromTheTexts) {
    const CalcCase cases[] = {
        {"percent_per_day", "30", "10000", "0.05", "% denně", "", "150,00", "10\u00a0150,00"},
        {"percent_per_year", "365", "10000", "8", "% ročně", "", "800,00", "10\u00a0800,00"},
        {"year_stays_365_days", "366", "10000", "8", "% ročně", "", "802,19", "10\u00a0802,19"},
        {"permille_per_year", "73", "5000", "1.5", "‰ ročně", "", "1,50", "5\u00a0001,50"},
        {"permille_per_day", "10", "2000", "0.5", "‰ denně", "", "10,00", "2\u00a0010,00"},
        {"sum_per_year_ignores_amount", "73", "250", "1000", "částka Kč ročně", "", "200,00",
         "450,00"},
        {"sum_per_day_ignores_amount", "10", "987654", "20", "částka Kč denně", "", "200,00",
         "987\u00a0854,00"},
        {"amount_with_comma_reads_integer", "1", "1234,50", "1", "částka Kč denně", "", "1,00",
         "1\u00a0235,00"},
        {"amount_with_blank_and_point", "1", "1 000.50", "1", "částka Kč denně", "", "1,00",
         "1\u00a0001,50"},
        {"initial_unit_text_keeps_penalty", "5", "1000", "1", "Vyberte sazbu", "", kKeep,
         "1\u00a0000,00"},
        {"no_unit_total_from_old_caption", "5", "1000", "1", "Vyberte sazbu", "12,34", kKeep,
         "1\u00a0012,34"},
        {"old_caption_not_a_number", "5", "1000", "1", "Vyberte sazbu", "xyz", kKeep,
         "1\u00a0000,00"},
        {"unit_without_diacritics", "5", "1000", "1", "% denne", "7,00", kKeep, "1\u00a0007,00"},
        {"unit_without_blank", "5", "1000", "1", "%denně", "", kKeep, "1\u00a0000,00"},
        {"unit_capitalised", "5", "1000", "1", "Částka Kč denně", "", kKeep, "1\u00a0000,00"},
        {"unit_with_trailing_blank", "5", "1000", "1", "% denně ", "", kKeep, "1\u00a0000,00"},
        {"empty_rate_is_zero", "5", "1000", "", "% denně", "9,99", "0,00", "1\u00a0000,00"},
        {"empty_day_count_is_zero", "", "1000", "5", "% denně", "", "0,00", "1\u00a0000,00"},
        {"negative_day_count", "-10", "1000", "0.1", "% denně", "", "-10,00", "990,00"},
        {"total_adds_displayed_penalty", "1", "1000.004", "0.004", "částka Kč denně", "", "0,00",
         "1\u00a0000,00"},
        {"all_empty", "", "", "", "Vyberte sazbu", "", kKeep, "0,00"},
        {"amount_too_large_counts_zero", "10", "1e999", "2", "částka Kč denně", "", "20,00",
         "20,00"},
    };
    // In total_adds_displayed_penalty, the penalty of 0.004 shows as "0,00". The total is 1000.004
    // plus that shown zero, so it prints "1 000,00", whereas adding the raw 0.004 would print "1
    // 000,01".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result =
            vypocet({c.days, c.amount, c.rate, c.unit, c.before}, czechNumberFormat());
        if (std::string_view(c.penalty) == kKeep) {
            // *result.penalty is streamed only when the expectation fails, that is, when a penalty
            // was wrongly produced.
            EXPECT_FALSE(result.penalty.has_value()) << *result.penalty;
        } else {
            ASSERT_TRUE(result.penalty.has_value());
            EXPECT_EQ(*result.penalty, c.penalty);
        }
        EXPECT_EQ(result.total, c.total);
    }
}

TEST(Vypocet, NonFiniteFiguresShowOutOfRange) {
    // The first row's penalty overflows to infinity. The second row is named for a NaN penalty.
    // The third row's penalty stays finite while the total overflows. All of these must show "mimo
    // rozsah" in place of a figure.
    const CalcCase cases[] = {
        {"penalty_overflows", "1e300", "1e300", "1", "% denně", "5,00", "mimo rozsah",
         "mimo rozsah"},
        {"penalty_nan", "0", "1e300", "1e300", "% denně", "5,00", "mimo rozsah", "mimo rozsah"},
        {"only_total_overflows", "1", "1.7e308", "1.7e308", "částka Kč denně", "", "",
         "mimo rozsah"},
        // A penalty that is no figure adds nothing: the total is the amount alone.
        {"no_unit_after_out_of_range", "1", "5", "1", "Vyberte sazbu", "mimo rozsah", kKeep,
         "5,00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result =
            vypocet({c.days, c.amount, c.rate, c.unit, c.before}, czechNumberFormat());
        if (std::string_view(c.penalty) == kKeep) {
            EXPECT_FALSE(result.penalty.has_value());
        } else if (*c.penalty != '\0') {
            ASSERT_TRUE(result.penalty.has_value());
            EXPECT_EQ(*result.penalty, c.penalty);
        }
        EXPECT_EQ(result.total, c.total);
        // The total must never leak a raw "inf" or "nan" spelling of a non-finite value.
        EXPECT_EQ(result.total.find("inf"), std::string::npos);
        EXPECT_EQ(result.total.find("nan"), std::string::npos);
    }
}

// Expected figures come from Python (IEEE doubles, one rounding per operation, bracketed as the
// formulas are). Each row is a case where another order of the same operations gives a
// different last bit, and the *_cent rows a different displayed cent.
struct OrderCase {
    const char *name;
    RateUnit unit;
    double amount, rate, days;
    double expected;
    const char *penaltyText;
};

// The doubles are compared exactly. Each row picks operands where only the bracketed order of
// multiplications and divisions gives the expected last bit or cent.
TEST(PenaltyFormula, EvaluatesInTheBracketedOrder) {
    const OrderCase cases[] = {
        {"percent_day_cent", RateUnit::PercentPerDay, 999.99, 0.3, 500, 0x1.76ff0a3d70a3dp+10,
         "1\u00a0499,98"},
        {"percent_day_bit", RateUnit::PercentPerDay, 1234.56, 0.05, 3, 1.85184, "1,85"},
        {"percent_year_cent", RateUnit::PercentPerYear, 100.1, 12.5, 438, 0x1.e07ae147ae147p+3,
         "15,01"},
        {"percent_year_bit", RateUnit::PercentPerYear, 1234.56, 0.05, 3, 0x1.4c7fc7aa0782ap-8,
         "0,01"},
        {"permille_day_cent", RateUnit::PermillePerDay, 999.99, 12.5, 280, 0x1.b57ee147ae148p+11,
         "3\u00a0499,97"},
        {"permille_year_cent", RateUnit::PermillePerYear, 2500.5, 12.5, 292, 0x1.90147ae147ae1p+4,
         "25,00"},
        {"permille_year_bit", RateUnit::PermillePerYear, 1234.56, 0.05, 1, 0x1.62aa6e933b360p-13,
         "0,00"},
        {"sum_year_bit", RateUnit::SumPerYear, 1234.56, 0.05, 3, 0x1.aeebf0d9b4887p-12, "0,00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(penaltyFor(c.unit, c.amount, c.rate, c.days), c.expected);
        // Formatting the same figure under the Czech format shows that, in the *_cent rows, the
        // last bit reaches the displayed cent.
        EXPECT_EQ(
            FormatLocaleNumber(penaltyFor(c.unit, c.amount, c.rate, c.days), czechNumberFormat()),
            c.penaltyText);
    }
}

TEST(RateUnit, TextsMatchExactly) {
    // Every unit in list order must survive text → unit → text unchanged, so the captions are
    // distinct and matched in full.
    for (const RateUnit unit : kRateUnitsInListOrder) {
        EXPECT_EQ(rateUnitFromText(rateUnitText(unit)), unit);
    }
    EXPECT_EQ(rateUnitText(RateUnit::PermillePerDay), "\u2030 denně");
    // The placeholder caption, a caption without diacritics and an empty text all map to no unit.
    // Only the exact captions are recognised.
    EXPECT_FALSE(rateUnitFromText("Vyberte sazbu"));
    EXPECT_FALSE(rateUnitFromText("% rocne"));
    EXPECT_FALSE(rateUnitFromText(""));
}

}  // namespace
