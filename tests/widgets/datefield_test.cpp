// The kit's date field, driven with key events as a user types: a whole date typed over the one
// shown is that date, an impossible one is refused with a beep and a reason, and pasted dates.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

#include "platform/messagebox.h"
#include "tests/widgets/dateentry.h"
#include "widgets/datefield.h"

// Readable failure messages for the texts the tests compare.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using korvato::test::DateEntry;
using korvato::test::Start;

// A window with a field before the date field and one after it, so that a Tab or a keystroke
// that leaves the date field shows in them.
class DateFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::MessageBox::clearRecord();
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QLineEdit(&window));
        field = new widgets::DateField(&window);
        layout->addWidget(field);
        layout->addWidget(new QLineEdit(&window));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
    }

    void run(const std::vector<DateEntry> &rows) { korvato::test::enterDates(field, rows); }

    QWidget window;
    widgets::DateField *field = nullptr;
};

// Each month length typed over each other, as the last day of a month over the last day of
// another: a date cut to the month shown before shows at once.
TEST_F(DateFieldTest, EveryMonthLengthTypedOverEveryOther) {
    // The last day of a month of 28, 29, 30 and 31 days.
    const char *lastDays[] = {"28.02.2023", "29.02.2024", "30.06.2021", "31.12.2021"};
    std::vector<DateEntry> rows;
    for (const char *shown : lastDays) {
        for (const char *typed : lastDays) {
            if (shown == typed) continue;
            rows.push_back(
                {std::string(typed) + " over " + shown, shown, Start::ClickDay, typed, typed, ""});
        }
    }
    // The last day of each month typed over the 1st of the month before and the 31st of
    // January, leap year and not.
    const char *monthEnds[] = {"31.01.2023", "28.02.2023", "31.03.2023", "30.04.2023", "31.05.2023",
                               "30.06.2023", "31.07.2023", "31.08.2023", "30.09.2023", "31.10.2023",
                               "30.11.2023", "31.12.2023", "29.02.2024"};
    for (const char *typed : monthEnds) {
        rows.push_back({std::string(typed) + " over 31.01.2022", "31.01.2022", Start::TabIn, typed,
                        typed, ""});
        rows.push_back({std::string(typed) + " over 01.09.2024", "01.09.2024", Start::ClickDay,
                        typed, typed, ""});
    }
    run(rows);
}

// The table every window's date field answers alike.
TEST_F(DateFieldTest, TypedAndPastedDates) { run(korvato::test::typedAndPastedDates()); }

// Enter takes what was typed; in a dialog it would press the default button too, so these rows
// are the kit's own.
TEST_F(DateFieldTest, EnterTakesTheTyping) {
    // clang-format off
    run({
        // name                            shown         start            keys                  expected      reason
        {"day only, then Enter",           "15.06.2021", Start::ClickDay, "20\n",               "20.06.2021", ""},
        {"day erased and typed again",     "15.06.2021", Start::ClickDay, "\b20\n",             "20.06.2021", ""},
        {"month 0",                        "15.06.2021", Start::ClickDay, "15.0.2024\n",        "15.06.2021", "Měsíc musí být 1 až 12."},
        {"31 June by the day alone",       "15.06.2021", Start::ClickDay, "31\n",               "15.06.2021", "Červen má jen 30 dní."},
    });
    // clang-format on
}

// While a date is being typed the field shows what was typed, places not yet reached as they
// were, and its date (and so every result) stays the last one that was a date.
TEST_F(DateFieldTest, ShowsTheTypingAndKeepsItsDateUntilItIsWhole) {
    // clang-format off
    const struct {
        const char *name;
        const char *keys;
        const char *shown;  // the text while typing
    } rows[] = {
        // name                        keys        shown
        {"one digit",                  "3",        "3.06.2021"},
        {"a day June lacks",           "31",       "31.06.2021"},
        {"separator after the move",   "31.",      "31.06.2021"},
        {"one month digit",            "31.1",     "31.1.2021"},
        {"short day, separator",       "5.",       "5.06.2021"},
        {"part of the year",           "31.12.20", "31.12.20"},
        {"Backspace empties the day",  "\b",       ".06.2021"},
        {"Delete empties the day",     "\x7f",     ".06.2021"},
        {"typed, then erased",         "3\b",      ".06.2021"},
        {"back into the shown day",    "31.\b",    "3.06.2021"},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        korvato::test::beginEntry(field,
                                  {row.name, "15.06.2021", Start::ClickDay, row.keys, "", ""});
        QSignalSpy changes(field, &QDateEdit::dateChanged);
        korvato::test::pressKeys(row.keys);
        EXPECT_EQ(field->text(), QString::fromUtf8(row.shown));
        EXPECT_EQ(field->date(), QDate(2021, 6, 15));
        EXPECT_EQ(changes.size(), 0);
        QTest::keyClick(field, Qt::Key_Escape);  // the next row starts from the shown date
        EXPECT_EQ(field->text(), QStringLiteral("15.06.2021"));
    }
}

}  // namespace

namespace {

// A field may be made without its drop-down; typing over it must not look for a calendar.
TEST_F(DateFieldTest, WithoutItsDropDownTakesATypedDate) {
    field->setCalendarPopup(false);
    run({{"no drop-down", "15.06.2021", Start::ClickDay, "31.12.2021", "31.12.2021", ""}});
}

}  // namespace
