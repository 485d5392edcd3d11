#pragma once

// The dates a user types and pastes into the kit's date field, as one table that runs on the
// field in any window: the kit's own test, and every window that has one, each field found by
// its name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "platform/messagebox.h"
#include "widgets/datefield.h"

namespace korvato::test {

// How a row's typing begins: the pointer on the day, Tab from the control before, or Shift+Tab
// from the control after.
enum class Start { ClickDay, TabIn, BacktabIn };

// How a row pastes after its keys: not at all, the two keys, or "Vložit" in the context menu.
enum class Paste { None, CtrlV, ShiftInsert, Menu };

struct DateEntry {
    std::string name;
    const char *shown;  // the field's date before, dd.MM.yyyy
    Start start;
    // Typed key by key; "\t" is Tab, "\n" Enter, "\b" Backspace, "\x7f" Delete, "\x1b" Esc;
    // "^" types the next character with Shift held.
    std::string keys;
    const char *expected;  // what the field shows and holds afterwards
    const char *reason;    // the refusal's reason; "" when the date was taken
    Paste paste = Paste::None;
    const char *clipboard = "";
};

// The rows every window's date field answers alike: whole dates typed over one whose month
// lacks their day, keys that move on to the next place by themselves, corrections, refusals,
// and pasted texts. None ends in Enter, which in a dialog presses its default button.
inline const std::vector<DateEntry> &typedAndPastedDates() {
    using enum Start;
    using enum Paste;
    // clang-format off
    static const std::vector<DateEntry> rows = {
        // name                            shown         start      keys                  expected      reason
        {"31.12. over a June date",        "15.06.2021", ClickDay,  "31.12.2021",         "31.12.2021", ""},
        {"29.02. over a January date",     "15.01.2024", TabIn,     "29.02.2024",         "29.02.2024", ""},
        {"Shift+Tab in, whole date",       "15.06.2021", BacktabIn, "31.12.2021",         "31.12.2021", ""},
        {"short day and month",            "31.12.2021", ClickDay,  "1.2.2024",           "01.02.2024", ""},
        {"short day, long month",          "31.12.2021", TabIn,     "5.11.2024",          "05.11.2024", ""},
        {"long day, short month",          "15.06.2021", ClickDay,  "31.1.2024",          "31.01.2024", ""},
        {"zero-padded",                    "31.12.2021", ClickDay,  "01.02.2024",         "01.02.2024", ""},
        {"no separators: moves on",        "15.06.2021", ClickDay,  "31122021",           "31.12.2021", ""},
        {"separator after a move",         "15.06.2021", TabIn,     "3112.2021",          "31.12.2021", ""},
        {"day and month, then Tab",        "15.06.2021", ClickDay,  "3.7\t",              "03.07.2021", ""},
        {"corrected with Backspace",       "15.06.2021", ClickDay,  "31.13\b2.2021",      "31.12.2021", ""},
        {"Backspace over a separator",     "15.06.2021", ClickDay,  "31.\b\b2.12.2021",   "02.12.2021", ""},
        {"Czech keyboard: Shift digits",   "15.06.2021", ClickDay,  "^3^1.^1^2.^2^0^2^1", "31.12.2021", ""},
        {"letters change nothing",         "15.06.2021", ClickDay,  "3x1.1a2.2021",       "31.12.2021", ""},
        {"Esc keeps the date",             "15.06.2021", ClickDay,  "3\x1b",              "15.06.2021", ""},
        {"leap day 2000",                  "01.03.2000", ClickDay,  "29.02.2000",         "29.02.2000", ""},
        {"New Year's Day",                 "15.06.2021", ClickDay,  "01.01.2020",         "01.01.2020", ""},
        {"31 April",                       "15.06.2021", ClickDay,  "31.04.2024",         "15.06.2021", "Duben má jen 30 dní."},
        {"29 February, no leap year",      "15.06.2021", TabIn,     "29.02.2023",         "15.06.2021", "Únor 2023 má jen 28 dní."},
        {"30 February, leap year",         "15.06.2021", ClickDay,  "30.02.2024",         "15.06.2021", "Únor 2024 má jen 29 dní."},
        {"29 February 1900",               "15.06.2021", ClickDay,  "29.02.1900",         "15.06.2021", "Únor 1900 má jen 28 dní."},
        {"day 0",                          "15.06.2021", ClickDay,  "00.05.2024",         "15.06.2021", "Den musí být 1 až 31."},
        {"day 32",                         "15.06.2021", TabIn,     "32.01.2024",         "15.06.2021", "Den musí být 1 až 31."},
        {"month 13",                       "15.06.2021", ClickDay,  "15.13.2024",         "15.06.2021", "Měsíc musí být 1 až 12."},
        {"day erased, then Tab",           "15.06.2021", ClickDay,  "\b\t",               "15.06.2021", "Den musí být 1 až 31."},
        {"two-digit year, Tab",            "15.06.2021", ClickDay,  "1.2.24\t",           "15.06.2021", "Rok zadejte čtyřmi číslicemi."},
        {"a digit after the year",         "15.06.2021", ClickDay,  "31.12.20215\t",      "31.12.2021", "Rok zadejte čtyřmi číslicemi."},
        // Pasted over the date shown, or over a typing under way, which the paste replaces.
        // name                            shown         start      typed first  expected      reason                            paste        clipboard
        {"Ctrl+V",                         "15.06.2021", ClickDay,  "",          "31.12.2021", "",                               CtrlV,       "31.12.2021"},
        {"Shift+Insert",                   "15.06.2021", ClickDay,  "",          "31.12.2021", "",                               ShiftInsert, "31.12.2021"},
        {"context menu",                   "15.06.2021", ClickDay,  "",          "31.12.2021", "",                               Menu,        "31.12.2021"},
        {"spaces after the dots",          "15.06.2021", ClickDay,  "",          "31.12.2021", "",                               CtrlV,       " 31. 12. 2021 "},
        {"short forms",                    "15.06.2021", ClickDay,  "",          "01.02.2024", "",                               ShiftInsert, "1.2.2024"},
        {"ISO",                            "15.06.2021", ClickDay,  "",          "31.12.2021", "",                               CtrlV,       "2021-12-31"},
        {"ISO leap day",                   "15.06.2021", ClickDay,  "",          "29.02.2024", "",                               Menu,        "2024-02-29"},
        {"over typing under way",          "15.06.2021", ClickDay,  "3",         "29.02.2024", "",                               CtrlV,       "2024-02-29"},
        {"pasted impossible",              "15.06.2021", ClickDay,  "",          "15.06.2021", "Duben má jen 30 dní.",           CtrlV,       "31.04.2024"},
        {"ISO impossible",                 "15.06.2021", ClickDay,  "",          "15.06.2021", "Únor 2023 má jen 28 dní.",       ShiftInsert, "2023-02-29"},
        {"impossible, menu",               "15.06.2021", ClickDay,  "",          "15.06.2021", "Duben má jen 30 dní.",           Menu,        "31.04.2024"},
        {"not a date",                     "15.06.2021", ClickDay,  "",          "15.06.2021", "Zadejte datum jako DD.MM.RRRR.", CtrlV,       "zítra"},
        {"not a date, menu",               "15.06.2021", ClickDay,  "",          "15.06.2021", "Zadejte datum jako DD.MM.RRRR.", Menu,        "zítra"},
        {"a date in a sentence",           "15.06.2021", ClickDay,  "",          "15.06.2021", "Zadejte datum jako DD.MM.RRRR.", ShiftInsert, "dne 31.12.2021"},
        {"slashes",                        "15.06.2021", ClickDay,  "",          "15.06.2021", "Zadejte datum jako DD.MM.RRRR.", CtrlV,       "31/12/2021"},
        {"empty",                          "15.06.2021", ClickDay,  "",          "15.06.2021", "Zadejte datum jako DD.MM.RRRR.", CtrlV,       ""},
    };
    // clang-format on
    return rows;
}

// The control Tab (`next`) or Shift+Tab leaves for `field`: the nearest of its window's focus
// chain that Tab reaches, the field's own parts passed over.
inline QWidget *neighbour(QWidget *field, bool next) {
    for (QWidget *w = next ? field->nextInFocusChain() : field->previousInFocusChain(); w != field;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (!field->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
            w->isEnabled()) {
            return w;
        }
    }
    return nullptr;
}

// Puts the row's date in the field and brings the focus to it as the row begins.
inline void beginEntry(QDateEdit *field, const DateEntry &row) {
    field->setDate(QDate::fromString(QString::fromUtf8(row.shown), u"dd.MM.yyyy"));
    platform::MessageBox::clearRecord();
    // A context menu closed by the row before takes the window's activation with it, and a
    // dialog modal to the main window may not have had it: given at once, as the window
    // system gives it to the window the user clicks in.
    QWidget *window = field->window();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    if (row.start == Start::ClickDay) {
        QLineEdit *edit = field->findChild<QLineEdit *>();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(6, edit->height() / 2));
    } else {
        const bool forward = row.start == Start::TabIn;
        QWidget *from = neighbour(field, !forward);
        ASSERT_NE(from, nullptr);
        from->setFocus();
        if (forward) {
            QTest::keyClick(from, Qt::Key_Tab);
        } else {
            QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
        }
    }
    ASSERT_TRUE(field->hasFocus());
}

// Each key is sent to the widget that has the focus, as the keyboard would.
inline void pressKeys(const std::string &keys) {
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

inline void pasteInto(QDateEdit *field, Paste how) {
    switch (how) {
        case Paste::None: break;
        case Paste::CtrlV: QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier); break;
        case Paste::ShiftInsert: QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier); break;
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
}

// Runs the rows on `field` in its window. Each leaves the date expected, shown as such; a
// refused one beeps once and says why, never in a message box. The keys stay in the field:
// only a typed Tab moves on, to the control after it, and no other text of the window changes.
// Any date field takes the rows; only the kit's passes them.
inline void enterDates(QDateEdit *field, const std::vector<DateEntry> &rows) {
    ASSERT_NE(field, nullptr);
    for (const DateEntry &row : rows) {
        SCOPED_TRACE(row.name);
        QApplication::clipboard()->setText(QString::fromUtf8(row.clipboard));
        QMap<QLineEdit *, QString> others;
        for (QLineEdit *edit : field->window()->findChildren<QLineEdit *>()) {
            // The window's own, not the field's nor those of its calendar's window.
            if (edit->window() == field->window() && !field->isAncestorOf(edit)) {
                others.insert(edit, edit->text());
            }
        }
        beginEntry(field, row);
        if (::testing::Test::HasFatalFailure()) return;
        auto *kit = qobject_cast<widgets::DateField *>(field);
        std::optional<QSignalSpy> refusals;
        if (kit) refusals.emplace(kit, &widgets::DateField::dateRejected);
        pressKeys(row.keys);
        pasteInto(field, row.paste);

        const QString expected = QString::fromUtf8(row.expected);
        EXPECT_EQ(field->date().toString(u"dd.MM.yyyy"), expected);
        EXPECT_EQ(field->text(), expected);
        // The window's focus, which a context menu leaves where it was.
        const bool tabbed = row.keys.find('\t') != std::string::npos;
        EXPECT_EQ(field->window()->focusWidget(), tabbed ? neighbour(field, true) : field);
        for (auto other = others.cbegin(); other != others.cend(); ++other) {
            EXPECT_EQ(other.key()->text(), other.value())
                << other.key()->objectName().toStdString();
        }
        const bool refused = *row.reason != '\0';
        EXPECT_EQ(platform::MessageBox::beepCount(), refused ? 1 : 0);
        EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
        ASSERT_EQ(refusals ? refusals->size() : 0, refused ? 1 : 0);
        if (refused) {
            EXPECT_EQ(refusals->at(0).at(0).toString(), QString::fromUtf8(row.reason));
        }
    }
}

}  // namespace korvato::test
