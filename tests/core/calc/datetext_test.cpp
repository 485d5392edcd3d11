// Reading a typed or pasted date: every accepted form, and a reason for everything else.
#include "core/calc/datetext.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

// One table row pairs an input text with either the day it names or the exact refusal message. The
// loop picks which check to run from the year field alone, so the month and day of a refused row
// are never read.
struct Row {
    const char *name;
    // This is a string_view and not a C string so that a row can carry an embedded NUL. The last
    // row does this by giving its length, 11, explicitly; as a const char* it would end at the NUL
    // and read as "31.12".
    std::string_view text;
    int year;  // 0: refused
    // These are unsigned to fit the std::chrono::month and day constructors the expected date is
    // built from.
    unsigned month, day;
    // The reason is compared verbatim, so diacritics and the final full stop must match the
    // message readDateText produces byte for byte.
    const char *reason;
};

// clang-format off
const Row kRows[] = {
    // name                        text                       year  month day reason
    {"zero-padded",                "31.12.2021",              2021, 12, 31, ""},
    {"short day and month",        "1.2.2024",                2024,  2,  1, ""},
    {"mixed widths",               "01.2.2024",               2024,  2,  1, ""},
    {"blanks after the dots",      " 31. 12. 2021 ",          2021, 12, 31, ""},
    {"tabs and no-break spaces",   "\t31.\u00a012.\u00a02021\u00a0", 2021, 12, 31, ""},
    {"ISO",                        "2021-12-31",              2021, 12, 31, ""},
    {"ISO with blanks around",     "  2024-02-29 ",           2024,  2, 29, ""},
    {"leap day 2000",              "29.02.2000",              2000,  2, 29, ""},
    {"first day there is",         "01.01.0001",                 1,  1,  1, ""},
    {"last day there is",          "31.12.9999",              9999, 12, 31, ""},
    {"31 April",                   "31.04.2024",                 0,  0,  0, "Duben má jen 30 dní."},
    {"31 June",                    "31.6.2021",                  0,  0,  0, "Červen má jen 30 dní."},
    {"31 September",               "31.09.2021",                 0,  0,  0, "Září má jen 30 dní."},
    {"31 November",                "31.11.2021",                 0,  0,  0, "Listopad má jen 30 dní."},
    {"29 February 2023",           "29.02.2023",                 0,  0,  0, "Únor 2023 má jen 28 dní."},
    {"29 February 1900",           "29.02.1900",                 0,  0,  0, "Únor 1900 má jen 28 dní."},
    {"30 February 2024",           "30.02.2024",                 0,  0,  0, "Únor 2024 má jen 29 dní."},
    {"ISO 29 February 2023",       "2023-02-29",                 0,  0,  0, "Únor 2023 má jen 28 dní."},
    {"day 0",                      "00.05.2024",                 0,  0,  0, "Den musí být 1 až 31."},
    {"day 32",                     "32.01.2024",                 0,  0,  0, "Den musí být 1 až 31."},
    {"month 13",                   "15.13.2024",                 0,  0,  0, "Měsíc musí být 1 až 12."},
    {"month 0",                    "15.00.2024",                 0,  0,  0, "Měsíc musí být 1 až 12."},
    {"ISO month 13",               "2024-13-01",                 0,  0,  0, "Měsíc musí být 1 až 12."},
    {"two-digit year",             "1.2.24",                     0,  0,  0, "Rok zadejte čtyřmi číslicemi."},
    {"year 0",                     "1.2.0000",                   0,  0,  0, "Rok musí být 1 až 9999."},
    {"five-digit year",            "1.2.20245",                  0,  0,  0, "Zadejte datum jako DD.MM.RRRR."},
    {"three-digit day",            "031.12.2021",                0,  0,  0, "Zadejte datum jako DD.MM.RRRR."},
    {"empty",                      "",                           0,  0,  0, "Zadejte datum jako DD.MM.RRRR."},
    {"blanks only",                "   ",                        0,  0,  0, "Zadejte datum jako DD.MM.RRRR."},
    {"words",                      "zítra",                      0,  0,  0, "Zadejte datum jako DD.MM.RRRR."},
    {"in a sentence",              "dne 31.12.2021",             0,  0,  0, "Zadejte datum jako DD.MM.RRRR."},
    {"trailing dot",               "31.12.2021.",                0,  0,  0, "Zadejte datum jako DD.MM.RRRR."},
    {"blank before a dot",         "31 .12.2021",                0,  0,  0, "Zadejte datum jako DD.MM.RRRR."},
    {"slashes",                    "31/12/2021",                 0,  0,  0, "Zadejte datum jako DD.MM.RRRR."},
    {"ISO short month",            "2021-1-31",                  0,  0,  0, "Zadejte datum jako DD.MM.RRRR."},
    {"ISO with time",              "2021-12-31T10:00",           0,  0,  0, "Zadejte datum jako DD.MM.RRRR."},
    {"two dates",                  "1.2.2024 3.4.2024",          0,  0,  0, "Zadejte datum jako DD.MM.RRRR."},
    {"invalid UTF-8",              "31.12.2021\xff",             0,  0,  0, "Zadejte datum jako DD.MM.RRRR."},
    {"a NUL inside",               std::string_view("31.12\0.2021", 11), 0, 0, 0, "Zadejte datum jako DD.MM.RRRR."},
};
// clang-format on

TEST(DateText, ReadsADateOrSaysWhyNot) {
    // Every row runs in the one test function, so an ASSERT failure in any row ends the test and
    // skips the rows after it.
    for (const Row &row : kRows) {
        // All rows share one test, so SCOPED_TRACE tags any failure in this iteration with the
        // row's name.
        SCOPED_TRACE(row.name);
        const korvato::DateTextResult result = korvato::readDateText(row.text);
        // A non-zero year selects the accepting branch. A year-0 date therefore can never be
        // expected as accepted, which agrees with "1.2.0000" being refused.
        if (row.year != 0) {
            // ASSERT and not EXPECT, because the next line dereferences result.date, which a
            // failed read would leave empty.
            ASSERT_TRUE(result.ok()) << result.reason;
            // The extra parentheses stop the commas inside the braced initializer from splitting
            // the macro's arguments.
            EXPECT_EQ(*result.date,
                      (year_month_day{year{row.year}, month{row.month}, day{row.day}}));
            // An accepted date must also leave the reason empty, so a result never carries both a
            // date and a reason.
            EXPECT_EQ(result.reason, "");
        } else {
            EXPECT_FALSE(result.ok());
            // On a refusal the exact message is checked. For example, "31.6.2021" must give the
            // June message and not the generic one about the format.
            EXPECT_EQ(result.reason, row.reason);
        }
    }
}

// The places a typed date fills one by one: as typed, leading zeros and all.
TEST(DateText, ReadsTypedParts) {
    // clang-format off
    const struct {
        // The day, month and year are separate texts, as if filled in one field at a time. An
        // empty field is refused with that field's own message, not the generic format message.
        const char *name;
        const char *day, *month, *year;
        // Here an empty reason marks an accepted date, since this table has no expected date to
        // compare.
        const char *reason;  // "" when it is a date
    } rows[] = {
        // name                day    month  year     reason
        {"as shown",           "31",  "12",  "2021",  ""},
        {"one digit each",     "1",   "2",   "2024",  ""},
        {"empty day",          "",    "12",  "2021",  "Den musí být 1 až 31."},
        {"empty month",        "31",  "",    "2021",  "Měsíc musí být 1 až 12."},
        {"empty year",         "31",  "12",  "",      "Rok zadejte čtyřmi číslicemi."},
        {"a letter",           "3a",  "12",  "2021",  "Zadejte datum jako DD.MM.RRRR."},
        {"31 April",           "31",  "4",   "2024",  "Duben má jen 30 dní."},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // readDateParts gets the three parts just as typed, so "1" and "31" are both accepted as
        // days, and any letter falls to the generic format message.
        const korvato::DateTextResult result = korvato::readDateParts(row.day, row.month, row.year);
        // The expected success comes from whether the reason is empty: a first character of NUL
        // means "". For example, "as shown" has reason "", so ok() must be true.
        EXPECT_EQ(result.ok(), *row.reason == '\0');
        // The reason is compared on success too, which requires it to be "" whenever ok() holds.
        EXPECT_EQ(result.reason, row.reason);
    }
}

}  // namespace
