// The main window's own flows: its start, typing and picking, dates and the stored offset,
// the hints, clearing the input, the view toggles, the size lock, the status bar and closing.
#include <QCalendarWidget>
#include <QDir>
#include <QGroupBox>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <variant>

#include "platform/twips.h"
#include "tests/mainwindow/windowtest.h"

namespace {

using korvato::test::MainWindowTest;
using korvato::test::waitUntil;

// The dates the tests type, relative to the fixed today 31.01.1999.
QTestEventList keys(std::initializer_list<std::variant<const char *, Qt::Key>> steps) {
    QTestEventList events;
    for (const auto &step : steps) {
        if (const auto *text = std::get_if<const char *>(&step)) {
            events.addKeyClicks(QString::fromUtf8(*text));
        } else {
            events.addKeyClick(std::get<Qt::Key>(step));
        }
    }
    return events;
}

TEST_F(MainWindowTest, OpensWithItsLayoutAndStartState) {
    MainWindow &w = open();
    EXPECT_EQ(w.objectName(), QStringLiteral("frmZadání"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Korvato"));
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(find(QStringLiteral("client"))->size(), QSize(402, 319));

    // clang-format off
    //   control        left   top  width height  (twips, in its frame)  tooltip
    const struct {
        const char *name;
        QRect place;
        const char *toolTip;
    } controls[] = {
        {"tbToolbar", platform::twipsRect(0, 0, 6030, 360), ""},
        {"Frame1",    platform::twipsRect(240, 480, 5535, 1455), ""},
        {"DTPicker1", platform::twipsRect(3480, 240, 1575, 315), "Datum vyberte klepnutím na šipku, nebo přepište ručně"},
        {"DTPicker2", platform::twipsRect(3480, 600, 1575, 315), "Datum vyberte klepnutím na šipku, nebo přepište ručně"},
        {"Label1",    platform::twipsRect(3480, 960, 1575, 315), "Zde se zobrazí počet dnů trvání dluhu"},
        {"Frame2",    platform::twipsRect(240, 2040, 5535, 1095), ""},
        {"Text3",     platform::twipsRect(3480, 240, 1575, 315), "Jako oddělovače pro haléře použijte tečku !"},
        {"Combo1",    platform::twipsRect(1680, 600, 1575, 315), "Vyberte si z nabídky sazbu"},
        {"Text4",     platform::twipsRect(3480, 600, 1575, 315), "Zde zadejte sazbu jako číslo, desetinné číslo oddělte tečkou"},
        {"Frame3",    platform::twipsRect(240, 3240, 5535, 1095), ""},
        {"Label9",    platform::twipsRect(3480, 240, 1575, 315), "Zde se zobrazí penále za zadané období"},
        {"Label10",   platform::twipsRect(3480, 600, 1575, 315), "Zde se zobrazí penále spolu s dlužnou částkou"},
        {"stbBottom", platform::twipsRect(0, 4455, 6030, 330), "Stavový řádek programu"},
    };
    // clang-format on
    for (const auto &control : controls) {
        SCOPED_TRACE(control.name);
        QWidget *widget = find(QString::fromUtf8(control.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), control.place);
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(control.toolTip));
    }
    // clang-format off
    const struct {
        const char *name;
        const char *text;
    } captions[] = {
        {"Frame1", "Zadání data"},
        {"Frame2", "Zadání dlužné částky a sazby"},
        {"Frame3", "Výsledek"},
    };
    // clang-format on
    for (const auto &caption : captions) {
        SCOPED_TRACE(caption.name);
        EXPECT_EQ(find<QGroupBox>(QString::fromUtf8(caption.name))->title(),
                  QString::fromUtf8(caption.text));
    }
    // clang-format off
    const struct {
        const char *name;
        const char *text;
    } labels[] = {
        {"Label2", "Zadejte datum splatnosti faktury"},
        {"Label3", "Zadejte datum, ke kterému počítáte penále"},
        {"Label4", "Trvání dluhu ve dnech "},
        {"Label5", "Dlužná částka"},
        {"Label6", "Úroková sazba "},
        {"Label7", "Penále za zadané období"},
        {"Label8", "Penále za zadané období + dlužná částka"},
    };
    // clang-format on
    for (const auto &label : labels) {
        SCOPED_TRACE(label.name);
        auto *widget = find<QLabel>(QString::fromUtf8(label.name));
        EXPECT_EQ(widget->text(), QString::fromUtf8(label.text));
        // Sized to its text: nothing cut off, and no overlap with the field at 3480 twips.
        EXPECT_GE(widget->width(), widget->sizeHint().width());
        EXPECT_LT(widget->geometry().right(), platform::px(3480));
    }
    for (const char *name : {"Label1", "Label9", "Label10"}) {
        SCOPED_TRACE(name);
        auto *result = find<QLabel>(QString::fromUtf8(name));
        EXPECT_EQ(result->frameShape(), QFrame::Box);
        EXPECT_EQ(result->minimumSize(), result->maximumSize());
    }
    EXPECT_FALSE(find(QStringLiteral("Command4"))->isVisible());

    // The start state.
    EXPECT_EQ(text(QStringLiteral("DTPicker1")), QStringLiteral("31.01.1999"));
    EXPECT_EQ(text(QStringLiteral("DTPicker2")), QStringLiteral("31.01.1999"));
    EXPECT_EQ(text(QStringLiteral("Label1")), QStringLiteral("1"));  // nothing stored: offset 1
    EXPECT_EQ(text(QStringLiteral("Label9")), QString());
    EXPECT_EQ(text(QStringLiteral("Label10")), QStringLiteral("0,00"));
    EXPECT_EQ(text(QStringLiteral("Text3")), QString());
    EXPECT_EQ(text(QStringLiteral("Text4")), QString());
    auto *combo = find<QComboBox>(QStringLiteral("Combo1"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Vyberte sazbu"));
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->completer(), nullptr);
    QStringList units;
    for (int i = 0; i < combo->count(); ++i) units.append(combo->itemText(i));
    EXPECT_EQ(units, (QStringList{"% denně", "% ročně", "‰ denně", "‰ ročně", "částka Kč denně",
                                  "částka Kč ročně"}));
    EXPECT_EQ(hint(), QStringLiteral("Vendrel software Korvato 2.0.3"));
    EXPECT_EQ(text(QStringLiteral("stbBottomDate")), QStringLiteral("31.01.1999"));
    EXPECT_EQ(text(QStringLiteral("stbBottomTime")), QStringLiteral("10:00"));
    EXPECT_EQ(text(QStringLiteral("stbBottomNum")), QStringLiteral("NUM"));
    EXPECT_EQ(QApplication::focusWidget(), find(QStringLiteral("DTPicker1")));
    EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
}

TEST_F(MainWindowTest, TypingAndPickingRecalculate) {
    // clang-format off
    // Offset "0": the day count is the plain difference of the two dates.
    //   name                        due date      unit: typed or row picked    amount keys                               rate keys                  day count  penalty      total
    const struct {
        const char *name;
        const char *dueDate;
        const char *typedUnit;
        int pickedUnit;
        QTestEventList amount;
        QTestEventList rate;
        const char *dayCount;
        const char *penalty;
        const char *total;
    } rows[] = {
        {"% denně typed",            "01.01.1999", "% denně",         -1, keys({"10000"}),                               keys({"0.05"}),            "30", "150,00",   "10\u00a0150,00"},
        {"% ročně picked",           "31.01.1998", nullptr,            1, keys({"10000"}),                               keys({"8"}),               "365", "800,00",  "10\u00a0800,00"},
        {"% ročně, a leap of a day", "30.01.1998", nullptr,            1, keys({"10000"}),                               keys({"8"}),               "366", "802,19",  "10\u00a0802,19"},
        {"‰ ročně picked",           "19.11.1998", nullptr,            3, keys({"5000"}),                                keys({"1.5"}),             "73", "1,50",     "5\u00a0001,50"},
        {"‰ denně typed",            "21.01.1999", "‰ denně",         -1, keys({"2000"}),                                keys({"0.5"}),             "10", "10,00",    "2\u00a0010,00"},
        {"částka Kč ročně picked",   "19.11.1998", nullptr,            5, keys({"250"}),                                 keys({"1000"}),            "73", "200,00",   "450,00"},
        {"částka Kč denně typed",    "21.01.1999", "částka Kč denně", -1, keys({"777"}),                                 keys({"20"}),              "10", "200,00",   "977,00"},
        {"corrected with Backspace", "01.01.1999", "% denně",         -1, keys({"12", Qt::Key_Backspace, "0000"}),       keys({"0.5", Qt::Key_Backspace, "05"}), "30", "150,00", "10\u00a0150,00"},
        {"edited in the middle",     "01.01.1999", "% denně",         -1, keys({"1000", Qt::Key_Home, Qt::Key_Right, "0"}), keys({".05", Qt::Key_Home, "0"}), "30", "150,00", "10\u00a0150,00"},
        {"comma stops the amount",   "21.01.1999", "částka Kč denně", -1, keys({"1234,50"}),                             keys({"1"}),               "10", "10,00",    "1\u00a0244,00"},
        {"blank inside the amount",  "21.01.1999", "částka Kč denně", -1, keys({"1 000.50"}),                            keys({"1"}),               "10", "10,00",    "1\u00a0010,50"},
        {"capital letter: no unit",  "01.01.1999", "% Ročně",         -1, keys({"1000"}),                                keys({"8"}),               "30", "",         "1\u00a0000,00"},
        {"no blank: no unit",        "01.01.1999", "%ročně",          -1, keys({"1000"}),                                keys({"8"}),               "30", "",         "1\u00a0000,00"},
        {"empty rate: penalty 0",    "01.01.1999", "% denně",         -1, keys({"1000"}),                                keys({"5", Qt::Key_Backspace}), "30", "0,00", "1\u00a0000,00"},
        {"end before the due date",  "10.02.1999", "% denně",         -1, keys({"1000"}),                                keys({"0.1"}),             "-10", "-10,00",  "990,00"},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        open(QStringLiteral("0"));
        typeDate(QStringLiteral("DTPicker1"), QString::fromUtf8(row.dueDate));
        EXPECT_EQ(text(QStringLiteral("DTPicker1")), QString::fromUtf8(row.dueDate));
        if (row.typedUnit) {
            typeUnit(QString::fromUtf8(row.typedUnit));
        } else {
            pickUnit(row.pickedUnit);
        }
        type(QStringLiteral("Text3"), row.amount);
        EXPECT_EQ(hint(), QStringLiteral("Haléře oddělte tečkou!"));
        type(QStringLiteral("Text4"), row.rate);
        EXPECT_EQ(hint(), QStringLiteral("Desetinné číslo oddělte tečkou!"));
        EXPECT_EQ(text(QStringLiteral("Label1")), QString::fromUtf8(row.dayCount));
        EXPECT_EQ(text(QStringLiteral("Label9")), QString::fromUtf8(row.penalty));
        EXPECT_EQ(text(QStringLiteral("Label10")), QString::fromUtf8(row.total));
        // The unit text is never completed or corrected.
        if (row.typedUnit) {
            EXPECT_EQ(text(QStringLiteral("Combo1")), QString::fromUtf8(row.typedUnit));
        }
        closeWindows();
    }
}

TEST_F(MainWindowTest, PickingTheShownUnitAgainRecalculates) {
    open(QStringLiteral("0"));
    typeDate(QStringLiteral("DTPicker1"), QStringLiteral("01.01.1999"));
    type(QStringLiteral("Text3"), QStringLiteral("10000"));
    type(QStringLiteral("Text4"), QStringLiteral("0.05"));
    pickUnit(0);
    ASSERT_EQ(text(QStringLiteral("Label9")), QStringLiteral("150,00"));
    // Blank the results behind the window's back: only a new calculation brings them back.
    find<QLabel>(QStringLiteral("Label9"))->clear();
    find<QLabel>(QStringLiteral("Label10"))->clear();
    pickUnit(0);
    EXPECT_EQ(text(QStringLiteral("Label9")), QStringLiteral("150,00"));
    EXPECT_EQ(text(QStringLiteral("Label10")), QStringLiteral("10\u00a0150,00"));
}

TEST_F(MainWindowTest, DatesAndTheStoredOffset) {
    // clang-format off
    //   name                     stored       due date      end date      day count
    const struct {
        const char *name;
        const char *stored;  // nullptr: nothing stored
        const char *dueDate;
        const char *endDate;
        const char *dayCount;
    } rows[] = {
        {"offset 1, next day",     "1",     "01.01.1999", "02.01.1999", "2"},
        {"offset 1, same day",     "1",     "01.01.1999", "01.01.1999", "1"},
        {"offset 1, year end",     "1",     "01.01.1999", "31.12.1999", "365"},
        {"offset 0, next day",     "0",     "01.01.1999", "02.01.1999", "1"},
        {"offset 0, same day",     "0",     "01.01.1999", "01.01.1999", "0"},
        {"offset 0, leap day",     "0",     "28.02.2000", "01.03.2000", "2"},
        {"offset 1, end earlier",  "1",     "10.01.1999", "01.01.1999", "-8"},
        {"nothing stored",         nullptr, "01.01.1999", "02.01.1999", "2"},
        {"another number stored",  "2",     "01.01.1999", "02.01.1999", "3"},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        open(row.stored ? std::optional<QString>(QString::fromUtf8(row.stored)) : std::nullopt);
        typeDate(QStringLiteral("DTPicker1"), QString::fromUtf8(row.dueDate));
        typeDate(QStringLiteral("DTPicker2"), QString::fromUtf8(row.endDate));
        EXPECT_EQ(text(QStringLiteral("DTPicker1")), QString::fromUtf8(row.dueDate));
        EXPECT_EQ(text(QStringLiteral("DTPicker2")), QString::fromUtf8(row.endDate));
        EXPECT_EQ(text(QStringLiteral("Label1")), QString::fromUtf8(row.dayCount));
        EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
        closeWindows();
    }
}

TEST_F(MainWindowTest, DateChangeRecalculatesThePenaltyAtOnce) {
    open(QStringLiteral("0"));
    typeUnit(QStringLiteral("částka Kč denně"));
    type(QStringLiteral("Text4"), QStringLiteral("20"));
    EXPECT_EQ(text(QStringLiteral("Label9")), QStringLiteral("0,00"));
    typeDate(QStringLiteral("DTPicker1"), QStringLiteral("21.01.1999"));
    EXPECT_EQ(text(QStringLiteral("Label1")), QStringLiteral("10"));
    EXPECT_EQ(text(QStringLiteral("Label9")), QStringLiteral("200,00"));
    EXPECT_EQ(text(QStringLiteral("Label10")), QStringLiteral("200,00"));
}

// A whole date typed over either field is that date: the day count follows it at once and the
// other field keeps its date; an impossible one is refused with its reason in the hint panel.
TEST_F(MainWindowTest, TypingADateOverEitherFieldCountsFromIt) {
    // Both fields start at the fixed today 31.01.1999; offset 0. Day counts from Python's
    // datetime, (end - due).days.
    // clang-format off
    const struct {
        const char *name;
        const char *field;
        const char *other;
        const char *first;     // typed before, so that the field shows it; "" for none
        const char *typed;
        const char *expected;  // the field afterwards
        const char *dayCount;
        const char *hint;      // the refusal's reason; "" when taken
    } rows[] = {
        // name                          field        other        first         typed         expected      days    hint
        {"due: 29 Feb over 31 Jan",      "DTPicker1", "DTPicker2", "",           "29.02.1996", "29.02.1996", "1067", ""},
        {"due: 31 Dec over 28 Feb",      "DTPicker1", "DTPicker2", "28.02.1998", "31.12.1998", "31.12.1998", "31",   ""},
        {"end: 29 Feb over 31 Jan",      "DTPicker2", "DTPicker1", "",           "29.02.2000", "29.02.2000", "394",  ""},
        {"end: 30 Jun over 28 Feb",      "DTPicker2", "DTPicker1", "28.02.1999", "30.06.1999", "30.06.1999", "150",  ""},
        {"due: 31 April refused",        "DTPicker1", "DTPicker2", "",           "31.04.1998", "31.01.1999", "0",    "Duben má jen 30 dní."},
        {"end: 29 Feb 1999 refused",     "DTPicker2", "DTPicker1", "",           "29.02.1999", "31.01.1999", "0",    "Únor 1999 má jen 28 dní."},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        open(QStringLiteral("0"));
        const QString field = QString::fromUtf8(row.field);
        const QString other = QString::fromUtf8(row.other);
        if (*row.first) typeDate(field, QString::fromUtf8(row.first));
        ASSERT_EQ(text(other), QStringLiteral("31.01.1999"));
        const QString hintBefore = hint();
        platform::MessageBox::clearRecord();

        typeDate(field, QString::fromUtf8(row.typed));

        EXPECT_EQ(text(field), QString::fromUtf8(row.expected));
        EXPECT_EQ(text(QStringLiteral("Label1")), QString::fromUtf8(row.dayCount));
        EXPECT_EQ(text(other), QStringLiteral("31.01.1999"));
        EXPECT_EQ(QApplication::focusWidget(), find(field));
        const bool refused = *row.hint != '\0';
        EXPECT_EQ(hint(), refused ? QString::fromUtf8(row.hint) : hintBefore);
        EXPECT_EQ(platform::MessageBox::beepCount(), refused ? 1 : 0);
        EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
        closeWindows();
    }
}

TEST_F(MainWindowTest, PickingADateInTheCalendar) {
    open(QStringLiteral("0"));
    auto *picker = find<QDateEdit>(QStringLiteral("DTPicker1"));
    QTest::mouseClick(picker, Qt::LeftButton, {},
                      QPoint(picker->width() - 6, picker->height() / 2));  // the arrow
    QCalendarWidget *calendar = picker->calendarWidget();
    ASSERT_TRUE(waitUntil([calendar] { return calendar->isVisible(); }));
    auto *grid = calendar->findChild<QAbstractItemView *>();
    ASSERT_NE(grid, nullptr);
    // Three days back, then a click on the chosen day.
    for (int i = 0; i < 3; ++i) QTest::keyClick(grid, Qt::Key_Left);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->currentIndex()).center());
    ASSERT_TRUE(waitUntil([calendar] { return !calendar->isVisible(); }));
    EXPECT_EQ(text(QStringLiteral("DTPicker1")), QStringLiteral("28.01.1999"));
    EXPECT_EQ(text(QStringLiteral("Label1")), QStringLiteral("3"));
}

TEST_F(MainWindowTest, BadStoredOffsetShowsTheMessageThenRecalculates) {
    const QString message = QStringLiteral(
        "  Program  : Korvato\r\n"
        "\r\n"
        "  Číslo chyby : 13\r\n"
        "  Zdroj chyby : Korvato\r\n"
        "  Popis chyby : Uložené nastavení počítání dnů (Pripocitat) není číslo\r\n"
        "\r\n"
        "Zadejte znovu datum ve formátu DD.MM.RRRR");
    // What the window shows at the moment each message appears, and the beeps before it.
    QStringList totalsAtMessage;
    QList<int> beepsAtMessage;
    platform::MessageBox::setOnShowForTesting([&](const platform::ShownMessage &) {
        beepsAtMessage.append(platform::MessageBox::beepCount());
        // The first messages come while the window is still loading, before open() returns.
        QString total = QStringLiteral("<no window>");
        for (QWidget *widget : QApplication::allWidgets()) {
            if (widget->objectName() == QLatin1String("Label10") &&
                widget->window()->objectName() == QStringLiteral("frmZadání")) {
                total = static_cast<QLabel *>(widget)->text();
            }
        }
        totalsAtMessage.append(total);
    });

    for (const char *stored : {"abc", ""}) {
        SCOPED_TRACE(stored);
        platform::MessageBox::clearRecord();
        totalsAtMessage.clear();
        beepsAtMessage.clear();
        open(QString::fromUtf8(stored));

        // Both dates set to today at the start are date changes: one message each, a beep
        // before each, and the calculation after each.
        const auto &shown = platform::MessageBox::shownMessages();
        ASSERT_EQ(shown.size(), 2);
        for (const auto &one : shown) {
            EXPECT_EQ(one.title, QStringLiteral("Korvato - chybné zadání"));
            EXPECT_EQ(one.text, message);
            EXPECT_EQ(one.icon, platform::MessageIcon::None);
        }
        EXPECT_EQ(beepsAtMessage, (QList<int>{1, 2}));
        EXPECT_EQ(totalsAtMessage.first(), QString());
        EXPECT_EQ(text(QStringLiteral("Label1")), QString());
        EXPECT_EQ(text(QStringLiteral("Label10")), QStringLiteral("0,00"));

        // A date picked later: the message again, the day count unchanged, the penalty
        // recomputed from the new amount.
        type(QStringLiteral("Text3"), QStringLiteral("1000"));
        find<QLabel>(QStringLiteral("Label10"))->clear();
        typeDate(QStringLiteral("DTPicker2"), QStringLiteral("01.02.1999"));
        EXPECT_GE(shown.size(), 3);
        EXPECT_EQ(shown.last().text, message);
        EXPECT_EQ(platform::MessageBox::beepCount(), shown.size());
        EXPECT_EQ(text(QStringLiteral("Label1")), QString());
        EXPECT_EQ(text(QStringLiteral("Label10")), QStringLiteral("1\u00a0000,00"));
        closeWindows();
    }
}

TEST_F(MainWindowTest, UnreadableStoreCountsAsNoOffset) {
    // A folder where the settings file should be cannot be read as one.
    QDir().mkpath(platform::SettingsStore::filePath());
    open();
    EXPECT_EQ(text(QStringLiteral("Label1")), QStringLiteral("0"));
    EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
    QDir(platform::SettingsStore::filePath()).removeRecursively();
}

TEST_F(MainWindowTest, HintsFollowThePointer) {
    open();
    // clang-format off
    // Points are in the named widget; the moves run in this order.
    //   name                             over            at (x, y), -1: centre      hint afterwards
    const struct {
        const char *name;
        const char *widget;
        QPoint at;
        const char *hint;
    } moves[] = {
        {"result label",                   "Label9",        {-1, -1}, "Vypočtené Penále"},
        {"frame around it: hint stays",    "Frame3",        {4, 60},  "Vypočtené Penále"},
        {"caption label: hint stays",      "Label7",        {-1, -1}, "Vypočtené Penále"},
        {"bare window between frames",     "client",        {200, 134}, "Korvato 2.0.3"},
        {"due-date picker",                "DTPicker1",     {10, 10}, "Vyberte datum klepnutím na šipku"},
        {"toolbar: hint stays",            "tbToolbar",     {390, 12}, "Vyberte datum klepnutím na šipku"},
        {"end-date picker",                "DTPicker2",     {-1, -1}, "Vyberte datum klepnutím na šipku"},
        {"day count",                      "Label1",        {-1, -1}, "Trvání dluhu ve dnech"},
        {"unit field: hint stays",         "Combo1",        {-1, -1}, "Trvání dluhu ve dnech"},
        {"amount",                         "Text3",         {-1, -1}, "Haléře oddělte tečkou!"},
        {"rate",                           "Text4",         {-1, -1}, "Desetinné číslo oddělte tečkou!"},
        {"status bar: hint stays",         "stbBottom",     {-1, -1}, "Desetinné číslo oddělte tečkou!"},
        {"total",                          "Label10",       {-1, -1}, "Penále s dlužnou částkou"},
        {"bare window beside the toolbar", "client",        {2, 30},  "Korvato 2.0.3"},
    };
    // clang-format on
    for (const auto &move : moves) {
        SCOPED_TRACE(move.name);
        QWidget *widget = find(QString::fromUtf8(move.widget));
        ASSERT_NE(widget, nullptr);
        const QPoint at = move.at.x() < 0 ? widget->rect().center() : move.at;
        // The pointer arrives from a point beside it, as a real pointer would.
        QTest::mouseMove(widget, at + QPoint(1, 0));
        QTest::mouseMove(widget, at);
        EXPECT_EQ(hint(), QString::fromUtf8(move.hint));
    }

    // Hidden, the status bar still takes hints, and shows the last one when it comes back.
    find(QStringLiteral("stbBottom"))->hide();
    QTest::mouseMove(find(QStringLiteral("Label1")));
    QTest::mouseMove(find(QStringLiteral("Label1")), QPoint(3, 3));
    find(QStringLiteral("stbBottom"))->show();
    EXPECT_EQ(hint(), QStringLiteral("Trvání dluhu ve dnech"));
}

TEST_F(MainWindowTest, ClearingTheInput) {
    // clang-format off
    //   name                       amount   rate    hint before                        hint after
    const struct {
        const char *name;
        const char *amount;
        const char *rate;
        const char *hintAfter;
    } rows[] = {
        {"amount and rate typed",  "10000", "0.05", "Desetinné číslo oddělte tečkou!"},
        {"only the amount typed",  "10000", "",     "Haléře oddělte tečkou!"},
        {"both already empty",     "",      "",     "Vypočtené Penále"},
    };
    // clang-format off
    // clang-format on
    // Each row is cleared three ways: the shortcut, the menu item and the toolbar button.
    const std::function<void(MainWindow &)> triggers[] = {
        [](MainWindow &w) { QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier); },
        [](MainWindow &w) { w.findChild<QAction *>(QStringLiteral("mnuFileNew"))->trigger(); },
        [this](MainWindow &) {
            QTest::mouseClick(find<QToolBar>(QStringLiteral("tbToolbar"))
                                  ->findChild<QWidget *>(QStringLiteral("New")),
                              Qt::LeftButton);
        },
    };
    // clang-format on
    for (const auto &row : rows) {
        for (std::size_t way = 0; way < std::size(triggers); ++way) {
            SCOPED_TRACE(std::string(row.name) + ", way " + std::to_string(way));
            MainWindow &w = open(QStringLiteral("0"));
            typeDate(QStringLiteral("DTPicker1"), QStringLiteral("01.01.1999"));
            typeUnit(QStringLiteral("% denně"));
            if (*row.amount) type(QStringLiteral("Text3"), QString::fromUtf8(row.amount));
            if (*row.rate) type(QStringLiteral("Text4"), QString::fromUtf8(row.rate));
            // A hint no recalculation sets: it shows whether a change handler ran.
            QTest::mouseMove(find(QStringLiteral("Label9")));
            QTest::mouseMove(find(QStringLiteral("Label9")), QPoint(2, 2));
            ASSERT_EQ(hint(), QStringLiteral("Vypočtené Penále"));

            triggers[way](w);

            EXPECT_EQ(text(QStringLiteral("Text3")), QString());
            EXPECT_EQ(text(QStringLiteral("Text4")), QString());
            EXPECT_EQ(text(QStringLiteral("Label9")), QString());
            EXPECT_EQ(text(QStringLiteral("Label10")), QString());
            EXPECT_EQ(hint(), QString::fromUtf8(row.hintAfter));
            EXPECT_EQ(text(QStringLiteral("Label1")), QStringLiteral("30"));
            EXPECT_EQ(text(QStringLiteral("Combo1")), QStringLiteral("% denně"));
            EXPECT_EQ(text(QStringLiteral("DTPicker1")), QStringLiteral("01.01.1999"));
            EXPECT_EQ(text(QStringLiteral("DTPicker2")), QStringLiteral("31.01.1999"));
            closeWindows();
        }
    }
}

TEST_F(MainWindowTest, ViewTogglesHideAndShowTheBars) {
    MainWindow &w = open();
    const QRect frame1 = find(QStringLiteral("Frame1"))->geometry();
    const QRect frame3 = find(QStringLiteral("Frame3"))->geometry();
    const QSize size = w.size();
    // clang-format off
    //   bar           item                 access key
    const struct {
        const char *bar;
        const char *item;
        Qt::Key key;
    } toggles[] = {
        {"tbToolbar", "mnuViewToolbar",   Qt::Key_P},
        {"stbBottom", "mnuViewStatusBar", Qt::Key_S},
    };
    // clang-format on
    for (const auto &toggle : toggles) {
        SCOPED_TRACE(toggle.item);
        QWidget *bar = find(QString::fromUtf8(toggle.bar));
        auto *item = w.findChild<QAction *>(QString::fromUtf8(toggle.item));
        ASSERT_NE(item, nullptr);
        for (const bool shownAfter : {false, true}) {
            // Alt+Z opens "Zobrazit", the item's access key chooses it.
            QTest::keyClick(&w, Qt::Key_Z, Qt::AltModifier);
            auto *menu = w.findChild<QMenu *>(QStringLiteral("mnuView"));
            ASSERT_TRUE(waitUntil([menu] { return menu->isVisible(); }));
            QTest::keyClick(menu, toggle.key);
            ASSERT_TRUE(waitUntil([menu] { return !menu->isVisible(); }));
            EXPECT_EQ(bar->isVisible(), shownAfter);
            EXPECT_EQ(item->isChecked(), shownAfter);
            EXPECT_EQ(find(QStringLiteral("Frame1"))->geometry(), frame1);
            EXPECT_EQ(find(QStringLiteral("Frame3"))->geometry(), frame3);
            EXPECT_EQ(w.size(), size);
        }
    }
}

TEST_F(MainWindowTest, SizeIsLocked) {
    MainWindow &w = open();
    const QSize size = w.size();
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    for (const QSize attempt :
         {QSize(800, 600), QSize(200, 100), QSize(size.width(), size.height() + 50)}) {
        w.resize(attempt);
        QApplication::processEvents();
        EXPECT_EQ(w.size(), size);
    }
    w.showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(w.size(), size);
    EXPECT_EQ(find(QStringLiteral("client"))->size(), QSize(402, 319));
}

TEST_F(MainWindowTest, TabOrderGoesFieldByField) {
    MainWindow &w = open();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(QApplication::focusWidget(), find(QStringLiteral("DTPicker1")));
    for (const char *next : {"DTPicker2", "Combo1", "Text3", "Text4", "DTPicker1"}) {
        SCOPED_TRACE(next);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), find(QString::fromUtf8(next)));
    }
}

TEST_F(MainWindowTest, StatusBarKeepsDateTimeAndNumLockCurrent) {
    std::optional<bool> numLock = true;
    platform::setNumLockReaderForTesting([&numLock] { return numLock; });
    platform::Clock::setFixedForTesting(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)));
    open();
    auto *date = find<QLabel>(QStringLiteral("stbBottomDate"));
    auto *time = find<QLabel>(QStringLiteral("stbBottomTime"));
    auto *num = find<QLabel>(QStringLiteral("stbBottomNum"));
    EXPECT_EQ(date->text(), QStringLiteral("31.12.1999"));
    EXPECT_EQ(time->text(), QStringLiteral("23:59"));
    EXPECT_TRUE(num->isEnabled());

    // Midnight passes while the window is open.
    platform::Clock::setFixedForTesting(QDateTime(QDate(2000, 1, 1), QTime(0, 0, 1)));
    EXPECT_TRUE(waitUntil([date] { return date->text() == QStringLiteral("01.01.2000"); }));
    EXPECT_EQ(time->text(), QStringLiteral("0:00"));

    // clang-format off
    //   state         NUM shown active
    const struct {
        const char *name;
        std::optional<bool> state;
        bool active;
    } rows[] = {
        {"off",        false,        false},
        {"on",         true,         true},
        {"unreadable", std::nullopt, false},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        numLock = row.state;
        EXPECT_TRUE(waitUntil([num, &row] { return num->isEnabled() == row.active; }));
        EXPECT_EQ(num->text(), QStringLiteral("NUM"));
    }

    //   panel            width (twips)
    const struct {
        const char *name;
        int width;
    } panels[] = {{"stbBottomDate", 1000},
                  {"stbBottomTime", 1000},
                  {"stbBottomHint", 3078},
                  {"stbBottomNum", 600}};
    int left = -1;
    for (const auto &panel : panels) {
        SCOPED_TRACE(panel.name);
        QWidget *widget = find(QString::fromUtf8(panel.name));
        EXPECT_EQ(widget->width(), platform::px(panel.width));
        EXPECT_GT(widget->x(), left);  // left to right
        left = widget->x();
    }
}

TEST_F(MainWindowTest, ClosingTheWindowClosesItsOwnWindows) {
    MainWindow &w = open();
    w.findChild<QAction *>(QStringLiteral("mnuNastaveni"))->trigger();
    w.findChild<QAction *>(QStringLiteral("mnuWizard"))->trigger();
    QPointer<QWidget> settings = w.findChild<QWidget *>(QStringLiteral("frmNastaveni"));
    QPointer<QWidget> wizard = w.findChild<QWidget *>(QStringLiteral("wizard"));
    ASSERT_TRUE(settings && settings->isVisible());
    ASSERT_TRUE(wizard && wizard->isVisible());

    EXPECT_TRUE(w.close());  // the close box
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(settings.isNull());
    EXPECT_TRUE(wizard.isNull());
}

}  // namespace
