#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/helpviewer.h"
#include "platform/statutoryrates.h"
#include "tests/support/guitest.h"

using platform::statutoryRateFor;

namespace {

const QString kShippedSource =
    QStringLiteral(KORVATO_SOURCE_DIR "/resources/help/zakonna-sazba.txt");

QByteArray contentOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

// Newer rows a user adds: a repo rate valid from 1 Jul 2026 and a regime for 2026 on.
const QByteArray kUserAdditions =
    "uplne-do 2026-07-31\n"
    "repo 2026-07-01 3.25\n"
    "rezim 2026-01-01 dosud zacatek-pololeti 8 nařízení vlády č. 351/2013 Sb., § 2\n";

// Each test has its own program folder with the help and the table beside it, and the user's
// data folder of the test mode that the shared test main switches on.
class StatutoryRatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir =
            korvato::test::tempDir() + "/rates-" +
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(m_dir).removeRecursively();
        platform::setHelpFileForTesting(m_dir + "/program/korvato.html");
        m_shipped = m_dir + "/program/zakonna-sazba.txt";
        m_user = platform::userStatutoryRatesFilePath();
        // Never the user's real data folder.
        ASSERT_TRUE(QStandardPaths::isTestModeEnabled());
        ASSERT_TRUE(m_user.contains(QStringLiteral("/.qttest/"))) << m_user.toStdString();
        QFile::remove(m_user);
        platform::resetStatutoryRatesForTesting();
    }
    void TearDown() override {
        QFile::remove(m_user);
        QDir().rmdir(QFileInfo(m_user).path());  // only when the test left it empty
        platform::resetStatutoryRatesForTesting();
        platform::setHelpFileForTesting(QString());
        QDir(m_dir).removeRecursively();
    }

    void shipTheProgramsTable() { write(m_shipped, contentOf(kShippedSource)); }

    QString m_dir;
    QString m_shipped;
    QString m_user;
};

TEST_F(StatutoryRatesTest, TheUsersFileLivesInTheDataFolder) {
    EXPECT_EQ(m_user, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                          QStringLiteral("/zakonna-sazba.txt"));
    EXPECT_EQ(platform::statutoryRatesFilePath(), m_shipped);
}

// The build puts the table beside the program with the help, as the installed program has it.
TEST_F(StatutoryRatesTest, TheBuildPutsTheTableBesideTheHelp) {
    platform::setHelpFileForTesting(QStringLiteral(KORVATO_PROGRAM_DIR "/korvato.html"));
    const QString table = platform::statutoryRatesFilePath();
    EXPECT_EQ(table, QStringLiteral(KORVATO_PROGRAM_DIR "/zakonna-sazba.txt"));
    EXPECT_EQ(QCryptographicHash::hash(contentOf(table), QCryptographicHash::Sha256),
              QCryptographicHash::hash(contentOf(kShippedSource), QCryptographicHash::Sha256));

    const platform::StatutoryRateAnswer answer = statutoryRateFor(QDate(2025, 8, 10));
    ASSERT_TRUE(answer.known) << answer.messageLines.join(u'\n').toStdString();
    EXPECT_EQ(answer.rateText, QStringLiteral("11.5"));
    EXPECT_EQ(answer.hint, QStringLiteral("Zákonná sazba: repo 3,50 % + 8 p. b."));
    EXPECT_TRUE(
        answer.toolTip.endsWith(QStringLiteral("\nPředpis: nařízení vlády č. 351/2013 Sb., § 2")))
        << answer.toolTip.toStdString();
    EXPECT_TRUE(answer.messageLines.isEmpty());
    EXPECT_TRUE(answer.userFileErrorLines.isEmpty());
}

TEST_F(StatutoryRatesTest, AnswersFromTheProgramsTable) {
    shipTheProgramsTable();
    const struct {
        const char *name;
        QDate due;
        const char *rate;        // nullptr: not known
        const char *secondLine;  // of the message when not known
    } cases[] = {
        {"issue_row_2024_h2", QDate(2024, 6, 30), "12.75", nullptr},
        {"issue_row_2013_h1", QDate(2012, 12, 31), "7.05", nullptr},
        // 2 × the discount rate 1.00 of 1 Aug 2003.
        {"doubled_discount_2004", QDate(2003, 12, 31), "2", nullptr},
        {"too_early", QDate(1994, 7, 13), nullptr,
         "Prodlení začalo 14. 7. 1994, tedy před 15. 7. 1994."},
        {"no_rule_from_2026", QDate(2025, 12, 31), nullptr,
         "Prodlení začalo 1. 1. 2026. Pravidlo pro prodlení, které začalo tohoto dne, v tabulce "
         "sazeb není."},
        {"invalid_date", QDate(), nullptr, "Datum splatnosti není platné datum."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const platform::StatutoryRateAnswer answer = statutoryRateFor(c.due);
        EXPECT_TRUE(answer.userFileErrorLines.isEmpty());
        if (c.rate) {
            EXPECT_TRUE(answer.known);
            EXPECT_EQ(answer.rateText, QString::fromUtf8(c.rate));
            EXPECT_FALSE(answer.hint.isEmpty());
            EXPECT_TRUE(answer.messageLines.isEmpty());
        } else {
            EXPECT_FALSE(answer.known);
            EXPECT_TRUE(answer.rateText.isEmpty());
            EXPECT_TRUE(answer.hint.isEmpty());
            ASSERT_GE(answer.messageLines.size(), 2);
            EXPECT_EQ(answer.messageLines[0],
                      QStringLiteral("Zákonnou sazbu úroku z prodlení program neurčí."));
            EXPECT_EQ(answer.messageLines[1], QString::fromUtf8(c.secondLine));
        }
    }
    // A rate that changed every half-year goes into no field: the answer says why.
    const auto halfYearly = statutoryRateFor(QDate(2010, 6, 29));
    EXPECT_FALSE(halfYearly.known);
    EXPECT_TRUE(halfYearly.rateText.isEmpty());
    ASSERT_EQ(halfYearly.messageLines.size(), 3);
    EXPECT_TRUE(halfYearly.messageLines[0].startsWith(
        QStringLiteral("Prodlení začalo 30. 6. 2010. Pro takové prodlení se zákonná sazba měnila "
                       "s každým kalendářním pololetím")));
    EXPECT_EQ(halfYearly.messageLines[2],
              QStringLiteral("Úrok s měnící se sazbou spočítá účet dlužníka (korvato --statement "
                             "soubor.korvato)."));
    // Where the user may add a rule is named with the real path.
    const auto noRule = statutoryRateFor(QDate(2025, 12, 31));
    ASSERT_EQ(noRule.messageLines.size(), 3);
    EXPECT_TRUE(noRule.messageLines[2].contains(QDir::toNativeSeparators(m_user)));
}

TEST_F(StatutoryRatesTest, TheUsersFileAddsARateAndARegime) {
    shipTheProgramsTable();
    write(m_user, kUserAdditions);
    // Delay from 11 Jul 2026: the repo rate of 1 Jul 2026 from the user's file, plus 8 points.
    const auto added = statutoryRateFor(QDate(2026, 7, 10));
    EXPECT_TRUE(added.userFileErrorLines.isEmpty())
        << added.userFileErrorLines.join(u'\n').toStdString();
    ASSERT_TRUE(added.known) << added.messageLines.join(u'\n').toStdString();
    EXPECT_EQ(added.rateText, QStringLiteral("11.25"));
    EXPECT_EQ(added.hint, QStringLiteral("Zákonná sazba: repo 3,25 % + 8 p. b."));
    // The shipped rows stay.
    EXPECT_EQ(statutoryRateFor(QDate(2025, 8, 10)).rateText, QStringLiteral("11.5"));
}

TEST_F(StatutoryRatesTest, AMalformedUsersFileIsReportedOnceAndTheProgramsTableUsedAlone) {
    shipTheProgramsTable();
    write(m_user, "# moje sazby\nuplne-do 2026-07-31\nrepo 2026-07-01 3,255\n");
    const QString place = QDir::toNativeSeparators(m_user) + QStringLiteral(", řádek 3: ");

    const auto first = statutoryRateFor(QDate(2025, 8, 10));
    EXPECT_EQ(first.userFileErrorLines,
              (QStringList{QStringLiteral("Váš soubor se zákonnými sazbami obsahuje chybu:"),
                           place + QStringLiteral("repo sazba „3,255“ není číslo s nejvýše dvěma "
                                                  "desetinnými místy."),
                           QStringLiteral("Dokud jej neopravíte, program používá jen tabulku "
                                          "sazeb, kterou obsahuje sám.")}));
    EXPECT_TRUE(first.known);
    EXPECT_EQ(first.rateText, QStringLiteral("11.5"));

    // The same file is not reported again, and its rows are not used.
    const auto second = statutoryRateFor(QDate(2026, 7, 10));
    EXPECT_TRUE(second.userFileErrorLines.isEmpty());
    EXPECT_FALSE(second.known);

    // Mended, it is read again and used.
    write(m_user, kUserAdditions);
    const auto mended = statutoryRateFor(QDate(2026, 7, 10));
    EXPECT_TRUE(mended.userFileErrorLines.isEmpty());
    EXPECT_EQ(mended.rateText, QStringLiteral("11.25"));

    // A row that contradicts the program's table is reported the same way, and the rows the
    // file added before are gone with it.
    write(m_user, kUserAdditions + "repo 2025-05-09 3.25\n");
    const auto contradicting = statutoryRateFor(QDate(2026, 7, 10));
    ASSERT_EQ(contradicting.userFileErrorLines.size(), 3);
    EXPECT_TRUE(contradicting.userFileErrorLines[1].startsWith(QDir::toNativeSeparators(m_user) +
                                                               QStringLiteral(", řádek 4: ")));
    EXPECT_FALSE(contradicting.known);

    // Removed, the file is no error.
    QFile::remove(m_user);
    const auto removed = statutoryRateFor(QDate(2026, 7, 10));
    EXPECT_TRUE(removed.userFileErrorLines.isEmpty());
    EXPECT_FALSE(removed.known);
}

TEST_F(StatutoryRatesTest, TheProgramsTableIsReadOnceOnFirstUse) {
    // Put in place after the paths were chosen: nothing was read before the first question.
    shipTheProgramsTable();
    EXPECT_EQ(statutoryRateFor(QDate(2025, 8, 10)).rateText, QStringLiteral("11.5"));
    // Read once: a table changed or gone while the program runs does not change the answers.
    write(m_shipped, "uplne-do 2026-02-05\n");
    EXPECT_EQ(statutoryRateFor(QDate(2025, 8, 10)).rateText, QStringLiteral("11.5"));
    QFile::remove(m_shipped);
    EXPECT_EQ(statutoryRateFor(QDate(2024, 6, 30)).rateText, QStringLiteral("12.75"));
}

TEST_F(StatutoryRatesTest, AMissingOrMalformedProgramsTableSaysSo) {
    const QString shown = QDir::toNativeSeparators(m_shipped);
    write(m_user, kUserAdditions);  // a user's file does not stand in for the program's table
    const auto missing = statutoryRateFor(QDate(2025, 8, 10));
    EXPECT_FALSE(missing.known);
    EXPECT_TRUE(missing.userFileErrorLines.isEmpty());
    EXPECT_EQ(missing.messageLines,
              (QStringList{QStringLiteral("Zákonnou sazbu úroku z prodlení program neurčí: jeho "
                                          "tabulku sazeb nelze použít."),
                           shown + QStringLiteral(": soubor nebyl nalezen."),
                           QStringLiteral("Program Korvato je zřejmě nainstalován neúplně.")}));

    platform::resetStatutoryRatesForTesting();
    write(m_shipped, "uplne-do 2026-02-05\nrepo 2025-05-09 3.50\nrezim 2014-01-01\n");
    const auto malformed = statutoryRateFor(QDate(2025, 8, 10));
    EXPECT_FALSE(malformed.known);
    ASSERT_EQ(malformed.messageLines.size(), 3);
    EXPECT_EQ(malformed.messageLines[1],
              shown + QStringLiteral(", řádek 3: konec režimu: chybí datum ve tvaru RRRR-MM-DD "
                                     "(nebo slovo dosud)."));

    platform::resetStatutoryRatesForTesting();
    QFile::remove(m_shipped);
    QDir().mkpath(m_shipped);  // a folder where the file should be
    EXPECT_EQ(statutoryRateFor(QDate(2025, 8, 10)).messageLines.value(1),
              shown + QStringLiteral(": soubor nebyl nalezen."));
}

}  // namespace
