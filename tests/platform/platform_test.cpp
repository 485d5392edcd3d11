#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>

#include "core/calc/daycount.h"
#include "platform/desktop.h"
#include "platform/heap.h"
#include "platform/messagebox.h"
#include "platform/printer.h"
#include "platform/printinglibrary.h"
#include "platform/printpreview.h"
#include "platform/regional.h"
#include "platform/settingsstore.h"
#include "tests/support/guitest.h"

using namespace platform;
using namespace Qt::StringLiterals;

namespace {

// Qt's own formatting is the independent judge of how each locale writes a number.
TEST(Regional, NumberFormatFollowsTheLocale) {
    const char *locales[] = {"cs_CZ", "en_US", "de_DE", "de_CH", "fr_FR",
                             "en_IN", "pl_PL", "es_ES", "C"};
    const double values[] = {0.5, -0.25, 7, 1234.5, -12345.67, 1234567.891, 123456789012.5};
    for (const char *name : locales) {
        SCOPED_TRACE(name);
        const QLocale locale(QString::fromLatin1(name));
        const korvato::NumberFormat format = numberFormatOf(locale);
        EXPECT_EQ(format.decimals, 2);
        for (const double value : values) {
            // Qt 6.4 leaves the leading group ungrouped too where four-digit numbers stay
            // ungrouped ("1234 567"); the program groups those as the locale's rules say.
            if (format.minimumGroupingDigits > 1 && std::abs(value) >= 1e6) continue;
            const QString expected = locale.toString(value, 'f', 2);
            const std::string written = korvato::FormatLocaleNumber(value, format);
            EXPECT_EQ(QString::fromStdString(written), expected) << value;
            const auto back = korvato::ParseLocaleNumber(expected.toStdString(), format);
            ASSERT_TRUE(back.has_value()) << expected.toStdString();
            EXPECT_EQ(QString::number(*back, 'f', 2), QString::number(value, 'f', 2));
        }
    }
}

TEST(Regional, CzechSettings) {
    const korvato::NumberFormat format = numberFormatOf(QLocale(QStringLiteral("cs_CZ")));
    EXPECT_EQ(format.decimalSeparator, ",");
    EXPECT_EQ(format.groupSeparator, "\u00a0");
    EXPECT_EQ(format.groupSizes, std::vector<int>{3});
    EXPECT_EQ(korvato::FormatLocaleNumber(10150, format), "10\u00a0150,00");
}

TEST(Regional, ShortDateHasAFourDigitYear) {
    const struct {
        const char *locale;
        const char *expected;
    } cases[] = {
        {"cs_CZ", "dd.MM.yyyy"},
        {"en_US", "M/d/yyyy"},
        {"de_DE", "dd.MM.yyyy"},
        {"sv_SE", "yyyy-MM-dd"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const QLocale locale(QString::fromLatin1(c.locale));
        const QString format = shortDateFormatOf(locale);
        EXPECT_FALSE(format.contains(QStringLiteral("yyyyy")));
        EXPECT_EQ(format.count(u'y'), 4) << format.toStdString();
        EXPECT_EQ(locale.toString(QDate(1999, 1, 2), format).count(QStringLiteral("1999")), 1);
        EXPECT_EQ(format, QString::fromLatin1(c.expected))
            << "Qt's pattern: " << locale.dateFormat(QLocale::ShortFormat).toStdString();
    }
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir =
            korvato::test::tempDir() + "/store-" +
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(m_dir).removeRecursively();
        QDir().mkpath(m_dir);
        m_file = m_dir + "/Korvato/Korvato.conf";
        SettingsStore::setFilePathForTesting(m_file);
    }
    void TearDown() override {
        QFile::setPermissions(m_dir + "/Korvato",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(m_dir).removeRecursively();
    }
    void writeRaw(const QByteArray &content) {
        QDir().mkpath(m_dir + "/Korvato");
        QFile file(m_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString m_dir, m_file;
};

TEST_F(SettingsStoreTest, AbsentEntryReadsOne) {
    EXPECT_EQ(SettingsStore::pripocitat(), QStringLiteral("1"));
}

TEST_F(SettingsStoreTest, WrittenTextReadsBack) {
    ASSERT_TRUE(SettingsStore::setPripocitat(QStringLiteral("0")));
    EXPECT_EQ(SettingsStore::pripocitat(), QStringLiteral("0"));
    QSettings raw(m_file, QSettings::IniFormat);
    EXPECT_EQ(raw.value("Settings/Pripocitat").toString(), QStringLiteral("0"));
    ASSERT_TRUE(SettingsStore::setPripocitat(QStringLiteral("1")));
    EXPECT_EQ(SettingsStore::pripocitat(), QStringLiteral("1"));
}

TEST_F(SettingsStoreTest, HandEditedTextsReadAsWritten) {
    const struct {
        const char *name;
        QByteArray content;
        const char *expected;
    } cases[] = {
        {"letters", "[Settings]\nPripocitat=abc\n", "abc"},
        {"empty", "[Settings]\nPripocitat=\n", ""},
        {"decimal_comma", "[Settings]\nPripocitat=1,5\n", "1,5"},
        {"other_key_only", "[Settings]\nOther=3\n", "1"},
        {"garbage", "\x01\x02 not an ini file \xff\n", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(c.content);
        EXPECT_EQ(SettingsStore::pripocitat(), QString::fromUtf8(c.expected));
    }
}

// Remembering the PDF folder writes the store anew; the offset must read as it did before,
// whatever the user wrote there by hand.
TEST_F(SettingsStoreTest, PdfFolderLeavesTheOffsetAsItWas) {
    const QString folder = QStringLiteral("/home/uživatel/Dokumenty/Penále, 2026");
    const struct {
        const char *name;
        QByteArray content;  // null: no store yet
        bool remembered;
    } cases[] = {
        {"no_store", QByteArray(), true},
        {"zero", "[Settings]\nPripocitat=0\n", true},
        {"letters", "[Settings]\nPripocitat=abc\n", true},
        {"empty", "[Settings]\nPripocitat=\n", true},
        {"decimal_comma", "[Settings]\nPripocitat=1,5\n", true},
        {"quoted", "[Settings]\nPripocitat=\"0\"\n", true},
        {"blanks", "[Settings]\nPripocitat=  0  \n", true},
        {"czech", "[Settings]\nPripocitat=ne\xc4\x8d\xc3\xadslo\n", true},
        {"other_section", "[Jinde]\nPripocitat=0\n[Settings]\nPripocitat=0\n", true},
        {"folder_already", "[Settings]\nPripocitat=0\nSlozkaPdf=/tmp\n", true},
        // Qt does not write over a file it cannot parse: it stays as it was.
        {"garbage", "\x01\x02 not an ini file \xff\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_file);
        if (!c.content.isNull()) writeRaw(c.content);
        const auto before = SettingsStore::pripocitat();
        EXPECT_EQ(SettingsStore::setLastPdfFolder(folder), c.remembered);
        EXPECT_EQ(SettingsStore::lastPdfFolder(), c.remembered ? folder : QString());
        EXPECT_EQ(SettingsStore::pripocitat(), before);
        if (!c.remembered) {
            QFile file(m_file);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), c.content);
        }
    }
    // A store that cannot be read is not written over.
    QFile::remove(m_file);
    QDir().mkpath(m_file);
    EXPECT_FALSE(SettingsStore::setLastPdfFolder(folder));
    EXPECT_TRUE(SettingsStore::lastPdfFolder().isEmpty());
}

TEST_F(SettingsStoreTest, StoredLettersMakeTheDayCountFail) {
    writeRaw("[Settings]\nPripocitat=abc\n");
    const auto stored = SettingsStore::pripocitat();
    ASSERT_TRUE(stored);
    using namespace std::chrono;
    const auto result = korvato::vypocetDnu(1999y / 1 / 1, 1999y / 1 / 2, stored->toStdString(),
                                            numberFormatOf(QLocale(QStringLiteral("cs_CZ"))));
    ASSERT_FALSE(result.ok());
    const auto lines = korvato::dayCountMessageLines(*result.error);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2], "  Číslo chyby : 13");
    EXPECT_EQ(lines[6], "Zadejte znovu datum ve formátu DD.MM.RRRR");
}

TEST_F(SettingsStoreTest, FolderInPlaceOfTheFileCannotBeReadOrWritten) {
    QDir().mkpath(m_file);
    EXPECT_FALSE(SettingsStore::pripocitat().has_value());
    EXPECT_FALSE(SettingsStore::setPripocitat(QStringLiteral("0")));
}

TEST_F(SettingsStoreTest, FileInPlaceOfTheFolderCannotBeWritten) {
    QFile blocker(m_dir + "/Korvato");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(SettingsStore::setPripocitat(QStringLiteral("0")));
}

TEST_F(SettingsStoreTest, ReadOnlyFolderReportsTheFailedWrite) {
    if (getuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    ASSERT_TRUE(SettingsStore::setPripocitat(QStringLiteral("1")));
    QFile::setPermissions(m_dir + "/Korvato", QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(SettingsStore::setPripocitat(QStringLiteral("0")));
    EXPECT_EQ(SettingsStore::pripocitat(), QStringLiteral("1"));
}

#if defined(__GLIBC__)
// A large block, once freed, stays in the program's heap for the next computation of a large
// account: it comes from the heap, not from a mapping of its own that freeing would unmap, and
// freeing it hands nothing back to the system.
TEST(Heap, KeepsFreedMemory) {
    platform::keepFreedMemory();
    constexpr std::size_t kSize = std::size_t{8} << 20;
    const struct mallinfo2 before = mallinfo2();
    char *volatile block = static_cast<char *>(std::malloc(kSize));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kSize);
    const struct mallinfo2 held = mallinfo2();
    std::free(block);
    const struct mallinfo2 after = mallinfo2();
    EXPECT_EQ(held.hblkhd, before.hblkhd);
    EXPECT_EQ(after.arena, held.arena);
}
#endif

TEST(MessageBoxRecord, RecordsInsteadOfShowing) {
    MessageBox::clearRecord();
    MessageBox::beep();
    MessageBox::show(nullptr, QStringLiteral("Korvato"), {QStringLiteral("a"), QStringLiteral("b")},
                     MessageIcon::Information);
    EXPECT_EQ(MessageBox::beepCount(), 1);
    ASSERT_EQ(MessageBox::shownMessages().size(), 1);
    EXPECT_EQ(MessageBox::shownMessages()[0].text, QStringLiteral("a\r\nb"));
    EXPECT_EQ(MessageBox::shownMessages()[0].icon, MessageIcon::Information);
    MessageBox::clearRecord();
}

QString pdfText(const QString &pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(PdfPrinter, PrintsTextDocumentsAndWidgets) {
    const QString pdf = korvato::test::tempDir() + "/text.pdf";
    auto printer = makePdfPrinter(pdf);
    auto document = printer->beginText(QStringLiteral("Korvato test"));
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->setFontName(QStringLiteral("Times New Roman CE")));
    ASSERT_TRUE(document->setFontSize(12));
    ASSERT_TRUE(document->tab(5));
    ASSERT_TRUE(document->print(QStringLiteral("Úrok z prodlení : ")));
    ASSERT_TRUE(document->print(QStringLiteral("1 234,50 ‰")));
    ASSERT_TRUE(document->lineEnd());
    ASSERT_TRUE(document->endDocument());
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Úrok z prodlení : 1 234,50 ‰")))
        << pdfText(pdf).toStdString();

    const QString widgetPdf = korvato::test::tempDir() + "/widget.pdf";
    auto widgetPrinter = makePdfPrinter(widgetPdf);
    QLabel label(QStringLiteral("Objednávka řádně vyplněná"));
    label.resize(300, 40);
    ASSERT_TRUE(widgetPrinter->printWidget(label, QStringLiteral("Korvato test")));
    EXPECT_TRUE(pdfText(widgetPdf).contains(QStringLiteral("Objednávka řádně vyplněná")))
        << pdfText(widgetPdf).toStdString();
}

// The failures the printer reports to its callers. A step on a document that has ended fails;
// a document dropped before its end leaves nothing on the printer; a printer that cannot be
// opened (here a PDF file in a folder that does not exist) refuses the page.
TEST(PdfPrinter, ReportsItsFailuresAndDropsUnfinishedDocuments) {
    const QString ended = korvato::test::tempDir() + "/ended.pdf";
    auto document = makePdfPrinter(ended)->beginText(QStringLiteral("Korvato test"));
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->print(QStringLiteral("Dlužná částka : ")));
    ASSERT_TRUE(document->endDocument());
    EXPECT_TRUE(QFile::exists(ended));
    EXPECT_FALSE(document->setFontName(QStringLiteral("Arial")));
    EXPECT_FALSE(document->setFontSize(12));
    EXPECT_FALSE(document->setUnderline(true));
    EXPECT_FALSE(document->tab(5));
    EXPECT_FALSE(document->print(QStringLiteral("x")));
    EXPECT_FALSE(document->lineEnd());
    EXPECT_FALSE(document->endDocument());

    const QString dropped = korvato::test::tempDir() + "/dropped.pdf";
    document = makePdfPrinter(dropped)->beginText(QStringLiteral("Korvato test"));
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->print(QStringLiteral("Dlužná částka : ")));
    ASSERT_TRUE(document->lineEnd());
    document.reset();
    EXPECT_FALSE(QFile::exists(dropped));

    const QString unreachable = korvato::test::tempDir() + "/no-such-folder/report.pdf";
    const auto printer = makePdfPrinter(unreachable);
    document = printer->beginText(QStringLiteral("Korvato test"));
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->print(QStringLiteral("Dlužná částka : ")));
    EXPECT_TRUE(printer->errorString().isEmpty());
    EXPECT_FALSE(document->endDocument());
    EXPECT_EQ(printer->errorString(),
              QCoreApplication::translate("QIODevice", "No such file or directory"));
    EXPECT_FALSE(document->print(QStringLiteral("x")));
    QLabel label(QStringLiteral("Objednávka"));
    EXPECT_FALSE(printer->printWidget(label, QStringLiteral("Korvato test")));
    EXPECT_FALSE(QFile::exists(unreachable));

    // A document dropped over an existing file leaves it as it was, and no temporary file.
    const QString existing = korvato::test::tempDir() + "/kept/report.pdf";
    QDir().mkpath(korvato::test::tempDir() + "/kept");
    QFile old(existing);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("yesterday's report");
    old.close();
    document = makePdfPrinter(existing)->beginText(QStringLiteral("Korvato test"));
    ASSERT_TRUE(document->print(QStringLiteral("Dlužná částka : ")));
    document.reset();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("yesterday's report"));
    EXPECT_EQ(QDir(korvato::test::tempDir() + "/kept").entryList(QDir::Files | QDir::Hidden),
              QStringList{"report.pdf"});
}

// Without the printing library, or with a file in its place that is not this build's, nothing
// crashes and nothing is printed: the printers answer as without a printer, the preview shows
// nothing, and the PDF printer says why, naming the file. The library found again, printing
// works again.
TEST(PrintingLibrary, WithoutItNothingPrintsAndThePdfPrinterSaysWhy) {
    const QString temp = korvato::test::tempDir();
    const QString missing = temp + u"/chybi/libkorvato_printing.so"_s;
    const QString notLibrary = temp + u"/text/libkorvato_printing.so"_s;
    QDir().mkpath(temp + u"/text"_s);
    QFile text(notLibrary);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Toto není knihovna, jen text.\n");
    text.close();
    const QString otherBuild = QStringLiteral(KORVATO_OTHER_BUILD_LIBRARY);
    const QString noEntry = QStringLiteral(KORVATO_NO_ENTRY_LIBRARY);
    const QString programDir = QCoreApplication::applicationDirPath();

    // The current folder holds the build's library, and must not be where it is found.
    const QString before = QDir::currentPath();
    const auto restore = qScopeGuard([&before] {
        QDir::setCurrent(before);
        setPrintingLibraryForTesting(korvato::test::printingLibrary());
    });
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(korvato::test::printingLibrary()).path()));

    // clang-format off
    //   name                    the library's place  the reason, or how it starts and ends ("…": the system's words follow)
    const struct {
        const char *name;
        QString library;
        QString reason;
        QString reasonEnd;
    } rows[] = {
        {"missing file",         missing,             u"Tisková část programu Korvato chybí: soubor libkorvato_printing.so není ve složce "_s + temp + u"/chybi."_s, {}},
        {"not a library",        notLibrary,          u"Tiskovou část programu Korvato nelze načíst ze souboru "_s + notLibrary + u": "_s, u"…"_s},
        {"no printing entry",    noEntry,             u"Soubor "_s + noEntry + u" není tisková část programu Korvato."_s, {}},
        {"another build",        otherBuild,          u"Soubor "_s + otherBuild + u" je tisková část jiného sestavení programu Korvato."_s, {}},
        // The tests lie in a folder of their own, where the program's search finds nothing.
        {"not beside the tests", QString(),           u"Tisková část programu Korvato chybí: soubor libkorvato_printing.so není ve složce "_s + programDir + u" ani /"_s, u"/korvato."_s},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        setPrintingLibraryForTesting(row.library);
        const auto checkReason = [&row](const QString &reason) {
            if (row.reasonEnd.isEmpty()) {
                EXPECT_EQ(reason.toStdString(), row.reason.toStdString());
            } else if (row.reasonEnd == u"…"_s) {
                // The system's reason, in its words and its language, naming the file once.
                EXPECT_TRUE(reason.startsWith(row.reason)) << reason.toStdString();
                EXPECT_GT(reason.size(), row.reason.size()) << reason.toStdString();
                EXPECT_EQ(reason.count(row.library), 1) << reason.toStdString();
            } else {
                EXPECT_TRUE(reason.startsWith(row.reason) && reason.endsWith(row.reasonEnd))
                    << reason.toStdString();
            }
        };
        QString error;
        EXPECT_EQ(loadPrintingModule(error), nullptr);
        checkReason(error);

        const QString pdf = temp + u"/bez-knihovny.pdf"_s;
        const auto printer = makePdfPrinter(pdf);
        EXPECT_EQ(printer->beginText(QStringLiteral("Korvato test")), nullptr);
        checkReason(printer->errorString());
        QLabel label(QStringLiteral("Objednávka"));
        EXPECT_FALSE(printer->printWidget(label, QStringLiteral("Korvato test")));
        checkReason(printer->errorString());
        EXPECT_FALSE(QFile::exists(pdf));

        EXPECT_EQ(defaultPrinter().beginText(QStringLiteral("Korvato test")), nullptr);
        EXPECT_FALSE(defaultPrinter().printWidget(label, QStringLiteral("Korvato test")));

        int rendered = 0;
        QString previewError;
        EXPECT_FALSE(showPrintPreview(
            nullptr, QStringLiteral("Korvato test"),
            [&rendered](Printer &) { return ++rendered > 0; },
            [&rendered](QWidget &) { return ++rendered > 0; }, &previewError));
        EXPECT_EQ(rendered, 0);
        checkReason(previewError);
    }

    setPrintingLibraryForTesting(korvato::test::printingLibrary());
    const QString pdf = temp + u"/zase.pdf"_s;
    const auto printer = makePdfPrinter(pdf);
    auto document = printer->beginText(QStringLiteral("Korvato test"));
    ASSERT_TRUE(document) << printer->errorString().toStdString();
    ASSERT_TRUE(document->print(QStringLiteral("Dlužná částka : ")));
    ASSERT_TRUE(document->endDocument());
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(printer->errorString().isEmpty());
}

TEST(Desktop, StartsTheFirstProgramFoundOnPath) {
    const QString bin = korvato::test::tempDir() + "/bin";
    QDir().mkpath(bin);
    QFile tool(bin + "/second-tool");
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n");
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8());
    QStringList started;
    setProgramStarterForTesting([&](const QString &path) {
        started << path;
        return true;
    });
    EXPECT_EQ(startFirstProgram({"no-such-tool", "second-tool"}), bin + "/second-tool");
    EXPECT_EQ(started, QStringList{bin + "/second-tool"});
    EXPECT_TRUE(startFirstProgram({"no-such-tool", "nor-this-one"}).isEmpty());
    EXPECT_EQ(started.size(), 1);
    setProgramStarterForTesting({});
    qputenv("PATH", oldPath);
}

// The desktop's own answers, no test stand-in in between: a file on PATH that is no program
// does not start, and a link that is no address opens nothing.
TEST(Desktop, ReportsWhatDidNotStartOrOpen) {
    const QString bin = korvato::test::tempDir() + "/bin-broken";
    QDir().mkpath(bin);
    QFile tool(bin + "/broken-tool");
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("neither a program nor a script\n");
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8());
    EXPECT_TRUE(startFirstProgram({"broken-tool"}).isEmpty());
    qputenv("PATH", oldPath);

    EXPECT_FALSE(openLink(QUrl()));
}

TEST(Desktop, SellerLinks) {
    EXPECT_EQ(sellerPage(QStringLiteral("/")).toString(),
              QStringLiteral("https://www.korvato.example/"));
    EXPECT_EQ(sellerMailLink().toString(), QStringLiteral("mailto:prodej@korvato.example"));
}

}  // namespace
