// The report beside the paper: "Uložit jako PDF..." (Ctrl+S) and "Náhled tisku...", as the user
// starts them from the main window.
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

#include <dlfcn.h>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/filedialog.h"
#include "platform/printinglibrary.h"
#include "tests/mainwindow/windowtest.h"

namespace {

// QSaveFile puts a finished file in place with rename(); this one fails on request, with the
// error a disk that goes away gives. No file permission makes a rename fail for root, and the
// tests run as root in CI.
std::atomic<bool> g_failRename = false;

}  // namespace

extern "C" int rename(const char *from, const char *to) {
    if (g_failRename) {
        errno = EIO;
        return -1;
    }
    using Rename = int (*)(const char *, const char *);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}

namespace {

using korvato::test::MainWindowTest;
using korvato::test::waitUntil;
using namespace Qt::StringLiterals;

#define STARS "**********************************************************"

// While it lives, this thread reaches files as an ordinary user does: root writes into any
// folder, whatever its permissions say.
class AsOrdinaryUser {
public:
    AsOrdinaryUser() {
        if (geteuid() == 0) m_switched = setfsuid(65534) == 0 && setfsuid(65534) == 65534;
    }
    ~AsOrdinaryUser() {
        if (m_switched) setfsuid(0);
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

private:
    bool m_switched = false;
};

// While it lives, no file of this process grows beyond `bytes`: a write past it fails, as on
// a full disk, instead of sending the signal that would end the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_before{};
    void (*m_handler)(int) = SIG_DFL;
};
rlim_t g_fileSizeLimit = 0;  // set by a row of the table below

// The lines of a text, each with its words joined by single blanks; no empty lines.
QStringList normalised(const QStringList &lines) {
    QStringList result;
    for (QString line : lines) {
        line = line.replace(QChar(0x00a0), u' ').simplified();
        if (!line.isEmpty()) result.append(line);
    }
    return result;
}

// The lines of a PDF's first page as pdftotext reads them: its words grouped by their top edge.
QStringList pdfLines(const QString &pdf) {
    QProcess process;
    process.start(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    if (!process.waitForFinished(30000)) return {u"pdftotext did not finish"_s};
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression word(
        uR"re(<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re"_s);
    QStringList lines;
    double top = -100;
    for (const auto &match : word.globalMatch(html)) {
        const double yMin = match.captured(1).toDouble();
        const QString text = match.captured(2).replace(u"&amp;"_s, u"&"_s);
        if (!lines.isEmpty() && std::abs(yMin - top) < 1.0) {
            lines.last() += u' ' + text;
        } else {
            lines.append(text);
            top = yMin;
        }
    }
    return normalised(lines);
}

// A text of Qt's own, in the language Qt speaks now.
QString qtText(const char *context, const char *source) {
    return QCoreApplication::translate(context, source);
}

QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

class ReportFileTest : public MainWindowTest {
public:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_FALSE(QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            << "pdftotext (poppler-utils, scripts/deps.sh) is missing";
        static int folders = 0;  // a fresh folder for every test
        m_dir = korvato::test::tempDir() + u"/report-"_s + QString::number(++folders);
        ASSERT_TRUE(QDir().mkpath(m_dir));
        platform::setSaveFileAnswerForTesting([this](const platform::SaveFileQuestion &question) {
            questions.append(question);
            return answer;
        });
    }
    void TearDown() override {
        g_failRename = false;
        platform::setSaveFileAnswerForTesting({});
        MainWindowTest::TearDown();
    }

    // 10000 Kč at 0.05 % a day from 15.01.2026 to 01.03.2026, the due date not counted: 45 days,
    // 225 Kč.
    MainWindow &openFilledIn() {
        MainWindow &w = open(u"0"_s);
        typeDate(u"DTPicker1"_s, u"15.01.2026"_s);
        typeDate(u"DTPicker2"_s, u"01.03.2026"_s);
        typeUnit(u"% denně"_s);
        type(u"Text3"_s, u"10000"_s);
        type(u"Text4"_s, u"0.05"_s);
        EXPECT_EQ(text(u"Label9"_s), u"225,00"_s);
        return w;
    }

    // Ctrl+S, the dialog answered with `path`.
    void saveAs(const QString &path) {
        answer = path;
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    }

    // The lines that went to the printer through its text-printing interface.
    QStringList printedLines() const {
        QStringList lines{QString()};
        for (const QString &step : printer.steps) {
            if (step.startsWith(u"print "_s)) lines.last() += step.mid(6);
            if (step == u"line end"_s) lines.append(QString());
        }
        return normalised(lines);
    }

    QString dir() const { return m_dir; }

    QString answer;
    QList<platform::SaveFileQuestion> questions;

private:
    QString m_dir;
};

// The PDF is the page the printer gets: the same lines in the same order, an empty amount and
// a long value included.
TEST_F(ReportFileTest, SavesThePageThePrinterGets) {
    const QString longAmount =
        u"125000 Kč dle faktury č. 2026-0117 ze dne 15. ledna 2026, splatné převodem"_s;
    // clang-format off
    //   name            how the window is changed after filling in       the lines that differ
    const struct {
        const char *name;
        std::function<void(ReportFileTest &)> change;
        QStringList values;  // amount, penalty, total lines
    } rows[] = {
        {"filled in",    [](ReportFileTest &) {},
                         {u"Dlužná částka : 10000"_s, u"Úrok z prodlení : 225,00"_s, u"Úrok z prodlení + dlužná částka : 10 225,00"_s}},
        // "Nové zadání" empties the amount and both results: their lines end after the colon.
        {"empty amount", [](ReportFileTest &t) { t.find<QAction>(u"mnuFileNew"_s)->trigger(); },
                         {u"Dlužná částka :"_s, u"Úrok z prodlení :"_s, u"Úrok z prodlení + dlužná částka :"_s}},
        // 125 000 Kč for 45 days at 0.05 %: 2 812,50 Kč. The value stays on its line, unwrapped.
        {"long value",   [&longAmount](ReportFileTest &t) {
                             auto *amount = t.find<QLineEdit>(u"Text3"_s);
                             amount->clear();
                             korvato::test::type(amount, longAmount);
                         },
                         {u"Dlužná částka : "_s + longAmount, u"Úrok z prodlení : 2 812,50"_s, u"Úrok z prodlení + dlužná částka : 127 812,50"_s}},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        openFilledIn();
        row.change(*this);
        const QString pdf = dir() + u"/"_s + QString::fromUtf8(row.name) + u".pdf"_s;
        saveAs(pdf);
        ASSERT_TRUE(QFile::exists(pdf));
        EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());

        printer.steps.clear();
        QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
        const QStringList expected{u"Podklady pro výpočet úroku z prodlení"_s,
                                   STARS,
                                   u"Úrok z prodlení ode dne : 15.01.2026"_s,
                                   u"Úrok z prodlení ke dni : 01.03.2026"_s,
                                   row.values[0],
                                   row.values[1],
                                   row.values[2],
                                   STARS,
                                   u"Podklady připraveny programem Korvato"_s,
                                   u"Vendrel veř. obch. spol. Tel./FAX: +420 555 010 203"_s};
        EXPECT_EQ(printedLines(), expected);
        EXPECT_EQ(pdfLines(pdf), expected);
        closeWindows();
    }
}

TEST_F(ReportFileTest, ProposesTheDatesInTheFolderUsedLast) {
    // A home of the test's own; in test mode Qt takes its "Documents" as the documents folder.
    const QByteArray realHome = qgetenv("HOME");
    const auto restoreHome = qScopeGuard([&realHome] { qputenv("HOME", realHome); });
    qputenv("HOME", dir().toUtf8());
    const QString documents = dir() + u"/Documents"_s;
    const QString elsewhere = dir() + u"/jinde"_s;
    ASSERT_TRUE(QDir().mkpath(elsewhere));

    // clang-format off
    //   name                       folders there before           saved in (empty: cancel)  the folder proposed
    const struct {
        const char *name;
        std::function<void()> before;
        QString savedIn;
        QString proposedIn;
    } rows[] = {
        {"no documents folder",     [] {},                                                  {},        dir()},
        {"documents folder",        [&] { QDir().mkpath(documents); },                      {},        documents},
        // Saving there makes it the folder used last.
        {"saved once elsewhere",    [] {},                                                  elsewhere, documents},
        {"folder used last",        [] {},                                                  {},        elsewhere},
        {"that folder gone",        [&] { QDir(elsewhere).removeRecursively(); },           {},        documents},
    };
    // clang-format on
    open(u"0"_s);
    typeDate(u"DTPicker1"_s, u"15.01.2026"_s);
    typeDate(u"DTPicker2"_s, u"01.03.2026"_s);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.before();
        questions.clear();
        saveAs(row.savedIn.isEmpty() ? QString() : row.savedIn + u"/penale.pdf"_s);
        ASSERT_EQ(questions.size(), 1);
        const platform::SaveFileQuestion &question = questions.first();
        EXPECT_EQ(question.proposedPath, row.proposedIn + u"/penale-2026-01-15-2026-03-01.pdf"_s);
        EXPECT_EQ(question.caption, u"Uložit jako PDF"_s);
        EXPECT_EQ(question.filter, u"Dokumenty PDF (*.pdf)"_s);
        EXPECT_EQ(question.defaultSuffix, u"pdf"_s);
    }
    EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
}

// The folder is remembered beside the day-count offset, which keeps the text it had.
TEST_F(ReportFileTest, RemembersTheFolderAndLeavesTheOffsetAlone) {
    openFilledIn();
    const QByteArray storedBefore = contents(platform::SettingsStore::filePath());
    ASSERT_TRUE(storedBefore.contains("Pripocitat=0"));

    saveAs(dir() + u"/penale.pdf"_s);
    ASSERT_TRUE(QFile::exists(dir() + u"/penale.pdf"_s));
    EXPECT_EQ(platform::SettingsStore::lastPdfFolder(), dir());
    EXPECT_EQ(platform::SettingsStore::pripocitat(), u"0"_s);
    EXPECT_TRUE(contents(platform::SettingsStore::filePath()).contains("Pripocitat=0"));
    // The day count, read once at the start, goes on as before.
    typeDate(u"DTPicker2"_s, u"02.03.2026"_s);
    EXPECT_EQ(text(u"Label1"_s), u"46"_s);
}

// A file that cannot be written: a beep and a message that names the file and the reason; no
// file, an existing one as it was, no folder remembered, the window as it was.
TEST_F(ReportFileTest, AFailedSaveSaysWhereAndWhyAndChangesNothing) {
    // clang-format off
    //   name                           the path chosen          the reason, in Qt's words or ours
    const struct {
        const char *name;
        QString file;  // in the test's folder
        QString reason;
        std::function<void(const QString &folder)> prepare;
        bool ordinaryUser;
    } rows[] = {
        {"unwritable folder",           u"zamceno/penale.pdf"_s, qtText("QIODevice", "Permission denied"), [](const QString &folder) {
             QDir().mkpath(folder + u"/zamceno"_s);
             QFile::setPermissions(folder + u"/zamceno"_s, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
         }, true},
        {"rename fails over a file",    u"stary/penale.pdf"_s,   QString::fromLocal8Bit(std::strerror(EIO)), [](const QString &folder) {
             QDir().mkpath(folder + u"/stary"_s);
             QFile old(folder + u"/stary/penale.pdf"_s);
             old.open(QIODevice::WriteOnly);
             old.write("the report saved yesterday");
             g_failRename = true;
         }, false},
        // A file may grow no further than 1 KiB here: what a full disk does to a write.
        {"disk full over a file",       u"plno/penale.pdf"_s,    QString::fromLocal8Bit(std::strerror(EFBIG)), [](const QString &folder) {
             QDir().mkpath(folder + u"/plno"_s);
             QFile old(folder + u"/plno/penale.pdf"_s);
             old.open(QIODevice::WriteOnly);
             old.write("the report saved yesterday");
             g_fileSizeLimit = 1024;
         }, false},
        {"path is a folder",            u"slozka.pdf"_s,         qtText("QSaveFile", "Filename refers to a directory"), [](const QString &folder) {
             QDir().mkpath(folder + u"/slozka.pdf"_s);
         }, false},
        {"folder does not exist",       u"neni/penale.pdf"_s,    qtText("QIODevice", "No such file or directory"), [](const QString &) {}, false},
        // The part of Korvato that writes PDFs is not where the program looks for it.
        {"printing part missing",       u"penale.pdf"_s,         u"Tisková část programu Korvato chybí: soubor libkorvato_printing.so není ve složce "_s + dir() + u"/chybi."_s, [](const QString &folder) {
             platform::setPrintingLibraryForTesting(folder + u"/chybi/libkorvato_printing.so"_s);
         }, false},
    };
    // clang-format on
    // An ordinary user must reach the folders in between.
    QFile::setPermissions(korvato::test::tempDir(), QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ExeOwner | QFile::ReadOther |
                                                        QFile::ExeOther);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        openFilledIn();
        platform::MessageBox::clearRecord();
        const QString path = dir() + u'/' + row.file;
        const QString folder = QFileInfo(path).absolutePath();
        row.prepare(dir());
        const QStringList before = entries(folder);
        const QByteArray oldFile = contents(path);
        {
            std::optional<AsOrdinaryUser> user;
            if (row.ordinaryUser) user.emplace();
            std::optional<FileSizeLimit> limit;
            if (g_fileSizeLimit) limit.emplace(g_fileSizeLimit);
            saveAs(path);
        }
        g_failRename = false;
        g_fileSizeLimit = 0;
        platform::setPrintingLibraryForTesting(korvato::test::printingLibrary());

        EXPECT_EQ(platform::MessageBox::beepCount(), 1);
        ASSERT_EQ(platform::MessageBox::shownMessages().size(), 1);
        const platform::ShownMessage &message = platform::MessageBox::shownMessages().first();
        EXPECT_EQ(message.title, u"Korvato"_s);
        EXPECT_EQ(message.icon, platform::MessageIcon::Warning);
        const QStringList lines = message.text.split(u"\r\n"_s);
        ASSERT_EQ(lines.size(), 3) << message.text.toStdString();
        EXPECT_EQ(lines[0], u"Podklady se nepodařilo uložit jako PDF."_s);
        EXPECT_EQ(lines[1], u"Soubor: "_s + path);
        EXPECT_EQ(lines[2], u"Důvod: "_s + row.reason);

        // Nothing is left behind and nothing is damaged.
        EXPECT_EQ(entries(folder), before);
        EXPECT_EQ(contents(path), oldFile);
        EXPECT_TRUE(platform::SettingsStore::lastPdfFolder().isEmpty());
        EXPECT_EQ(text(u"Label10"_s), u"10\u00a0225,00"_s);
        closeWindows();
    }
}

TEST_F(ReportFileTest, CancelledDialogSavesNothing) {
    openFilledIn();
    saveAs(QString());
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(entries(dir()).isEmpty());
    EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
    EXPECT_EQ(platform::MessageBox::beepCount(), 0);
    EXPECT_TRUE(platform::SettingsStore::lastPdfFolder().isEmpty());
}

// The preview shows the one A4 page; its print button prints through tisk on the default
// printer, and says so plainly when there is none.
TEST_F(ReportFileTest, PreviewShowsThePageAndPrintsItThroughTisk) {
    // clang-format off
    //   name           printer there
    const struct {
        const char *name;
        bool hasPrinter;
    } rows[] = {{"printer", true}, {"no printer", false}};
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        MainWindow &w = openFilledIn();
        printer.steps.clear();
        printer.documents = 0;
        printer.hasPrinter = row.hasPrinter;

        struct {
            int pages = -1;
            QPageSize::PageSizeId size = QPageSize::Custom;
            QPageLayout::Orientation orientation = QPageLayout::Landscape;
            QString title;
            int documentsBeforePrint = -1;
            bool openAfterPrint = false;
        } seen;
        korvato::test::setModalWindowsAllowed(true);
        QTimer::singleShot(0, [this, &seen] {
            waitUntil([] {
                return qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            });
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            if (!dialog) return;
            auto *preview = dialog->findChild<QPrintPreviewWidget *>();
            seen.pages = preview ? preview->pageCount() : -1;
            seen.size = dialog->printer()->pageLayout().pageSize().id();
            seen.orientation = dialog->printer()->pageLayout().orientation();
            seen.title = dialog->windowTitle();
            seen.documentsBeforePrint = printer.documents;
            if (auto *print = dialog->findChild<QAction *>(u"printAction"_s)) print->trigger();
            seen.openAfterPrint = dialog->isVisible();
            if (dialog->isVisible()) dialog->reject();
        });
        w.findChild<QAction *>(u"mnuFilePreview"_s)->trigger();
        korvato::test::setModalWindowsAllowed(false);

        EXPECT_EQ(seen.pages, 1);
        EXPECT_EQ(seen.size, QPageSize::A4);
        EXPECT_EQ(seen.orientation, QPageLayout::Portrait);
        // Qt names the window: "Náhled tisku" in Czech, then the document's name.
        EXPECT_TRUE(seen.title.endsWith(u": Podklady pro výpočet úroku z prodlení"_s))
            << seen.title.toStdString();
        // Showing the page printed nothing.
        EXPECT_EQ(seen.documentsBeforePrint, 0);
        if (row.hasPrinter) {
            EXPECT_EQ(printer.documents, 1);
            EXPECT_EQ(printedLines().value(4), u"Dlužná částka : 10000"_s);
            EXPECT_FALSE(seen.openAfterPrint) << "the preview closes once the page is printed";
            EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
        } else {
            EXPECT_TRUE(printer.steps.isEmpty());
            EXPECT_TRUE(seen.openAfterPrint);
            ASSERT_EQ(platform::MessageBox::shownMessages().size(), 1);
            const platform::ShownMessage &message = platform::MessageBox::shownMessages().first();
            EXPECT_EQ(message.title, u"Korvato"_s);
            EXPECT_TRUE(message.text.startsWith(u"Tiskárna není k dispozici."_s))
                << message.text.toStdString();
        }
        printer.hasPrinter = true;
        platform::MessageBox::clearRecord();
        closeWindows();
    }
}

// Without the printing library the preview cannot open: a beep and a message that says why,
// and nothing printed.
TEST_F(ReportFileTest, PreviewWithoutThePrintingPartSaysWhy) {
    MainWindow &w = openFilledIn();
    printer.documents = 0;
    platform::MessageBox::clearRecord();
    platform::setPrintingLibraryForTesting(dir() + u"/chybi/libkorvato_printing.so"_s);
    w.findChild<QAction *>(u"mnuFilePreview"_s)->trigger();
    platform::setPrintingLibraryForTesting(korvato::test::printingLibrary());

    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(printer.documents, 0);
    EXPECT_EQ(platform::MessageBox::beepCount(), 1);
    ASSERT_EQ(platform::MessageBox::shownMessages().size(), 1);
    const platform::ShownMessage &message = platform::MessageBox::shownMessages().first();
    EXPECT_EQ(message.title, u"Korvato"_s);
    EXPECT_EQ(message.icon, platform::MessageIcon::Warning);
    EXPECT_EQ(message.text.split(u"\r\n"_s),
              (QStringList{u"Náhled tisku nelze zobrazit."_s,
                           u"Důvod: Tisková část programu Korvato chybí: soubor "
                           u"libkorvato_printing.so není ve složce "_s +
                               dir() + u"/chybi."_s}));
}

}  // namespace
