// The main window's commands: the menus, the shortcuts, the toolbar and its dispatch, the
// clipboard summary and the printed report as the user starts them.
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "platform/appicon.h"
#include "platform/helpviewer.h"
#include "platform/statutoryrates.h"
#include "tests/mainwindow/windowtest.h"

namespace {

using korvato::test::MainWindowTest;
using korvato::test::waitUntil;

// Drives the main window as a user would, through menu mnemonics, shortcuts, toolbar clicks and
// direct calls to its toolbar dispatch, and checks what each command leaves behind: clipboard
// bytes, the documents and steps of the fixture's printer, the programs the starter hook records,
// the windows that are open and the hint panel. Where a test opens a window per table row, it
// first resets the shared printer, clipboard and start records and calls closeWindows at the end,
// so no row sees another's state. The CommandsTest fixture adds a filled-in window, toolbar button
// lookup and a private PATH of stub programs that TearDown undoes. STARS is spliced into the
// summaries below by adjacent-literal concatenation as their divider lines.
#define STARS "**********************************************************"

// The summary of the filled-in window below, as the clipboard must hold it.
// clang-format off
const char *const kMenuSummary =
    "Podklady pro výpočet úroku z prodlení\r\n"
    STARS "\r\n"
    "Úrok z prodlení ode dne:\t\t01.01.1999\r\n"
    "Úrok z prodlení ke dni:\t\t31.01.1999\r\n"
    "Dlužná částka:\t\t\t10000\r\n"
    "Úrok z prodlení \t\t\t150,00\r\n"
    "Úrok z prodlení + dlužná částka\t10\u00a0150,00\r\n"
    STARS "\r\n"
    "Podklady připraveny programem Korvato 2.0.1\r\n"
    "Vendrel veř. obch. spol. Tel./FAX: +420 555 010 203";
// Same summary as the menu variant except for the next-to-last line, where the menu one has a
// version after the program's name and this one has only a trailing space;
// CopySummaryInBothVariants checks that the two ways of copying each give their own variant.
const char *const kToolbarSummary =
    "Podklady pro výpočet úroku z prodlení\r\n"
    STARS "\r\n"
    "Úrok z prodlení ode dne:\t\t01.01.1999\r\n"
    "Úrok z prodlení ke dni:\t\t31.01.1999\r\n"
    "Dlužná částka:\t\t\t10000\r\n"
    "Úrok z prodlení \t\t\t150,00\r\n"
    "Úrok z prodlení + dlužná částka\t10\u00a0150,00\r\n"
    STARS "\r\n"
    "Podklady připraveny programem Korvato \r\n"
    "Vendrel veř. obch. spol. Tel./FAX: +420 555 010 203";
// clang-format on

QByteArray clipboardBytes() {
    // Reads the UTF-8 plain-text format rather than QClipboard::text, so the raw bytes are
    // compared, including the \r\n line ends and the non-breaking space in the total; with no mime
    // data on the clipboard it yields an empty array.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(QStringLiteral("text/plain;charset=utf-8")) : QByteArray();
}

// Sorted object names of the visible top-level windows, so a before-and-after comparison ignores
// the order windows were created in and catches any window opened or closed by a command.
QStringList visibleWindows() {
    QStringList names;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) names.append(widget->objectName());
    }
    names.sort();
    return names;
}

// Stands in for the browser and the mail program.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    // Every URL handed to open, in call order; a test clears it before each command so a list of
    // exactly one URL proves exactly one link was opened.
    QList<QUrl> links;
public slots:
    // Must be a slot: QDesktopServices::setUrlHandler calls it by the name "open", which needs the
    // Q_OBJECT meta-object that the moc include further down provides.
    void open(const QUrl &url) { links.append(url); }
};

// Fixture adding a filled-in window, toolbar lookup and a PATH of stub programs with a recording
// starter hook on top of MainWindowTest.
class CommandsTest : public MainWindowTest {
public:
    // 10000 Kč at 0.05 % a day for 30 days (offset 0, due 01.01.1999).
    MainWindow &openFilledIn() {
        // The result check below traces as 10000 × 0.0005 × 30 = 150 interest and 10 150,00 total,
        // with a non-breaking space as the thousands separator; it fails the test early if filling
        // in did not produce that.
        MainWindow &w = open(QStringLiteral("0"));
        typeDate(QStringLiteral("DTPicker1"), QStringLiteral("01.01.1999"));
        typeUnit(QStringLiteral("% denně"));
        type(QStringLiteral("Text3"), QStringLiteral("10000"));
        type(QStringLiteral("Text4"), QStringLiteral("0.05"));
        EXPECT_EQ(text(QStringLiteral("Label10")), QStringLiteral("10\u00a0150,00"));
        return w;
    }

    // Buttons are found by object name equal to their dispatch key; with no such child the result
    // is nullptr.
    QWidget *toolbarButton(const char *key) {
        return find<QToolBar>(QStringLiteral("tbToolbar"))
            ->findChild<QToolButton *>(QString::fromLatin1(key));
    }

    // Programs the toolbar would start, as found on a PATH of our own.
    QStringList started;
    // Writes each named program as an owner-executable shell stub in a new folder and makes that
    // folder the whole PATH, so only the listed names can be found; the real PATH is kept for
    // TearDown. The starter hook records just the base name of the resolved path and reports
    // success, so nothing is actually run.
    void useProgramsFolder(const QStringList &programs) {
        // Counts calls across the whole test run, so each call gets a folder no earlier test has
        // filled with other programs.
        static int folders = 0;  // a fresh folder for every test
        const QString folder =
            korvato::test::tempDir() + QStringLiteral("/bin-") + QString::number(++folders);
        QDir().mkpath(folder);
        for (const QString &name : programs) {
            QFile file(folder + u'/' + name);
            // On failure this returns from useProgramsFolder only, before PATH or the hook are
            // touched.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n");
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        m_path = qgetenv("PATH");
        qputenv("PATH", folder.toUtf8());
        platform::setProgramStarterForTesting([this](const QString &path) {
            started.append(path.section(u'/', -1));
            return true;
        });
    }

    // m_path is null unless useProgramsFolder ran, so PATH is restored only when it was replaced,
    // and before the base teardown runs.
    void TearDown() override {
        if (!m_path.isNull()) qputenv("PATH", m_path);
        MainWindowTest::TearDown();
    }

private:
    QByteArray m_path;
};

// The menu bar must carry exactly these five menus in this order, each shown as its object name
// and caption with & before the mnemonic letter.
TEST_F(CommandsTest, MenuBarHasItsItems) {
    MainWindow &w = open();
    QStringList menus;
    for (QAction *menu : w.menuBar()->actions())
        menus.append(menu->menu()->objectName() + u' ' + menu->text());
    EXPECT_EQ(menus, (QStringList{"mnuFile &Soubor", "mnuEdit Ú&pravy", "mnuView &Zobrazit",
                                  "mnuObjednavka Objednávka", "mnuHelp &Nápověda"}));

    // clang-format off
    // Each menu top to bottom: name, caption, shortcut; a separator is "-".
    const struct {
        const char *menu;
        QStringList items;
    } menusItems[] = {
        // The PDF and the preview go right after the printing, the accounts after them.
        {"mnuFile", {"mnuFileNew &Nové zadání Ctrl+N", "mnuSouborbar1 -", "mnuFilePrint &Tisk... Ctrl+P",
                     "mnuFileSavePdf Uložit jako &PDF... Ctrl+S", "mnuFilePreview Náhle&d tisku...",
                     "mnuFileUcet P&ohledávky a úhrady... Ctrl+U", "mnuFilePrehled Přehled dl&užníků...",
                     "mnuSouborbar2 -",
                     "mnuFileExit &Konec"}},
        // The statutory rate goes after the edit menu's own items, the update of its table
        // after it.
        {"mnuEdit", {"mnuNastaveni &Nastavení", "mnuEditCopy &Kopírovat pro úpravy Ctrl+C",
                     "mnuEditBar1 -", "mnuZakonnaSazba Zákonná &sazba",
                     "mnuAktualizovatSazby &Aktualizovat sazby ČNB...",
                     "mnuNacistSazby Načíst sazby ČNB &ze souboru..."}},
        {"mnuView", {"mnuViewToolbar &Panel nástrojů", "mnuViewStatusBar &Stavový řádek"}},
        {"mnuObjednavka", {" Přes Internet", "mnuWizard Pomocí průvodce"}},
        {"mnuPresInternet", {"mnuObjEmal E-mailem", "mnuObchod Obchodní dům"}},
        {"mnuHelp", {"mnuHelpContents Nápověda &pro Korvato F1", "mnuSearch &Rejstřík nápovědy", "mnuHelpBar1 -",
                     "mnuTechhelp Technická podpora na &Internetu", "mnuDalšísoftware &Vendrel na Internetu",
                     "mnuHelpBar8 -", "mnuHelpAbout &O aplikaci Korvato..."}},
    };
    // clang-format on
    for (const auto &menu : menusItems) {
        // Each menu is compared as one list of lines: name, caption or "-" for a separator, and
        // the shortcut when it has one.
        SCOPED_TRACE(menu.menu);
        auto *widget = w.findChild<QMenu *>(QString::fromUtf8(menu.menu));
        ASSERT_NE(widget, nullptr);
        QStringList items;
        for (QAction *item : widget->actions()) {
            QString line = item->objectName() + u' ' +
                           (item->isSeparator() ? QStringLiteral("-") : item->text());
            if (!item->shortcut().isEmpty())
                line += u' ' + item->shortcut().toString(QKeySequence::PortableText);
            items.append(line);
            // Every item, even in an empty window, must be enabled and visible.
            EXPECT_TRUE(item->isEnabled());
            EXPECT_TRUE(item->isVisible());
        }
        EXPECT_EQ(items, menu.items);
    }
    // The submenu's action has no object name, which is why its line in mnuObjednavka starts with
    // a space; its caption is checked here through the submenu's title.
    EXPECT_EQ(w.findChild<QMenu *>(QStringLiteral("mnuPresInternet"))->title(),
              QStringLiteral("Přes Internet"));
    // Both toggles start checked because the toolbar and status bar start shown.
    for (const char *toggle : {"mnuViewToolbar", "mnuViewStatusBar"}) {
        auto *item = w.findChild<QAction *>(QString::fromLatin1(toggle));
        EXPECT_TRUE(item->isCheckable());
        EXPECT_TRUE(item->isChecked());
    }
}

// Each shortcut must act as the window's command even while a text field, combo or date picker
// holds focus, instead of being taken by the field itself.
TEST_F(CommandsTest, ShortcutsWorkWithTheFocusInATextField) {
    // clang-format off
    //   name                  field        key        modifiers
    const struct {
        const char *name;
        const char *field;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } rows[] = {
        {"Ctrl+C in the amount", "Text3",     Qt::Key_C,  Qt::ControlModifier},
        {"Ctrl+C in the rate",   "Text4",     Qt::Key_C,  Qt::ControlModifier},
        {"Ctrl+C in the unit",   "Combo1",    Qt::Key_C,  Qt::ControlModifier},
        {"Ctrl+C in a date",     "DTPicker2", Qt::Key_C,  Qt::ControlModifier},
        {"Ctrl+P in the amount", "Text3",     Qt::Key_P,  Qt::ControlModifier},
        {"Ctrl+N in the rate",   "Text4",     Qt::Key_N,  Qt::ControlModifier},
        {"F1 in the amount",     "Text3",     Qt::Key_F1, Qt::NoModifier},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        openFilledIn();
        // A sentinel on the clipboard shows whether the key wrote to it.
        QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
        printer.documents = 0;
        QWidget *field = find(QString::fromLatin1(row.field));
        field->setFocus();
        // Keys go to the widget that actually took focus, which need not be the one found by name.
        QWidget *focus = QApplication::focusWidget();
        // Part of the text selected, as a user about to copy it would have it.
        QTest::keyClick(focus, Qt::Key_End);
        QTest::keyClick(focus, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(focus, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(focus, row.key, row.modifiers);

        if (row.key == Qt::Key_C) {
            EXPECT_EQ(clipboardBytes().toStdString(), std::string(kMenuSummary));
            // The amount still reads 10000, so none of the keys edited the field they were typed
            // into.
            EXPECT_EQ(text(QStringLiteral("Text3")), QStringLiteral("10000"));
        } else {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("held before"));
        }
        // Only Ctrl+P prints, and exactly one document.
        EXPECT_EQ(printer.documents, row.key == Qt::Key_P ? 1 : 0);
        // Ctrl+N is a new entry: the amount and the total are emptied; every other key leaves the
        // total as filled in.
        if (row.key == Qt::Key_N) {
            EXPECT_EQ(text(QStringLiteral("Text3")), QString());
            EXPECT_EQ(text(QStringLiteral("Label10")), QString());
        } else {
            EXPECT_EQ(text(QStringLiteral("Label10")), QStringLiteral("10\u00a0150,00"));
        }
        if (row.key == Qt::Key_F1) {
            QWidget *help = nullptr;
            // The help window may show asynchronously, so it is polled for among the visible
            // top-level windows.
            ASSERT_TRUE(waitUntil([&help] {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    if (widget->objectName() == QLatin1String("frmNapoveda") && widget->isVisible())
                        help = widget;
                }
                return help != nullptr;
            }));
            auto *tabs = help->findChild<QTabWidget *>(QStringLiteral("tabNapoveda"));
            // The mnemonic & is removed before comparing, since only the caption matters.
            EXPECT_EQ(tabs->tabText(tabs->currentIndex()).remove(u'&'), QStringLiteral("Obsah"));
        }
        closeWindows();
    }
}

// The same summary command started from the menu and from the toolbar, each expected to give its
// own variant of the text.
TEST_F(CommandsTest, CopySummaryInBothVariants) {
    // clang-format off
    //   name                     how it is started                                        summary
    const struct {
        const char *name;
        std::function<void(CommandsTest &, MainWindow &)> copy;
        const char *expected;
    } rows[] = {
        {"menu by keyboard", [](CommandsTest &, MainWindow &w) {
             // Alt+P opens the edit menu through its mnemonic; K then chooses the copy item by its
             // own mnemonic.
             QTest::keyClick(&w, Qt::Key_P, Qt::AltModifier);  // Ú&pravy
             auto *menu = w.findChild<QMenu *>(QStringLiteral("mnuEdit"));
             // K must not be sent before the popup is visible, or it would go to the main window
             // instead.
             ASSERT_TRUE(waitUntil([menu] { return menu->isVisible(); }));
             QTest::keyClick(menu, Qt::Key_K);
         }, kMenuSummary},
        {"toolbar button", [](CommandsTest &t, MainWindow &) {
             QTest::mouseClick(t.toolbarButton("Copy"), Qt::LeftButton);
         }, kToolbarSummary},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindow &w = openFilledIn();
        QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
        row.copy(*this, w);
        // Checked twice, as raw UTF-8 bytes and as text converted back to UTF-8, so both ways of
        // reading the clipboard agree with the expected summary.
        EXPECT_EQ(clipboardBytes().toStdString(), std::string(row.expected));
        EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8().toStdString(),
                  std::string(row.expected));
        closeWindows();
    }
}

// Printing from toolbar or menu, with and without a printer and with a printer that fails
// mid-report: each run must leave no messages, no new windows and an unchanged result.
TEST_F(CommandsTest, PrintedReportFromTheWindow) {
    // clang-format off
    //   name               how it is started                  printer there  step that fails
    const struct {
        const char *name;
        std::function<void(CommandsTest &, MainWindow &)> print;
        bool hasPrinter;
        const char *failAt;
        int documents;
    } rows[] = {
        {"toolbar",            [](CommandsTest &t, MainWindow &) { QTest::mouseClick(t.toolbarButton("Print"), Qt::LeftButton); }, true, "", 1},
        {"menu item",          [](CommandsTest &, MainWindow &w) { w.findChild<QAction *>(QStringLiteral("mnuFilePrint"))->trigger(); }, true, "", 1},
        {"no printer",         [](CommandsTest &t, MainWindow &) { QTest::mouseClick(t.toolbarButton("Print"), Qt::LeftButton); }, false, "", 0},
        {"printer fails, menu", [](CommandsTest &, MainWindow &w) { w.findChild<QAction *>(QStringLiteral("mnuFilePrint"))->trigger(); }, true, "print Dlužná", 1},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindow &w = openFilledIn();
        // The fixture's printer is shared by all rows, so its record and behaviour are set fresh
        // before each command.
        printer.steps.clear();
        printer.documents = 0;
        printer.hasPrinter = row.hasPrinter;
        printer.failAt = QString::fromUtf8(row.failAt);
        const QStringList windowsBefore = visibleWindows();
        row.print(*this, w);

        EXPECT_EQ(printer.documents, row.documents);
        QStringList values;
        // Only short "print " steps are kept as printed values, e.g. "print 10000" gives "10000";
        // the longer caption lines fall outside the 20-character limit.
        for (const QString &step : printer.steps) {
            if (step.startsWith(QStringLiteral("print ")) && step.size() < 20)
                values.append(step.mid(6));
        }
        if (!row.hasPrinter) {
            // With no printer there is no step at all, not even a start.
            EXPECT_TRUE(printer.steps.isEmpty());
        } else if (*row.failAt) {
            // Printing stops at the failing step: only the two dates were printed, no "end" step
            // follows, yet one document was begun.
            EXPECT_EQ(values, (QStringList{"01.01.1999", "31.01.1999"}));
            EXPECT_NE(printer.steps.last(), QStringLiteral("end"));
        } else {
            EXPECT_EQ(values, (QStringList{"01.01.1999", "31.01.1999", "10000", "150,00",
                                           "10\u00a0150,00"}));
            EXPECT_EQ(printer.steps.last(), QStringLiteral("end"));
        }
        // Nothing is said and nothing changes in the window; only a missing printer leaves a
        // hint, whole in its panel, that the next hint replaces.
        EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
        EXPECT_EQ(visibleWindows(), windowsBefore);
        EXPECT_EQ(text(QStringLiteral("Label10")), QStringLiteral("10\u00a0150,00"));
        auto *panel = find<QLabel>(QStringLiteral("stbBottomHint"));
        // A missing printer leaves a short hint with a longer tooltip, and the hint must fit
        // unelided in the panel's content width minus its indent.
        if (!row.hasPrinter) {
            EXPECT_EQ(hint(), QStringLiteral("Tiskárna chybí – uložte PDF (Ctrl+S)"));
            EXPECT_EQ(
                panel->toolTip(),
                QStringLiteral("Tiskárna není k dispozici – uložte podklady jako PDF (Ctrl+S)"));
            EXPECT_LE(panel->fontMetrics().horizontalAdvance(hint()),
                      panel->contentsRect().width() - panel->indent());
            // Typing into the rate field brings the next hint, which must also clear the printer
            // tooltip.
            type(QStringLiteral("Text4"), QStringLiteral("5"));
            EXPECT_EQ(hint(), QStringLiteral("Desetinné číslo oddělte tečkou!"));
            EXPECT_TRUE(panel->toolTip().isEmpty());
        } else {
            // With a printer the hint stays the one the filled-in window already had.
            EXPECT_EQ(hint(), QStringLiteral("Desetinné číslo oddělte tečkou!"));
        }
        // Printer state is put back to normal so the next row and the fixture's teardown start
        // from a working printer.
        printer.hasPrinter = true;
        printer.failAt.clear();
        closeWindows();
    }
}

// The toolbar's buttons in order, with separators at the same places, each button with its
// dispatch key, tooltip, 23×22 size and a 16×16 icon.
TEST_F(CommandsTest, ToolbarHasItsButtons) {
    open();
    auto *toolbar = find<QToolBar>(QStringLiteral("tbToolbar"));
    // clang-format off
    //   key (empty: separator)  tooltip
    const struct {
        const char *key;
        const char *toolTip;
        const char *picture;
    } entries[] = {
        {"",           "",                                     nullptr},
        {"New",        "Nové zadání",                          "document-new"},
        {"Copy",       "Kopírovat pro úpravy",                 "edit-copy"},
        {"Print",      "Tisk na tiskárnu",                     "document-print"},
        {"Parametr",   "Nastavení parametru pro výpočet data", "preferences-system"},
        {"Calculator", "Kalkulačka",                           "accessories-calculator"},
        {"Wordpad",    "Wordpad",                              "accessories-text-editor"},
        {"",           "",                                     nullptr},
        {"Help",       "Nápověda programu \"Korvato\"   F1",   "help-contents"},
        {"About",      "O programu \"Korvato\"",               "help-about"},
    };
    // clang-format on
    const QList<QAction *> actions = toolbar->actions();
    // Count first, so indexing the actions by the table position below cannot run past the end.
    ASSERT_EQ(actions.size(), qsizetype(std::size(entries)));
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        const auto &entry = entries[i];
        SCOPED_TRACE(std::to_string(i + 1) + " " + entry.key);
        QAction *action = actions[qsizetype(i)];
        // A null picture in the table marks a separator, which has nothing more to check.
        EXPECT_EQ(action->isSeparator(), !entry.picture);
        if (!entry.picture) continue;
        // The dispatch key is held in the action's data, not in its text.
        EXPECT_EQ(action->data().toString(), QString::fromLatin1(entry.key));
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(entry.toolTip));
        EXPECT_FALSE(action->icon().pixmap(16, 16).isNull());
        EXPECT_EQ(toolbar->widgetForAction(action)->size(), QSize(23, 22));
        // Our own picture stands in where the desktop's theme has none.
        const QPixmap fallback = platform::ownPicture(QString::fromLatin1(entry.picture));
        EXPECT_EQ(fallback.size(), QSize(16, 16));
        EXPECT_TRUE(fallback.hasAlphaChannel());
    }
}

TEST_F(CommandsTest, ToolbarDispatchRunsOnlyExactKeys) {
    // Stub programs and the recording starter hook are in place, so any program start caused by a
    // key would show in started.
    useProgramsFolder({"kcalc", "pluma"});
    MainWindow &w = openFilledIn();
    QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
    const QStringList windowsBefore = visibleWindows();
    // Every effect a toolbar command could have: the fields, the clipboard, printing, program
    // starts, windows and messages; none may change.
    const auto unchanged = [&] {
        EXPECT_EQ(text(QStringLiteral("Text3")), QStringLiteral("10000"));
        EXPECT_EQ(text(QStringLiteral("Label10")), QStringLiteral("10\u00a0150,00"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("held before"));
        EXPECT_EQ(printer.documents, 0);
        EXPECT_TRUE(started.isEmpty());
        EXPECT_EQ(visibleWindows(), windowsBefore);
        EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
    };
    for (const char *key :
         {"", "new", "NEW", " New", "Copy ", "calculator", "Notepad", "Settings", "F1"}) {
        SCOPED_TRACE(std::string("key '") + key + "'");
        w.dispatchToolbar(QString::fromLatin1(key));
        unchanged();
    }
    // The separators are no buttons.
    auto *toolbar = find<QToolBar>(QStringLiteral("tbToolbar"));
    // Clicking the widget of each separator must also do nothing.
    for (QAction *action : toolbar->actions()) {
        if (!action->isSeparator()) continue;
        QWidget *separator = toolbar->widgetForAction(action);
        ASSERT_NE(separator, nullptr);
        QTest::mouseClick(separator, Qt::LeftButton);
        unchanged();
    }
}

TEST_F(CommandsTest, ToolbarButtonsRunTheirCommands) {
    // Several candidates on PATH: the first of the program's list that is there starts.
    useProgramsFolder({"galculator", "xcalc", "mousepad", "featherpad"});
    // clang-format off
    //   key           what the user sees afterwards
    const struct {
        const char *key;
        std::function<void(CommandsTest &, MainWindow &)> check;
    } rows[] = {
        {"New", [](CommandsTest &t, MainWindow &) {
             EXPECT_EQ(t.text(QStringLiteral("Text3")), QString());
             EXPECT_EQ(t.text(QStringLiteral("Label9")), QString());
         }},
        {"Copy", [](CommandsTest &, MainWindow &) { EXPECT_EQ(clipboardBytes().toStdString(), std::string(kToolbarSummary)); }},
        {"Print", [](CommandsTest &t, MainWindow &) { EXPECT_EQ(t.printer.documents, 1); }},
        {"Parametr", [](CommandsTest &, MainWindow &w) {
             auto *settings = w.findChild<QDialog *>(QStringLiteral("frmNastaveni"));
             ASSERT_NE(settings, nullptr);
             EXPECT_TRUE(settings->isVisible());
             // The settings dialog must be non-modal, so the main window stays usable beside it.
             EXPECT_FALSE(settings->isModal());
         }},
        {"Calculator", [](CommandsTest &t, MainWindow &) { EXPECT_EQ(t.started, QStringList{"galculator"}); }},
        {"Wordpad", [](CommandsTest &t, MainWindow &) { EXPECT_EQ(t.started, QStringList{"mousepad"}); }},
        {"Help", [](CommandsTest &, MainWindow &) {
             EXPECT_TRUE(waitUntil([] { return visibleWindows().contains(QStringLiteral("frmNapoveda")); }));
         }},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key);
        MainWindow &w = openFilledIn();
        // Start records and the document count are shared by all rows, so they are cleared after
        // openFilledIn and before the click.
        started.clear();
        printer.documents = 0;
        QTest::mouseClick(toolbarButton(row.key), Qt::LeftButton);
        row.check(*this, w);
        closeWindows();
    }
}

TEST_F(CommandsTest, MissingAccessoryProgramsDoNothing) {
    // An empty folder as the whole PATH: no accessory program can be found.
    useProgramsFolder({});
    open();
    const QStringList windowsBefore = visibleWindows();
    // Without a program the button does nothing at all: no start, no window, no message box.
    for (const char *key : {"Calculator", "Wordpad"}) {
        SCOPED_TRACE(key);
        QTest::mouseClick(toolbarButton(key), Qt::LeftButton);
        EXPECT_TRUE(started.isEmpty());
        EXPECT_EQ(visibleWindows(), windowsBefore);
        EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
    }
}

// Settings and the wizard, each triggered twice, must result in exactly one non-modal dialog that
// is a child of the main window.
TEST_F(CommandsTest, SettingsAndWizardOpenOnceBesideTheWindow) {
    // clang-format off
    //   command        window
    const struct {
        const char *item;
        const char *window;
    } rows[] = {{"mnuNastaveni", "frmNastaveni"}, {"mnuWizard", "wizard"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.item);
        MainWindow &w = open();
        auto *item = w.findChild<QAction *>(QString::fromLatin1(row.item));
        item->trigger();
        item->trigger();
        const QList<QDialog *> dialogs = w.findChildren<QDialog *>(QString::fromLatin1(row.window));
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_TRUE(dialogs.first()->isVisible());
        EXPECT_EQ(dialogs.first()->parentWidget(), &w);
        // Not modal: the main window goes on taking input.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        type(QStringLiteral("Text3"), QStringLiteral("5"));
        // The main window still recalculates after the dialog opened, so it accepts input beside
        // it.
        EXPECT_EQ(text(QStringLiteral("Label10")), QStringLiteral("5,00"));
        closeWindows();
    }
}

// The about window, from the menu and from the toolbar, must be the modal window that opens.
TEST_F(CommandsTest, AboutIsModal) {
    //   how it is started
    const std::function<void(CommandsTest &, MainWindow &)> ways[] = {
        [](CommandsTest &, MainWindow &w) { w.findChild<QAction *>(QStringLiteral("mnuHelpAbout"))->trigger(); },
        [](CommandsTest &t, MainWindow &) { QTest::mouseClick(t.toolbarButton("About"), Qt::LeftButton); },
    };
    // clang-format on
    for (const auto &way : ways) {
        MainWindow &w = open();
        // Modal windows are allowed only for this command and forbidden again right after.
        korvato::test::setModalWindowsAllowed(true);
        QString seen;
        // Queued before the command, this runs inside the modal window's event loop once it
        // starts; it records the modal's name and accepts it so the blocking call returns. If no
        // modal window appears, seen stays empty and the test fails.
        QTimer::singleShot(0, [&seen] {
            waitUntil([] { return QApplication::activeModalWidget() != nullptr; });
            if (QWidget *modal = QApplication::activeModalWidget()) {
                seen = modal->objectName();
                // While it is open the main window takes no keys.
                qobject_cast<QDialog *>(modal)->accept();
            }
        });
        way(*this, w);
        korvato::test::setModalWindowsAllowed(false);
        EXPECT_EQ(seen, QStringLiteral("frmAboutKorvato"));
        closeWindows();
    }
}

// Each help command opens the help window with its own tab current.
TEST_F(CommandsTest, HelpCommandsOpenTheirPage) {
    // clang-format off
    //   item               tab shown
    const struct {
        const char *item;
        const char *tab;
    } rows[] = {{"mnuHelpContents", "Obsah"}, {"mnuSearch", "Rejstřík"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.item);
        MainWindow &w = open();
        w.findChild<QAction *>(QString::fromLatin1(row.item))->trigger();
        QWidget *help = nullptr;
        ASSERT_TRUE(waitUntil([&help] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == QLatin1String("frmNapoveda") && widget->isVisible()) help = widget;
            }
            return help != nullptr;
        }));
        auto *tabs = help->findChild<QTabWidget *>(QStringLiteral("tabNapoveda"));
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()).remove(u'&'), QString::fromUtf8(row.tab));
        closeWindows();
    }
}

TEST_F(CommandsTest, LinksOpenTheSellersPages) {
    LinkRecorder recorder;
    // The recorder stands in for the https and mailto handlers until they are unset at the end.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
    MainWindow &w = open();
    //   item                link
    const struct {
        const char *item;
        const char *link;
    } rows[] = {
        {"mnuObjEmal",       "mailto:prodej@korvato.example"},
        {"mnuObchod",        "https://www.korvato.example/obchod.htm"},
        {"mnuTechhelp",      "https://www.korvato.example/techhelp.htm"},
        {"mnuDalšísoftware", "https://www.korvato.example/software.htm"},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.item);
        recorder.links.clear();
        // Each item must open exactly one link, the one listed for it.
        w.findChild<QAction *>(QString::fromUtf8(row.item))->trigger();
        EXPECT_EQ(recorder.links, QList<QUrl>{QUrl(QString::fromUtf8(row.link))});
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

// The exit command through the keyboard must destroy the main window together with the open
// settings and wizard dialogs.
TEST_F(CommandsTest, ExitClosesEverything) {
    MainWindow &w = open();
    w.findChild<QAction *>(QStringLiteral("mnuNastaveni"))->trigger();
    w.findChild<QAction *>(QStringLiteral("mnuWizard"))->trigger();
    // QPointer turns null when its widget is destroyed, which is how destruction is checked below.
    QPointer<QWidget> settings = w.findChild<QWidget *>(QStringLiteral("frmNastaveni"));
    QPointer<QWidget> wizard = w.findChild<QWidget *>(QStringLiteral("wizard"));
    ASSERT_TRUE(settings && wizard);

    // "&Konec" through the keyboard: Alt+S opens "Soubor", K chooses the item.
    QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
    auto *menu = w.findChild<QMenu *>(QStringLiteral("mnuFile"));
    ASSERT_TRUE(waitUntil([menu] { return menu->isVisible(); }));
    QTest::keyClick(menu, Qt::Key_K);
    // Deletions posted with deleteLater happen only when the deferred-delete events are processed,
    // so they are forced here before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // window is the fixture's pointer to the main window, null once it is destroyed.
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(settings.isNull());
    EXPECT_TRUE(wizard.isNull());
}

}  // namespace

#include "commands_test.moc"

namespace {

using namespace Qt::StringLiterals;

// "Zákonná sazba" from the Edit menu by keyboard (Alt+P, S): the unit and the rate for the due
// date, recalculated through the fields' own events, with the basis in the hint panel; a rate
// that is not known, or that changed every half-year, changes nothing and says why.
TEST_F(CommandsTest, StatutoryRateFromTheMenu) {
    // The amounts are formatted with a non-breaking space between thousands.
    const QChar nbsp(0x00a0);
    // clang-format off
    //   name            due date      rate    penalty   total                                 hint
    const struct {
        const char *name;
        const char *dueDate;
        // A null rate marks a row where the command must refuse and leave the window as it was.
        const char *rate;  // nullptr: not known
        QString penalty;
        QString total;
        const char *hint;
        // For a known rate every part must be in the hint panel's tooltip; otherwise the message
        // must start with the first part and contain them all.
        std::vector<const char *> said;  // parts of the basis tooltip, or of the message
    } rows[] = {
        // 31 days (the due date counts) of 10 000 at 11.5 % a year: 97.671...
        {"known",        "10.08.2025", "11.5", u"97,67"_s, u"10"_s + nbsp + u"097,67"_s, "Zákonná sazba: repo 3,50 % + 8 p. b.",
         {"11,50 % ročně", "11. 8. 2025", "1. 7. 2025", "3,50 %", "8 p. b.", "351/2013 Sb."}},
        // 31 Dec 2003 to 9 Sep 2025 is 7 923 days, 7 924 with the due date: 10 000 × 2 × 7 924 /
        // 36 500 = 4 341.9178...
        {"doubled_discount", "31.12.2003", "2", u"4"_s + nbsp + u"341,92"_s, u"14"_s + nbsp + u"341,92"_s, "Zákonná sazba: 2 × diskont 1,00 %",
         {"2,00 % ročně", "1. 1. 2004", "Diskontní sazba ČNB k rozhodnému dni: 1,00 %", "142/1994 Sb."}},
        {"too_early",    "13.07.1994", nullptr, {},        {},                            nullptr,
         {"Zákonnou sazbu úroku z prodlení program neurčí.", "14. 7. 1994"}},
        {"half_yearly",  "29.06.2010", nullptr, {},        {},                            nullptr,
         {"Prodlení začalo 30. 6. 2010. Pro takové prodlení se zákonná sazba měnila s každým kalendářním pololetím",
          "8,00 % ročně", "korvato --statement"}},
    };
    // clang-format on
    // The program's own table, as the build lays it beside the program's help.
    platform::setHelpFileForTesting(QStringLiteral(KORVATO_PROGRAM_DIR "/korvato.html"));
    // Forgets any rates loaded before, so they are read again from the help file set above.
    platform::resetStatutoryRatesForTesting();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindow &w = open();
        // The window is filled with a daily unit and 0.05, so a switch to the yearly unit and the
        // statutory rate is visible, and a refused command can be seen to change nothing.
        typeDate(u"DTPicker1"_s, QString::fromUtf8(row.dueDate));
        typeDate(u"DTPicker2"_s, u"09.09.2025"_s);
        type(u"Text3"_s, u"10000"_s);
        pickUnit(0);  // "% denně"
        type(u"Text4"_s, u"0.05"_s);
        // Kept to prove that a refused command leaves the penalty as it was.
        const QString penaltyBefore = text(u"Label9"_s);
        // Starts the record of messages empty, so the counts below refer only to this command.
        platform::MessageBox::clearRecord();

        QTest::keyClick(&w, Qt::Key_P, Qt::AltModifier);  // Ú&pravy
        auto *menu = w.findChild<QMenu *>(u"mnuEdit"_s);
        ASSERT_TRUE(waitUntil([menu] { return menu->isVisible(); }));
        // S chooses the statutory rate item through its mnemonic; waiting until the menu has
        // closed ensures the command has run before the checks.
        QTest::keyClick(menu, Qt::Key_S);
        ASSERT_TRUE(waitUntil([menu] { return !menu->isVisible(); }));

        // Known rate: the unit becomes yearly, the rate and both results are recalculated, e.g.
        // 10000 × 11.5 % × 31 / 365 gives 97,67 and a total of 10 097,67, and no message is shown.
        if (row.rate) {
            EXPECT_EQ(text(u"Combo1"_s), u"% ročně"_s);
            EXPECT_EQ(text(u"Text4"_s), QString::fromUtf8(row.rate));
            EXPECT_EQ(text(u"Label9"_s), row.penalty);
            EXPECT_EQ(text(u"Label10"_s), row.total);
            EXPECT_EQ(hint(), QString::fromUtf8(row.hint));
            const QString basis = find(u"stbBottomHint"_s)->toolTip();
            for (const char *part : row.said) {
                EXPECT_TRUE(basis.contains(QString::fromUtf8(part)))
                    << part << " in " << basis.toStdString();
            }
            EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
            // The next hint replaces the basis, tooltip and all.
            type(u"Text3"_s, u"0"_s);
            EXPECT_EQ(hint(), u"Haléře oddělte tečkou!"_s);
            EXPECT_TRUE(find(u"stbBottomHint"_s)->toolTip().isEmpty());
        } else {
            EXPECT_EQ(text(u"Combo1"_s), u"% denně"_s);
            EXPECT_EQ(text(u"Text4"_s), u"0.05"_s);
            EXPECT_EQ(text(u"Label9"_s), penaltyBefore);
            EXPECT_EQ(platform::MessageBox::beepCount(), 1);
            ASSERT_EQ(platform::MessageBox::shownMessages().size(), 1);
            const auto &message = platform::MessageBox::shownMessages().first();
            EXPECT_EQ(message.title, u"Korvato"_s);
            EXPECT_TRUE(message.text.startsWith(QString::fromUtf8(row.said.front())))
                << message.text.toStdString();
            for (const char *part : row.said) {
                EXPECT_TRUE(message.text.contains(QString::fromUtf8(part)))
                    << part << " in " << message.text.toStdString();
            }
        }
        closeWindows();
    }
    // The help file and the loaded rates are reset so later tests do not see this table.
    platform::setHelpFileForTesting(QString());
    platform::resetStatutoryRatesForTesting();
}

}  // namespace
