// What a start costs: printing is loaded the first time it is needed, not before. This program
// links no Qt Print Support of its own (unlike mainwindow_tests), so what its memory maps is
// what the program maps.
#include <QFileInfo>

#include "platform/filedialog.h"
#include "tests/mainwindow/windowtest.h"

namespace {

using korvato::test::MainWindowTest;
using korvato::test::mappedFiles;
using namespace Qt::StringLiterals;

TEST_F(MainWindowTest, PrintingIsLoadedWhenFirstUsed) {
    open();
    EXPECT_EQ(mappedFiles(u"libQt6PrintSupport"_s), QStringList());
    EXPECT_EQ(mappedFiles(u"libkorvato_printing"_s), QStringList());

    // The first PDF saved loads the build's printing library, and Qt Print Support with it.
    const QString pdf = korvato::test::tempDir() + u"/start.pdf"_s;
    platform::setSaveFileAnswerForTesting(
        [&pdf](const platform::SaveFileQuestion &) { return pdf; });
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    platform::setSaveFileAnswerForTesting({});
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
    EXPECT_EQ(mappedFiles(u"libkorvato_printing"_s),
              QStringList{QFileInfo(korvato::test::printingLibrary()).canonicalFilePath()});
    EXPECT_EQ(mappedFiles(u"libQt6PrintSupport"_s).size(), 1);
}

// Nor is the network: Qt Network comes with the download library of the ČNB's rates, which
// only an update loads (tests/platform/ratesupdate_test.cpp).
TEST_F(MainWindowTest, TheNetworkIsNotLoadedAtStart) {
    open();
    EXPECT_EQ(mappedFiles(u"libQt6Network"_s), QStringList());
    EXPECT_EQ(mappedFiles(u"libkorvato_ratesdownload"_s), QStringList());
}

// Nor is simdjson: it comes with the account-reading library, which the first account file read
// loads (tests/platform/accountreading_test.cpp).
TEST_F(MainWindowTest, TheQuickAccountReadingIsNotLoadedAtStart) {
    open();
    EXPECT_EQ(mappedFiles(u"libsimdjson"_s), QStringList());
    EXPECT_EQ(mappedFiles(u"libkorvato_accountreading"_s), QStringList());
}

}  // namespace
