// What a start costs: printing is loaded the first time it is needed, not before. This program
// links no Qt Print Support of its own (unlike mainwindow_tests), so what its memory maps is
// what the program maps.
#include <QFileInfo>
#include <fstream>
#include <string>

#include "platform/filedialog.h"
#include "tests/mainwindow/windowtest.h"

namespace {

using korvato::test::MainWindowTest;
using namespace Qt::StringLiterals;

// The files this process has mapped whose name contains `name`.
QStringList mapped(const std::string &name) {
    QStringList files;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash == std::string::npos || line.find(name, slash) == std::string::npos) continue;
        const QString file = QString::fromStdString(line.substr(slash));
        if (!files.contains(file)) files.append(file);
    }
    return files;
}

TEST_F(MainWindowTest, PrintingIsLoadedWhenFirstUsed) {
    open();
    EXPECT_EQ(mapped("libQt6PrintSupport"), QStringList());
    EXPECT_EQ(mapped("libkorvato_printing"), QStringList());

    // The first PDF saved loads the build's printing library, and Qt Print Support with it.
    const QString pdf = korvato::test::tempDir() + u"/start.pdf"_s;
    platform::setSaveFileAnswerForTesting(
        [&pdf](const platform::SaveFileQuestion &) { return pdf; });
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    platform::setSaveFileAnswerForTesting({});
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
    EXPECT_EQ(mapped("libkorvato_printing"),
              QStringList{QFileInfo(korvato::test::printingLibrary()).canonicalFilePath()});
    EXPECT_EQ(mapped("libQt6PrintSupport").size(), 1);
}

}  // namespace
