// The update of the ČNB's rates from the main window's edit menu: the two items, the download
// window with its progress and "Storno", and the window that confirms the day of saved files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "dialogs/ratesupdatedialog.h"
#include "mainwindow/mainwindow.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "tests/platform/ratesupdate_test.h"
#include "tests/support/guitest.h"
#include "tests/widgets/dateentry.h"

namespace korvato::test {

namespace {

using namespace Qt::StringLiterals;

class RatesWindowTest : public RatesTest {
protected:
    void SetUp() override {
        RatesTest::SetUp();
        platform::MessageBox::clearRecord();
        setModalWindowsAllowed(true);
        ratesupdate::setTimeoutForTesting(20000);
        window = new MainWindow;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override {
        platform::setOpenFilesAnswerForTesting({});
        ratesupdate::setTimeoutForTesting(platform::kRatesDownloadTimeoutMs);
        closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setModalWindowsAllowed(false);
        RatesTest::TearDown();
    }

    // Opens "Ú&pravy" with Alt+P and chooses the item of the access key `key`.
    void choose(Qt::Key key) {
        // A window closed before hands the keyboard back to the main window.
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(waitUntil([this] { return window->isActiveWindow(); }));
        QTest::keyClick(window, Qt::Key_P, Qt::AltModifier);
        auto *menu = window->findChild<QMenu *>(u"mnuEdit"_s);
        ASSERT_TRUE(waitUntil([menu] { return menu->isVisible(); }));
        QTest::keyClick(menu, key);
        ASSERT_TRUE(waitUntil([menu] { return !menu->isVisible(); }));
    }

    template <typename T = QWidget>
    static T *top(const QString &name) {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == name && widget->isVisible())
                return qobject_cast<T *>(widget);
        }
        return nullptr;
    }

    static QString lastMessage() {
        const auto &shown = platform::MessageBox::shownMessages();
        return shown.isEmpty() ? QString() : shown.last().text;
    }

    MainWindow *window = nullptr;
};

TEST_F(RatesWindowTest, TheEditMenuHasBothItemsWithAccessKeysOfTheirOwn) {
    auto *menu = window->findChild<QMenu *>(u"mnuEdit"_s);
    QStringList names;
    QList<QChar> keys;
    for (QAction *item : menu->actions()) {
        names.append(item->objectName());
        const qsizetype amp = item->text().indexOf(u'&');
        if (amp >= 0) {
            const QChar key = item->text().at(amp + 1).toLower();
            EXPECT_FALSE(keys.contains(key)) << item->text().toStdString();
            keys.append(key);
        }
    }
    EXPECT_EQ(names,
              (QStringList{u"mnuNastaveni"_s, u"mnuEditCopy"_s, u"mnuEditBar1"_s,
                           u"mnuZakonnaSazba"_s, u"mnuAktualizovatSazby"_s, u"mnuNacistSazby"_s}));
    for (const char *item : {"mnuAktualizovatSazby", "mnuNacistSazby"}) {
        EXPECT_TRUE(window->findChild<QAction *>(QString::fromLatin1(item))->shortcut().isEmpty());
    }
}

TEST_F(RatesWindowTest, DownloadShowsProgressThenWhatWasFoundAndZakonnaSazbaUsesIt) {
    writeUserFile(kUserRegime);
    qputenv(platform::kCnbBaseUrlVariable, RatesServers::get().http(u"ok"_s).toUtf8());
    choose(Qt::Key_A);
    auto *dialog = top<QDialog>(u"frmAktualizaceSazeb"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u"Aktualizace sazeb ČNB"_s);
    EXPECT_TRUE(dialog->isModal());
    EXPECT_NE(dialog->findChild<QProgressBar *>(u"prgPrubeh"_s), nullptr);
    EXPECT_EQ(dialog->findChild<QPushButton *>(u"cmdStorno"_s)->text(), u"Storno"_s);

    ASSERT_TRUE(waitUntil([] { return !lastMessage().isEmpty(); }, 20000));
    EXPECT_EQ(platform::MessageBox::shownMessages().last().title, u"Korvato"_s);
    EXPECT_TRUE(
        lastMessage().startsWith(u"Nové změny repo sazby ČNB:\r\nod 19. 3. 2026: 3,25 %\r\n"
                                 "od 25. 6. 2026: 3,00 %\r\nTabulka sazeb je nyní úplná "
                                 "do 1. 7. 2026."_s))
        << lastMessage().toStdString();
    EXPECT_TRUE(waitUntil([] { return !top(u"frmAktualizaceSazeb"_s); }));

    // Due 30 Jun 2026: repo 3.00 % on 1 Jul 2026 plus 8 points, at once.
    window->findChild<QDateEdit *>(u"DTPicker1"_s)->setDate(QDate(2026, 6, 30));
    choose(Qt::Key_S);
    EXPECT_EQ(window->findChild<QLineEdit *>(u"Text4"_s)->text(), u"11"_s);
}

TEST_F(RatesWindowTest, StornoEndsTheDownloadAndLeavesTheFile) {
    writeUserFile(kUserRegime);
    qputenv(platform::kCnbBaseUrlVariable, RatesServers::get().silent().toUtf8());
    choose(Qt::Key_A);
    auto *dialog = top<QDialog>(u"frmAktualizaceSazeb"_s);
    ASSERT_NE(dialog, nullptr);
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(lastMessage().isEmpty());
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdStorno"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return !lastMessage().isEmpty(); }, 5000));
    EXPECT_TRUE(lastMessage().contains(u"Stahování bylo zrušeno."_s))
        << lastMessage().toStdString();
    EXPECT_TRUE(waitUntil([] { return !top(u"frmAktualizaceSazeb"_s); }));
    EXPECT_EQ(userFile(), kUserRegime);
}

TEST_F(RatesWindowTest, FromFilesTheFilesDayIsShownForTheUserToConfirm) {
    // The saved files, written on 30 Jun 2026.
    QStringList paths;
    for (const char *name : {"vyvoj_repo_historie.txt", "vyvoj_diskontni_historie.txt"}) {
        const QString path = m_dir + u'/' + QLatin1String(name);
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(KORVATO_CNB_FIXTURES "/ok/") + QLatin1String(name), path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 6, 30), QTime(12, 0)),
                                     QFileDevice::FileModificationTime));
        paths.append(path);
    }
    QString caption;
    platform::setOpenFilesAnswerForTesting([&](const platform::OpenFilesQuestion &question) {
        caption = question.caption;
        return paths;
    });
    choose(Qt::Key_Z);
    EXPECT_EQ(caption, u"Načíst sazby ČNB ze souboru"_s);
    auto *dialog = top<QDialog>(u"frmNacistSazby"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>(u"lblSoubory"_s)->text(),
              u"Soubory: vyvoj_repo_historie.txt, vyvoj_diskontni_historie.txt"_s);
    auto *day = dialog->findChild<QDateEdit *>(u"dteUplneDo"_s);
    EXPECT_EQ(day->date(), QDate(2026, 6, 30));
    // The kit's date field: it takes typed and pasted dates as every window's does.
    enterDates(day, typedAndPastedDates());
    day->setDate(QDate(2026, 6, 29));  // the user may correct it
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdNacist"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return !lastMessage().isEmpty(); }));
    EXPECT_TRUE(lastMessage().contains(u"Tabulka sazeb je nyní úplná do 29. 6. 2026."_s))
        << lastMessage().toStdString();
    EXPECT_TRUE(userFile().contains("uplne-do 2026-06-29\n"));
    EXPECT_TRUE(waitUntil([] { return !top(u"frmNacistSazby"_s); }));
}

}  // namespace

}  // namespace korvato::test
