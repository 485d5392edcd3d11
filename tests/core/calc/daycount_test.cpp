/*
 * Checks that vypocetDnu counts the days from a due date to an end date, adds a stored offset read
 * as a regional number, and returns the sum as text or an error. Also checks the lines
 * dayCountMessageLines builds from that error. Every case runs under the Czech format except one,
 * which shows that the decimal separator of the result follows whichever format is passed in.
 */
#include <gtest/gtest.h>

#include "core/calc/daycount.h"
#include "tests/core/formats.h"

using namespace korvato;
using namespace std::chrono;

namespace {

// Arguments come as day, month, year, the reverse of year_month_day's constructor, so the rows
// read like dates written day first.
constexpr year_month_day date(int d, int m, int y) {
    return year_month_day{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
}

struct DayCase {
    const char *name;
    year_month_day due, end;
    // A nullopt offset stands for a stored value that cannot be read, which counts as zero. For
    // example, one day apart with nullopt gives "1".
    std::optional<std::string> offset;
    const char *expected;  // nullptr: the count fails
};

// The result is days between plus the offset. For example, one day apart with "1" gives 1 + 1 =
// "2". An end nine days before the due date gives -9 + 1 = "-8". A due date of 31 February fails
// outright.
TEST(VypocetDnu, CountsDaysPlusTheStoredOffset) {
    const DayCase cases[] = {
        {"offset1_next_day", date(1, 1, 1999), date(2, 1, 1999), "1", "2"},
        {"offset1_same_day", date(1, 1, 1999), date(1, 1, 1999), "1", "1"},
        {"offset1_end_of_year", date(1, 1, 1999), date(31, 12, 1999), "1", "365"},
        {"offset0_next_day", date(1, 1, 1999), date(2, 1, 1999), "0", "1"},
        {"offset0_same_day", date(1, 1, 1999), date(1, 1, 1999), "0", "0"},
        {"leap_day_counts", date(28, 2, 2000), date(1, 3, 2000), "0", "2"},
        {"no_leap_day_1900", date(28, 2, 1900), date(1, 3, 1900), "0", "1"},
        {"end_before_due", date(10, 1, 1999), date(1, 1, 1999), "1", "-8"},
        {"store_unreadable_counts_zero", date(1, 1, 1999), date(2, 1, 1999), std::nullopt, "1"},
        {"other_number_added", date(1, 1, 1999), date(2, 1, 1999), "2", "3"},
        {"regional_number_with_blanks", date(1, 1, 1999), date(2, 1, 1999), " 1 000 ", "1001"},
        {"fractional_offset", date(1, 1, 1999), date(2, 1, 1999), "0,5", "1,5"},
        {"negative_sum_fractional", date(3, 1, 1999), date(1, 1, 1999), "-0,5", "-2,5"},
        {"decades_apart", date(1, 1, 1970), date(1, 1, 2070), "0", "36525"},
        {"letters_fail", date(1, 1, 1999), date(2, 1, 1999), "abc", nullptr},
        {"empty_fails", date(1, 1, 1999), date(2, 1, 1999), "", nullptr},
        {"point_decimal_fails_in_czech", date(1, 1, 1999), date(2, 1, 1999), "1.5", nullptr},
        {"invalid_date_fails", date(31, 2, 1999), date(2, 1, 1999), "1", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The Czech format both reads the offset and writes the sum, which is why "0,5" gives
        // "1,5" and "1.5" is refused.
        const auto result = vypocetDnu(c.due, c.end, c.offset, czechNumberFormat());
        if (c.expected) {
            // The description is streamed only if the assertion fails. ASSERT stops the row before
            // result.text is dereferenced.
            ASSERT_TRUE(result.ok()) << result.error->description;
            EXPECT_EQ(*result.text, c.expected);
            // A success must carry no error alongside its text.
            EXPECT_FALSE(result.error);
        } else {
            EXPECT_FALSE(result.ok());
            // A failure must carry an error object, since the message lines are built from it.
            ASSERT_TRUE(result.error);
        }
    }
}

TEST(VypocetDnu, FractionalSumUsesTheRegionalSeparator) {
    // Under the US format the offset "0.25" is read with a point, and the sum 1 + 0.25 is written
    // back as "1.25".
    const auto result =
        vypocetDnu(date(1, 1, 1999), date(2, 1, 1999), "0.25", testformats::usEnglish());
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(*result.text, "1.25");
}

TEST(VypocetDnu, BadOffsetGivesTheSevenLineMessage) {
    const auto result = vypocetDnu(date(1, 1, 1999), date(2, 1, 1999), "abc", czechNumberFormat());
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->number, 13);
    EXPECT_EQ(result.error->source, "Korvato");
    // The lines are joined with CR LF. The expected text has seven lines, two of them empty, with
    // the error's own description spliced into the fifth.
    const std::string text = joinCrLf(dayCountMessageLines(*result.error));
    EXPECT_EQ(text,
              "  Program  : Korvato\r\n"
              "\r\n"
              "  Číslo chyby : 13\r\n"
              "  Zdroj chyby : Korvato\r\n"
              "  Popis chyby : " +
                  result.error->description +
                  "\r\n"
                  "\r\n"
                  "Zadejte znovu datum ve formátu DD.MM.RRRR");
    // The description must be non-empty, because the expected text takes it from the result and
    // would otherwise match a blank.
    EXPECT_FALSE(result.error->description.empty());
    EXPECT_EQ(kDayCountMessageTitle, "Korvato - chybné zadání");
}

}  // namespace
