#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <set>

#include "core/calc/penalty.h"
#include "core/product/seller.h"
#include "platform/helpviewer.h"
#include "platform/qtext.h"
#include "tests/support/guitest.h"

using korvato::test::type;
using platform::HelpCommand;

namespace {

QWidget *helpWindow() {
    QWidget *found = nullptr;
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmNapoveda") && w->isVisible()) {
            found = w;
            ++count;
        }
    }
    return count == 1 ? found : nullptr;
}

template <typename T>
T *part(const char *name) {
    QWidget *window = helpWindow();
    return window ? window->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

QString currentTab() {
    auto *tabs = part<QTabWidget>("tabNapoveda");
    return tabs ? tabs->tabText(tabs->currentIndex()) : QString();
}

QStringList visibleKeywords() {
    QStringList shown;
    auto *list = part<QListWidget>("lstRejstrik");
    for (int row = 0; list && row < list->count(); ++row) {
        if (!list->item(row)->isHidden()) shown << list->item(row)->text();
    }
    return shown;
}

QStringList contentsEntries() {
    QStringList entries;
    auto *tree = part<QTreeWidget>("tvObsah");
    if (!tree) return entries;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        entries << QString((*it)->parent() ? "  " : "") + (*it)->text(0);
    }
    return entries;
}

// The text of the first line the reader sees at the top of the help text.
QString topLine() {
    auto *browser = part<QTextBrowser>("txtNapoveda");
    return browser ? browser->cursorForPosition(QPoint(4, 4)).block().text() : QString();
}

void write(const QString &path, const QByteArray &content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir =
            korvato::test::tempDir() + "/help-" +
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(m_dir).removeRecursively();
    }
    void TearDown() override {
        korvato::test::closeAllWindows();
        korvato::test::waitUntil([] { return helpWindow() == nullptr; });
        platform::setHelpFileForTesting(QString());
        QDir(m_dir).removeRecursively();
    }

    // A small help of the test's own: a title, three chapters and a section, each followed by
    // enough text that it can be scrolled to the top of the window.
    void useSmallHelp() {
        QByteArray filler;
        for (int i = 0; i < 60; ++i) filler += "<p>Výplň.</p>\n";
        const QString file = m_dir + "/korvato.html";
        QByteArray html = "<html><body><h1><a name=\"top\">Nápověda zkušební</a></h1>\n";
        html += "<h2><a name=\"sazba\">Úroková sazba</a></h2>\n" + filler;
        html += "<h3><a name=\"rok\">Rok má 365 dní</a></h3>\n" + filler;
        html += "<h2><a name=\"chyba\">Chybné zadání</a></h2>\n" + filler;
        html += "<h2><a name=\"tisk\">Tisk</a></h2>\n" + filler + "</body></html>\n";
        write(file, html);
        write(platform::helpIndexPath(file),
              "# keyword, tab, anchor\n"
              "úroková sazba\tsazba\n"
              "úrok z prodlení\ttop\n"
              "penále\ttop\n"
              "Ctrl+C\ttisk\n"
              "\n"
              "chybné zadání\tchyba\n"
              "hodiny\trok\n"
              "cena\ttisk\n"
              "line without a tab\n");
        platform::setHelpFileForTesting(file);
    }

    QString m_dir;
};

TEST_F(HelpViewerTest, ContentsAndIndexOpenOnTheirTabInOneWindow) {
    useSmallHelp();
    platform::showHelp(HelpCommand::Contents);
    QPointer<QWidget> window = helpWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Nápověda pro Korvato"));
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(currentTab(), QStringLiteral("Obsah"));
    EXPECT_EQ(contentsEntries(), (QStringList{"Nápověda zkušební", "Úroková sazba",
                                              "  Rok má 365 dní", "Chybné zadání", "Tisk"}));
    EXPECT_EQ(topLine(), QStringLiteral("Nápověda zkušební"));

    platform::showHelp(HelpCommand::PartialKey);
    EXPECT_EQ(helpWindow(), window.data());
    EXPECT_EQ(currentTab(), QStringLiteral("Rejstřík"));
    EXPECT_EQ(window->focusWidget(), part<QLineEdit>("txtHledat"));

    platform::showHelp(HelpCommand::Contents);
    EXPECT_EQ(helpWindow(), window.data());
    EXPECT_EQ(currentTab(), QStringLiteral("Obsah"));

    // A chapter chosen in the contents comes to the top.
    auto *tree = part<QTreeWidget>("tvObsah");
    ASSERT_TRUE(tree);
    const auto chapters = tree->findItems(QStringLiteral("Chybné zadání"), Qt::MatchExactly);
    ASSERT_EQ(chapters.size(), 1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(chapters.first()).center());
    EXPECT_EQ(topLine(), QStringLiteral("Chybné zadání"));

    // Closed, it opens afresh.
    window->close();
    EXPECT_TRUE(korvato::test::waitUntil([&] { return window.isNull(); }));
    platform::showHelp(HelpCommand::PartialKey);
    EXPECT_TRUE(helpWindow());
    EXPECT_EQ(currentTab(), QStringLiteral("Rejstřík"));
}

TEST_F(HelpViewerTest, TheIndexFiltersByPartOfAKeyword) {
    useSmallHelp();
    platform::showHelp(HelpCommand::PartialKey);
    auto *search = part<QLineEdit>("txtHledat");
    auto *list = part<QListWidget>("lstRejstrik");
    auto *show = part<QPushButton>("cmdZobrazit");
    ASSERT_TRUE(search && list && show);

    const struct {
        const char *name;
        const char *typed;
        QStringList expected;
        // clang-format off
    } rows[] = {
        // Czech order: "ch" after "h", and the bare word before its longer forms.
        {"nothing_typed_lists_all", "",
         {"cena", "Ctrl+C", "hodiny", "chybné zadání", "penále", "úrok z prodlení", "úroková sazba"}},
        {"start_of_a_word", "pen", {"penále"}},
        {"inside_a_word", "sazb", {"úroková sazba"}},
        {"without_accents", "urok", {"úrok z prodlení", "úroková sazba"}},
        {"with_accents", "chybné", {"chybné zadání"}},
        {"other_case", "CTRL", {"Ctrl+C"}},
        {"blanks_around", "  hodiny ", {"hodiny"}},
        {"nothing_matches", "xyz", {}},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        search->clear();
        type(search, QString::fromUtf8(row.typed));
        EXPECT_EQ(visibleKeywords(), row.expected);
        // The first keyword found is ready for Enter.
        if (row.expected.isEmpty()) {
            EXPECT_FALSE(list->currentItem());
            EXPECT_FALSE(show->isEnabled());
        } else {
            ASSERT_TRUE(list->currentItem());
            EXPECT_EQ(list->currentItem()->text(), row.expected.first());
            EXPECT_TRUE(show->isEnabled());
        }
    }
}

TEST_F(HelpViewerTest, AKeywordChosenShowsItsTopic) {
    useSmallHelp();
    const struct {
        const char *name;
        const char *typed;
        std::vector<Qt::Key> keys;  // pressed in the search field after typing
        const char *topLine;
        // clang-format off
    } rows[] = {
        {"enter_shows_the_first_found", "sazb", {Qt::Key_Return}, "Úroková sazba"},
        {"arrow_down_then_enter", "urok", {Qt::Key_Down, Qt::Key_Return}, "Úroková sazba"},
        {"keyword_on_a_section", "hod", {Qt::Key_Return}, "Rok má 365 dní"},
        {"enter_with_nothing_found_stays", "xyz", {Qt::Key_Return}, "Nápověda zkušební"},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        platform::showHelp(HelpCommand::PartialKey);
        auto *search = part<QLineEdit>("txtHledat");
        ASSERT_TRUE(search);
        type(search, QString::fromUtf8(row.typed));
        for (const Qt::Key key : row.keys) QTest::keyClick(search, key);
        EXPECT_EQ(topLine(), QString::fromUtf8(row.topLine));
        korvato::test::closeAllWindows();
        korvato::test::waitUntil([] { return helpWindow() == nullptr; });
    }
}

TEST_F(HelpViewerTest, AMissingHelpFileIsReportedWithItsPath) {
    const QString missing = m_dir + "/nowhere/korvato.html";
    platform::setHelpFileForTesting(missing);
    for (const HelpCommand command : {HelpCommand::Contents, HelpCommand::PartialKey}) {
        SCOPED_TRACE(static_cast<int>(command));
        platform::showHelp(command);
        auto *browser = part<QTextBrowser>("txtNapoveda");
        ASSERT_TRUE(browser);
        const QString shown = browser->toPlainText();
        EXPECT_TRUE(shown.contains(QStringLiteral("Soubor nápovědy nebyl nalezen:")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(missing))) << shown.toStdString();
        EXPECT_TRUE(contentsEntries().isEmpty());
        EXPECT_TRUE(visibleKeywords().isEmpty());
        EXPECT_FALSE(part<QLineEdit>("txtHledat")->isEnabled());
    }
}

QByteArray digest(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The help that ships with the program: found from the tests, copied beside the program by the
// build, and covering what the program does.
TEST_F(HelpViewerTest, TheProgramsHelpIsInPlaceAndComplete) {
    // The program reads its help only beside itself or from its installed data folder, never
    // from the source tree; the tests read the copy the build put beside the program.
    platform::setHelpFileForTesting(QStringLiteral(KORVATO_PROGRAM_DIR "/korvato.html"));
    for (const QString &name :
         {QStringLiteral("korvato.html"), QStringLiteral("korvato-rejstrik.txt")}) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray copied = digest(QStringLiteral(KORVATO_PROGRAM_DIR "/") + name);
        EXPECT_FALSE(copied.isEmpty()) << "not copied beside the program";
        EXPECT_EQ(copied, digest(QStringLiteral(KORVATO_SOURCE_DIR "/resources/help/") + name));
    }

    platform::showHelp(HelpCommand::Contents);
    auto *browser = part<QTextBrowser>("txtNapoveda");
    ASSERT_TRUE(browser);
    const QString text = browser->toPlainText();
    const QStringList contents = contentsEntries();

    // Every rate unit has a section of its own with its formula.
    for (const korvato::RateUnit unit : korvato::kRateUnitsInListOrder) {
        const QString name = platform::toQString(korvato::rateUnitText(unit));
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(contents.contains(QStringLiteral("  ") + name));
    }
    EXPECT_EQ(text.count(QStringLiteral("penále = ")), 6);
    for (const char *needed :
         {"Ctrl+N", "Ctrl+P", "Ctrl+C", "F1", "Nastavení č. 1", "Nastavení č. 2",
          "počet dnů prodlení = 1", "počet dnů prodlení = 2", "Kopírovat pro úpravy", "Tisk",
          "Pomocí průvodce", "381,00 Kč", "343,00 Kč", "Ctrl+S", "Uložit jako PDF", "Náhled tisku",
          "penale-2026-01-15-2026-03-01.pdf"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(needed))) << needed;
    }
    for (const std::string_view seller :
         {korvato::seller::kWebBase, korvato::seller::kEmail, korvato::seller::kTelephone}) {
        EXPECT_TRUE(text.contains(platform::toQString(seller))) << seller;
    }

    // Every keyword of the index leads to a place in the text.
    std::set<QString> anchors;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            for (const QString &name : it.fragment().charFormat().anchorNames())
                anchors.insert(name);
        }
    }
    QFile index(platform::helpIndexPath(platform::helpFilePath()));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly | QIODevice::Text));
    int keywords = 0;
    for (const QByteArray &line : index.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QList<QByteArray> fields = line.split('\t');
        ASSERT_EQ(fields.size(), 2) << line.toStdString();
        EXPECT_TRUE(anchors.count(QString::fromUtf8(fields[1]))) << line.toStdString();
        ++keywords;
    }
    EXPECT_EQ(visibleKeywords().size(), keywords);
}

}  // namespace
