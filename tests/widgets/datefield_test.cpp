// The kit's date field, driven with key events as a user types: a whole date typed over the one
// shown is that date, an impossible one is refused with a beep and a reason, and pasted dates.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

#include "platform/messagebox.h"
#include "tests/support/guitest.h"
#include "widgets/datefield.h"

// Readable failure messages for the texts the tests compare.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// How the row's typing begins: the pointer on the day, Tab from the field before, or Shift+Tab
// from the field after.
enum class Start { ClickDay, TabIn, BacktabIn };

struct Row {
    std::string name;
    const char *shown;  // the field's date before, dd.MM.yyyy
    Start start;
    // Typed key by key; "\t" is Tab, "\n" Enter, "\b" Backspace, "\x7f" Delete, "\x1b" Esc;
    // "^" types the next character with Shift held.
    std::string keys;
    const char *expected;  // what the field shows and holds afterwards
    const char *reason;    // the refusal's reason; "" when the date was taken
};

// A window with a field before the date field and one after it, so that a Tab or a keystroke
// that leaves the date field shows in them.
class DateFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::MessageBox::clearRecord();
        auto *layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        field = new widgets::DateField(&window);
        after = new QLineEdit(&window);
        for (QWidget *w : {static_cast<QWidget *>(before), static_cast<QWidget *>(field),
                           static_cast<QWidget *>(after)}) {
            layout->addWidget(w);
        }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
    }

    void begin(const Row &row) {
        field->setDate(QDate::fromString(QString::fromUtf8(row.shown), u"dd.MM.yyyy"));
        after->clear();
        platform::MessageBox::clearRecord();
        // A context menu closed by the row before takes the window's activation with it.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        if (row.start == Start::TabIn) {
            before->setFocus();
            QTest::keyClick(before, Qt::Key_Tab);
        } else if (row.start == Start::BacktabIn) {
            after->setFocus();
            QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
        } else {
            QLineEdit *edit = field->findChild<QLineEdit *>();
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(6, edit->height() / 2));
        }
        ASSERT_TRUE(field->hasFocus());
    }

    // Each key is sent to the widget that has the focus, as the keyboard would.
    void press(const std::string &keys) {
        bool shifted = false;
        for (const char c : keys) {
            QWidget *target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            if (c == '^') {
                shifted = true;
                continue;
            }
            if (shifted) {
                // As a Czech keyboard gives its top row's digits: Shift down, the key, Shift up.
                shifted = false;
                QTest::keyPress(target, Qt::Key_Shift);
                QTest::keyClick(target, c, Qt::ShiftModifier);
                QTest::keyRelease(target, Qt::Key_Shift, Qt::ShiftModifier);
                continue;
            }
            switch (c) {
                case '\t': QTest::keyClick(target, Qt::Key_Tab); break;
                case '\n': QTest::keyClick(target, Qt::Key_Return); break;
                case '\b': QTest::keyClick(target, Qt::Key_Backspace); break;
                case '\x1b': QTest::keyClick(target, Qt::Key_Escape); break;
                case '\x7f': QTest::keyClick(target, Qt::Key_Delete); break;
                default: QTest::keyClick(target, c); break;
            }
        }
    }

    void check(const Row &row, const QSignalSpy &refusals) {
        const QString expected = QString::fromUtf8(row.expected);
        EXPECT_EQ(field->date().toString(u"dd.MM.yyyy"), expected);
        EXPECT_EQ(field->text(), expected);
        // Keystrokes stay in the date field: only a typed Tab moves on, and nothing spills.
        const bool tabbed = row.keys.find('\t') != std::string::npos;
        EXPECT_EQ(QApplication::focusWidget() == after, tabbed);
        EXPECT_EQ(after->text(), QString());
        const bool refused = *row.reason != '\0';
        EXPECT_EQ(platform::MessageBox::beepCount(), refused ? 1 : 0);
        EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());  // never a message box
        ASSERT_EQ(refusals.size(), refused ? 1 : 0);
        if (refused) {
            EXPECT_EQ(refusals.at(0).at(0).toString(), QString::fromUtf8(row.reason));
        }
    }

    void run(const std::vector<Row> &rows) {
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            begin(row);
            QSignalSpy refusals(field, &widgets::DateField::dateRejected);
            press(row.keys);
            check(row, refusals);
        }
    }

    QWidget window;
    QLineEdit *before = nullptr;
    widgets::DateField *field = nullptr;
    QLineEdit *after = nullptr;
};

// Each month length typed over each other, as the last day of a month over the last day of
// another: a date cut to the month shown before shows at once.
TEST_F(DateFieldTest, EveryMonthLengthTypedOverEveryOther) {
    // The last day of a month of 28, 29, 30 and 31 days.
    const char *lastDays[] = {"28.02.2023", "29.02.2024", "30.06.2021", "31.12.2021"};
    std::vector<Row> rows;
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

TEST_F(DateFieldTest, TypedDates) {
    // clang-format off
    run({
        // name                            shown         start            keys                  expected      reason
        {"31.12. over a June date",        "15.06.2021", Start::ClickDay, "31.12.2021",         "31.12.2021", ""},
        {"29.02. over a January date",     "15.01.2024", Start::TabIn,    "29.02.2024",         "29.02.2024", ""},
        {"Shift+Tab in, whole date",       "15.06.2021", Start::BacktabIn, "31.12.2021",        "31.12.2021", ""},
        {"short day and month",            "31.12.2021", Start::ClickDay, "1.2.2024",           "01.02.2024", ""},
        {"short day, long month",          "31.12.2021", Start::TabIn,    "5.11.2024",          "05.11.2024", ""},
        {"long day, short month",          "15.06.2021", Start::ClickDay, "31.1.2024",          "31.01.2024", ""},
        {"zero-padded",                    "31.12.2021", Start::ClickDay, "01.02.2024",         "01.02.2024", ""},
        {"no separators: moves on",        "15.06.2021", Start::ClickDay, "31122021",           "31.12.2021", ""},
        {"separator after a move",         "15.06.2021", Start::TabIn,    "3112.2021",          "31.12.2021", ""},
        {"move then short month",          "15.06.2021", Start::ClickDay, "31.1.2024",          "31.01.2024", ""},
        {"day only, then Enter",           "15.06.2021", Start::ClickDay, "20\n",               "20.06.2021", ""},
        {"day and month, then Tab",        "15.06.2021", Start::ClickDay, "3.7\t",              "03.07.2021", ""},
        {"corrected with Backspace",       "15.06.2021", Start::ClickDay, "31.13\b2.2021",      "31.12.2021", ""},
        {"Backspace over a separator",     "15.06.2021", Start::ClickDay, "31.\b\b2.12.2021",   "02.12.2021", ""},
        {"Czech keyboard: Shift digits",   "15.06.2021", Start::ClickDay, "^3^1.^1^2.^2^0^2^1", "31.12.2021", ""},
        {"letters change nothing",         "15.06.2021", Start::ClickDay, "3x1.1a2.2021",       "31.12.2021", ""},
        {"day erased and typed again",     "15.06.2021", Start::ClickDay, "\b20\n",            "20.06.2021", ""},
        {"Esc keeps the date",             "15.06.2021", Start::ClickDay, "3\x1b",              "15.06.2021", ""},
        {"leap day 2000",                  "01.03.2000", Start::ClickDay, "29.02.2000",         "29.02.2000", ""},
        {"New Year's Day",                 "15.06.2021", Start::ClickDay, "01.01.2020",         "01.01.2020", ""},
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
        begin({row.name, "15.06.2021", Start::ClickDay, row.keys, "", ""});
        QSignalSpy changes(field, &QDateEdit::dateChanged);
        press(row.keys);
        EXPECT_EQ(field->text(), QString::fromUtf8(row.shown));
        EXPECT_EQ(field->date(), QDate(2021, 6, 15));
        EXPECT_EQ(changes.size(), 0);
        QTest::keyClick(field, Qt::Key_Escape);  // the next row starts from the shown date
        EXPECT_EQ(field->text(), QStringLiteral("15.06.2021"));
    }
}

TEST_F(DateFieldTest, ImpossibleDatesAreRefused) {
    // clang-format off
    run({
        // name                            shown         start            keys                  expected      reason
        {"31 April",                       "15.06.2021", Start::ClickDay, "31.04.2024",         "15.06.2021", "Duben má jen 30 dní."},
        {"29 February, no leap year",      "15.06.2021", Start::TabIn,    "29.02.2023",         "15.06.2021", "Únor 2023 má jen 28 dní."},
        {"30 February, leap year",         "15.06.2021", Start::ClickDay, "30.02.2024",         "15.06.2021", "Únor 2024 má jen 29 dní."},
        {"29 February 1900",               "15.06.2021", Start::ClickDay, "29.02.1900",         "15.06.2021", "Únor 1900 má jen 28 dní."},
        {"day 0",                          "15.06.2021", Start::ClickDay, "00.05.2024",         "15.06.2021", "Den musí být 1 až 31."},
        {"day 32",                         "15.06.2021", Start::TabIn,    "32.01.2024",         "15.06.2021", "Den musí být 1 až 31."},
        {"month 13",                       "15.06.2021", Start::ClickDay, "15.13.2024",         "15.06.2021", "Měsíc musí být 1 až 12."},
        {"month 0",                        "15.06.2021", Start::ClickDay, "15.0.2024\n",        "15.06.2021", "Měsíc musí být 1 až 12."},
        {"31 June by the day alone",       "15.06.2021", Start::ClickDay, "31\n",               "15.06.2021", "Červen má jen 30 dní."},
        {"day erased, then Tab",           "15.06.2021", Start::ClickDay, "\b\t",              "15.06.2021", "Den musí být 1 až 31."},
        {"two-digit year, Tab",            "15.06.2021", Start::ClickDay, "1.2.24\t",           "15.06.2021", "Rok zadejte čtyřmi číslicemi."},
        {"a digit after the year",         "15.06.2021", Start::ClickDay, "31.12.20215\t",      "31.12.2021", "Rok zadejte čtyřmi číslicemi."},
    });
    // clang-format on
}

// How a row pastes: the two keys, or "Vložit" in the field's context menu.
enum class Paste { CtrlV, ShiftInsert, Menu };

TEST_F(DateFieldTest, PastedDates) {
    // clang-format off
    const struct {
        const char *name;
        const char *clipboard;
        const char *typedFirst;  // typed before the paste, which replaces it
        Paste how;
        const char *expected;
        const char *reason;
    } rows[] = {
        // name                    clipboard          typed first  how                 expected      reason
        {"Ctrl+V",                 "31.12.2021",      "",          Paste::CtrlV,       "31.12.2021", ""},
        {"Shift+Insert",           "31.12.2021",      "",          Paste::ShiftInsert, "31.12.2021", ""},
        {"context menu",           "31.12.2021",      "",          Paste::Menu,        "31.12.2021", ""},
        {"spaces after the dots",  " 31. 12. 2021 ",  "",          Paste::CtrlV,       "31.12.2021", ""},
        {"short forms",            "1.2.2024",        "",          Paste::ShiftInsert, "01.02.2024", ""},
        {"ISO",                    "2021-12-31",      "",          Paste::CtrlV,       "31.12.2021", ""},
        {"ISO leap day",           "2024-02-29",      "",          Paste::Menu,        "29.02.2024", ""},
        {"over typing under way",  "2024-02-29",      "3",         Paste::CtrlV,       "29.02.2024", ""},
        {"impossible",             "31.04.2024",      "",          Paste::CtrlV,       "15.06.2021", "Duben má jen 30 dní."},
        {"ISO impossible",         "2023-02-29",      "",          Paste::ShiftInsert, "15.06.2021", "Únor 2023 má jen 28 dní."},
        {"impossible, menu",       "31.04.2024",      "",          Paste::Menu,        "15.06.2021", "Duben má jen 30 dní."},
        {"not a date",             "zítra",           "",          Paste::CtrlV,       "15.06.2021", "Zadejte datum jako DD.MM.RRRR."},
        {"not a date, menu",       "zítra",           "",          Paste::Menu,        "15.06.2021", "Zadejte datum jako DD.MM.RRRR."},
        {"a date in a sentence",   "dne 31.12.2021",  "",          Paste::ShiftInsert, "15.06.2021", "Zadejte datum jako DD.MM.RRRR."},
        {"slashes",                "31/12/2021",      "",          Paste::CtrlV,       "15.06.2021", "Zadejte datum jako DD.MM.RRRR."},
        {"empty",                  "",                "",          Paste::CtrlV,       "15.06.2021", "Zadejte datum jako DD.MM.RRRR."},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QApplication::clipboard()->setText(QString::fromUtf8(row.clipboard));
        const Row asTyped{row.name,       "15.06.2021", Start::ClickDay,
                          row.typedFirst, row.expected, row.reason};
        begin(asTyped);
        QSignalSpy refusals(field, &widgets::DateField::dateRejected);
        press(row.typedFirst);
        switch (row.how) {
            case Paste::CtrlV: QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier); break;
            case Paste::ShiftInsert:
                QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
                break;
            case Paste::Menu: {
                // The menu runs its own event loop: its item is chosen from inside it.
                bool chosen = false;
                QTimer::singleShot(0, [&chosen] {
                    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                    if (!menu) return;
                    const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
                    for (QAction *action : menu->actions()) {
                        if (action->text().startsWith(paste)) {
                            chosen = action->isEnabled();
                            action->trigger();
                        }
                    }
                    menu->close();
                });
                const QPoint at(5, 5);
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
                QApplication::sendEvent(field, &event);
                EXPECT_TRUE(chosen) << "no Vložit in the context menu";
                break;
            }
        }
        check(asTyped, refusals);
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
