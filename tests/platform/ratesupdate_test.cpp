// The update of the rate table from the ČNB's histories, against servers on 127.0.0.1 that
// the tests start themselves (tests/platform/cnbserver.py with the files of
// tests/platform/cnb/): no test reaches outside the machine.
#include "tests/platform/ratesupdate_test.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "platform/clock.h"
#include "platform/helpviewer.h"
#include "platform/ratesdownloadmodule.h"
#include "platform/ratesupdate.h"
#include "platform/statutoryrates.h"
#include "tests/support/guitest.h"

namespace korvato::test {

using namespace Qt::StringLiterals;

namespace {

QProcess *startServer(const QStringList &arguments) {
    auto *server = new QProcess;
    server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server->start(u"python3"_s, QStringList{QStringLiteral(KORVATO_CNB_SERVER),
                                            QStringLiteral(KORVATO_CNB_FIXTURES)} +
                                    arguments);
    return server;
}

// The port a server started above listens on, the first line it prints; 0 when it fails.
int portOf(QProcess *server) {
    if (!server->waitForStarted(10000)) return 0;
    while (!server->canReadLine() && server->waitForReadyRead(10000)) {
    }
    return server->readLine().trimmed().toInt();
}

// A port nobody listens on: taken from the system, then given back.
int closedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

}  // namespace

RatesServers *RatesServers::s_instance = nullptr;

RatesServers &RatesServers::get() {
    if (!s_instance) s_instance = new RatesServers;
    return *s_instance;
}

RatesServers::RatesServers() {
    // Requests to 127.0.0.1 go straight there, whatever proxy the machine has.
    for (const char *name :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        qunsetenv(name);
    }
    // A certificate of its own for the HTTPS server, which nothing trusts.
    const QString cert = tempDir() + u"/cnb-cert.pem"_s;
    const QString key = tempDir() + u"/cnb-key.pem"_s;
    QProcess::execute(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                                     u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-subj"_s,
                                     u"/CN=127.0.0.1"_s, u"-days"_s, u"2"_s, u"-keyout"_s, key,
                                     u"-out"_s, cert, u"-batch"_s});
    // Started together, then asked for their ports: each takes a while to come up.
    m_http = startServer({});
    m_https = startServer({u"--tls"_s, cert, key});
    m_silent = startServer({u"--silent"_s});
    m_httpPort = portOf(m_http);
    m_httpsPort = portOf(m_https);
    m_silentPort = portOf(m_silent);
    m_closedPort = closedPort();
}

QString RatesServers::http(const QString &folder) const {
    return u"http://127.0.0.1:%1/%2/"_s.arg(m_httpPort).arg(folder);
}
QString RatesServers::https(const QString &folder) const {
    return u"https://127.0.0.1:%1/%2/"_s.arg(m_httpsPort).arg(folder);
}
QString RatesServers::silent() const { return u"http://127.0.0.1:%1/ok/"_s.arg(m_silentPort); }
QString RatesServers::refused() const { return u"http://127.0.0.1:%1/ok/"_s.arg(m_closedPort); }

bool RatesServers::running() const { return m_httpPort > 0 && m_httpsPort > 0 && m_silentPort > 0; }

void RatesServers::stop() {
    if (!s_instance) return;
    for (QProcess *server : {s_instance->m_http, s_instance->m_https, s_instance->m_silent}) {
        server->kill();
        server->waitForFinished(5000);
        delete server;
    }
    delete s_instance;
    s_instance = nullptr;
}

namespace {

// The servers end with the test program, before its application does.
class StopServers : public ::testing::Environment {
public:
    void TearDown() override { RatesServers::stop(); }
};
[[maybe_unused]] ::testing::Environment *const kStopServers =
    ::testing::AddGlobalTestEnvironment(new StopServers);

}  // namespace

void RatesTest::SetUp() {
    ASSERT_TRUE(RatesServers::get().running());
    m_dir = tempDir() + u"/rates-"_s +
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir(m_dir).removeRecursively();
    QDir().mkpath(m_dir + u"/program"_s);
    QFile::copy(QStringLiteral(KORVATO_SOURCE_DIR "/resources/help/zakonna-sazba.txt"),
                m_dir + u"/program/zakonna-sazba.txt"_s);
    platform::setHelpFileForTesting(m_dir + u"/program/korvato.html"_s);
    platform::setRatesDownloadLibraryForTesting(QStringLiteral(KORVATO_RATESDOWNLOAD_LIBRARY));
    m_user = platform::userStatutoryRatesFilePath();
    ASSERT_TRUE(m_user.contains(u"/.qttest/"_s)) << m_user.toStdString();
    QFile::remove(m_user);
    platform::resetStatutoryRatesForTesting();
    // The day of the update: after the made-up changes of the test files.
    platform::Clock::setFixedForTesting(QDateTime(QDate(2026, 7, 1), QTime(10, 0)));
}

void RatesTest::TearDown() {
    platform::Clock::setFixedForTesting(QDateTime());
    QFile::remove(m_user);
    platform::resetStatutoryRatesForTesting();
    platform::setHelpFileForTesting(QString());
    QDir(m_dir).removeRecursively();
    qunsetenv(platform::kCnbBaseUrlVariable);
}

void RatesTest::writeUserFile(const QByteArray &content) {
    QDir().mkpath(QFileInfo(m_user).path());
    QFile file(m_user);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray RatesTest::userFile() const {
    QFile file(m_user);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// The user's own line: the rule for delays from 2026 on, which the shipped table leaves open.
const QByteArray RatesTest::kUserRegime =
    "rezim 2026-01-01 dosud zacatek-pololeti 8 nařízení vlády č. 351/2013 Sb., § 2 # test\n";

namespace {

platform::RatesUpdateOutcome download(const QString &base, int timeoutMs,
                                      QList<int> *progressFiles = nullptr) {
    qputenv(platform::kCnbBaseUrlVariable, base.toUtf8());
    platform::RatesUpdateOutcome outcome;
    bool done = false;
    platform::RatesDownloadUpdate update(timeoutMs);
    update.start(
        [progressFiles](int file, qint64 received, qint64) {
            if (progressFiles && received > 0 && !progressFiles->contains(file)) {
                progressFiles->append(file);
            }
        },
        [&](const platform::RatesUpdateOutcome &result) {
            outcome = result;
            done = true;
        });
    EXPECT_TRUE(waitUntil([&] { return done; }, 20000));
    return outcome;
}

// What the user's file holds after a successful first update on 1 Jul 2026: their own line,
// then the two made-up changes of the test files and the day of the download.
const QByteArray kUpdatedUserFile =
    RatesTest::kUserRegime +
    "\n# Sazby ČNB doplněné 1. 7. 2026 (127.0.0.1), úplné do 1. 7. 2026\n"
    "uplne-do 2026-07-01\n"
    "repo 2026-03-19 3.25\n"
    "repo 2026-06-25 3.00\n";

using RatesDownloadTest = RatesTest;

TEST_F(RatesDownloadTest, NewRowsAreStoredAndUsedAtOnceAndASecondRunWritesNothing) {
    writeUserFile(kUserRegime);
    // Due 30 Jun 2026: the delay begins 1 Jul 2026, whose repo rate the table does not know yet.
    EXPECT_FALSE(platform::statutoryRateFor(QDate(2026, 6, 30)).known);

    QList<int> progressFiles;
    const auto first = download(RatesServers::get().http(u"ok"_s), 5000, &progressFiles);
    EXPECT_TRUE(first.ok);
    EXPECT_FALSE(first.nothingNew);
    EXPECT_EQ(first.lines.mid(0, 4),
              (QStringList{u"Nové změny repo sazby ČNB:"_s, u"od 19. 3. 2026: 3,25 %"_s,
                           u"od 25. 6. 2026: 3,00 %"_s,
                           u"Tabulka sazeb je nyní úplná do 1. 7. 2026."_s}));
    EXPECT_EQ(userFile(), kUpdatedUserFile);
    EXPECT_EQ(progressFiles, (QList<int>{0, 1}));
    // Qt Network came with the download library, loaded for it.
    EXPECT_EQ(mappedFiles(u"libkorvato_ratesdownload"_s).size(), 1);
    EXPECT_EQ(mappedFiles(u"libQt6Network"_s).size(), 1);
    // Repo 3.00 % from 25 Jun 2026 on the reference day 1 Jul 2026, plus 8 points.
    const platform::StatutoryRateAnswer answer = platform::statutoryRateFor(QDate(2026, 6, 30));
    EXPECT_TRUE(answer.known);
    EXPECT_EQ(answer.rateText, u"11"_s);

    // The same files again: nothing new, and the file is not written.
    const QDateTime old(QDate(2026, 1, 1), QTime(0, 0));
    {
        QFile file(m_user);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const auto second = download(RatesServers::get().http(u"ok"_s), 5000);
    EXPECT_TRUE(second.ok);
    EXPECT_TRUE(second.nothingNew);
    EXPECT_EQ(second.lines, QStringList{u"Nic nového: tabulka sazeb už obsahuje všechny změny "
                                        "repo sazby ČNB a je úplná do 1. 7. 2026."_s});
    EXPECT_EQ(userFile(), kUpdatedUserFile);
    EXPECT_EQ(QFileInfo(m_user).lastModified(), old);
}

struct FailureCase {
    const char *name;
    QString (*base)();
    int timeoutMs;
    const char *says;  // a piece of the message
};

TEST_F(RatesDownloadTest, EveryFailureSaysWhyAndLeavesTheFileAsItWas) {
    const FailureCase cases[] = {
        {"http_404", [] { return RatesServers::get().http(u"missing"_s); }, 5000,
         "odpověděl stavem HTTP 404"},
        {"connection_refused", [] { return RatesServers::get().refused(); }, 5000,
         "odmítl spojení"},
        {"timeout", [] { return RatesServers::get().silent(); }, 300, "neodpověděl do 300 ms"},
        {"untrusted_certificate", [] { return RatesServers::get().https(u"ok"_s); }, 5000,
         "chyba TLS"},
        {"bad_header", [] { return RatesServers::get().http(u"badheader"_s); }, 5000,
         "vyvoj_repo_historie.txt, řádek 1: nejde o platnou historii sazeb ČNB: první řádek "
         "„<!DOCTYPE html>“ není záhlaví"},
        {"contradiction", [] { return RatesServers::get().http(u"contradiction"_s); }, 5000,
         "vyvoj_repo_historie.txt, řádek 56, odporuje tabulce sazeb: repo sazba od 9. 5. 2025 je "
         "podle ČNB 3,75 %, tabulka sazeb uvádí 3,50 %"},
        {"cut_short", [] { return RatesServers::get().http(u"cutshort"_s); }, 5000,
         "vyvoj_repo_historie.txt je neúplný: historie ČNB (repo sazba) končí změnou od 22. 12. "
         "2023"},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        writeUserFile(kUserRegime);
        const auto outcome = download(c.base(), c.timeoutMs);
        EXPECT_FALSE(outcome.ok);
        const QString text = outcome.lines.join(u'\n');
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
        EXPECT_EQ(outcome.lines.first(), u"Sazby ČNB se nepodařilo doplnit."_s);
        EXPECT_EQ(outcome.lines.last(), u"Tabulka sazeb zůstala beze změny."_s);
        EXPECT_EQ(userFile(), kUserRegime);
    }
}

TEST_F(RatesDownloadTest, CancelledLeavesTheFileAsItWas) {
    writeUserFile(kUserRegime);
    qputenv(platform::kCnbBaseUrlVariable, RatesServers::get().silent().toUtf8());
    platform::RatesUpdateOutcome outcome;
    bool done = false;
    platform::RatesDownloadUpdate update(20000);
    update.start({}, [&](const platform::RatesUpdateOutcome &result) {
        outcome = result;
        done = true;
    });
    waitUntil([] { return false; }, 200);
    update.cancel();
    ASSERT_TRUE(waitUntil([&] { return done; }, 5000));
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.lines.contains(u"Stahování bylo zrušeno."_s))
        << outcome.lines.join(u'\n').toStdString();
    EXPECT_EQ(userFile(), kUserRegime);
}

// Without its download library the program says so, and writes nothing.
TEST_F(RatesDownloadTest, AMissingOrForeignLibraryIsReported) {
    const struct {
        const char *name;
        QString library;
        const char *says;
    } cases[] = {
        {"missing", m_dir + u"/none/libkorvato_ratesdownload.so"_s,
         "soubor libkorvato_ratesdownload.so nebyl nalezen"},
        {"no_entry", QStringLiteral(KORVATO_NO_ENTRY_LIBRARY),
         "není síťová část tohoto sestavení programu Korvato"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeUserFile(kUserRegime);
        platform::setRatesDownloadLibraryForTesting(c.library);
        const auto outcome = download(RatesServers::get().http(u"ok"_s), 5000);
        EXPECT_FALSE(outcome.ok);
        const QString text = outcome.lines.join(u'\n');
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
        EXPECT_EQ(userFile(), kUserRegime);
    }
}

struct MessageCase {
    const char *name;
    platform::DownloadFailure failure;
    const char *says;
};

// Failures no local server can cause without the outside network.
TEST(RatesDownloadMessages, SayWhatHappenedAndWhatToDo) {
    const MessageCase cases[] = {
        {"dns", platform::DownloadFailure::HostNotFound,
         "Adresu serveru www.cnb.cz se nepodařilo přeložit (chyba DNS).\n"
         "Zkontrolujte připojení k internetu a nastavení DNS"},
        {"no_network", platform::DownloadFailure::NoNetwork,
         "Server www.cnb.cz není dostupný: počítač není připojen k síti, nebo selhal proxy server "
         "(Qt)"},
        {"too_big", platform::DownloadFailure::TooBig, "je větší, než historie sazeb ČNB bývá"},
    };
    for (const MessageCase &c : cases) {
        SCOPED_TRACE(c.name);
        platform::DownloadResult result;
        result.failure = c.failure;
        result.detail = u"Qt"_s;
        const QString text = platform::downloadFailureLines(
                                 QUrl(u"https://www.cnb.cz/cs/faq/x.txt"_s), result, 30000)
                                 .join(u'\n');
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
    }
}

TEST(RatesDownloadAddresses, TheCnbsUnlessTheTestsSayOtherwise) {
    qunsetenv(platform::kCnbBaseUrlVariable);
    EXPECT_EQ(platform::cnbHistoryUrls(),
              (QList<QUrl>{QUrl(u"https://www.cnb.cz/cs/faq/vyvoj_repo_historie.txt"_s),
                           QUrl(u"https://www.cnb.cz/cs/faq/vyvoj_diskontni_historie.txt"_s)}));
    qputenv(platform::kCnbBaseUrlVariable, "http://127.0.0.1:9/x");
    EXPECT_EQ(platform::cnbHistoryUrls().first(),
              QUrl(u"http://127.0.0.1:9/x/vyvoj_repo_historie.txt"_s));
    qunsetenv(platform::kCnbBaseUrlVariable);
}

using RatesFromFilesTest = RatesTest;

TEST_F(RatesFromFilesTest, TheDayGivenIsTheDayTheTableIsCompleteUpTo) {
    QList<platform::RatesFile> files;
    QStringList errors;
    for (const char *name : {"vyvoj_repo_historie.txt", "vyvoj_diskontni_historie.txt"}) {
        platform::RatesFile file;
        ASSERT_TRUE(platform::readRatesFile(
            QStringLiteral(KORVATO_CNB_FIXTURES "/ok/") + QLatin1String(name), file, errors));
        files.append(file);
    }
    // A day in the future is refused, and nothing is written.
    const auto future = platform::updateRatesFromFiles(files, QDate(2026, 7, 2), u"x"_s);
    EXPECT_FALSE(future.ok);
    EXPECT_TRUE(future.lines.join(u'\n').contains(u"leží v budoucnosti"_s));
    EXPECT_FALSE(QFileInfo::exists(m_user));
    // A day before the last change of the file is refused.
    const auto early = platform::updateRatesFromFiles(files, QDate(2026, 6, 24), u"x"_s);
    EXPECT_FALSE(early.ok);
    EXPECT_TRUE(early.lines.join(u'\n').contains(u"po dni 24. 6. 2026"_s))
        << early.lines.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_user));

    const auto outcome =
        platform::updateRatesFromFiles(files, QDate(2026, 6, 30), u"ze souboru x"_s);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(userFile(), QByteArray("# Sazby ČNB doplněné 1. 7. 2026 (ze souboru x), úplné do "
                                     "30. 6. 2026\n"
                                     "uplne-do 2026-06-30\n"
                                     "repo 2026-03-19 3.25\n"
                                     "repo 2026-06-25 3.00\n"));

    platform::RatesFile missing;
    EXPECT_FALSE(platform::readRatesFile(m_dir + u"/none.txt"_s, missing, errors));
    EXPECT_TRUE(errors.join(u'\n').contains(u"soubor neexistuje"_s));
}

TEST_F(RatesFromFilesTest, AMalformedUsersFileIsNotWrittenOver) {
    writeUserFile("repo nonsense\n");
    platform::RatesFile file;
    QStringList errors;
    ASSERT_TRUE(platform::readRatesFile(
        QStringLiteral(KORVATO_CNB_FIXTURES "/ok/vyvoj_repo_historie.txt"), file, errors));
    const auto outcome = platform::updateRatesFromFiles({file}, QDate(2026, 6, 30), u"x"_s);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.lines.join(u'\n').contains(u"obsahuje chybu"_s));
    EXPECT_EQ(userFile(), QByteArray("repo nonsense\n"));
}

// ---- the command line: the program itself, without a display ----

struct CommandCase {
    const char *name;
    const char *folder;  // the server's folder; "silent": the server that never answers
    QStringList arguments;
    int exitCode;
    const char *says;       // a piece of what it prints, on stdout or stderr
    const char *fileHolds;  // a piece of the user's file afterwards; nullptr: no file
};

QString fixture(const char *path) {
    return QStringLiteral(KORVATO_CNB_FIXTURES "/") + QLatin1String(path);
}

TEST(RatesCommandLine, ExitCodesAndWhatItPrints) {
    ASSERT_TRUE(RatesServers::get().running());
    const QString home = tempDir() + u"/command-home"_s;
    const QString userFile = home + u"/data/Korvato/zakonna-sazba.txt"_s;
    QDir(home).removeRecursively();
    QDir().mkpath(home);
    const QString update = u"--update-rates"_s;
    const QString from = u"--from"_s;
    const QString day = u"--complete-up-to"_s;
    const char *stored = "repo 2026-06-25 3.00";
    // In order: each case meets the file the cases before it left.
    const CommandCase cases[] = {
        {"http_404", "missing", {update}, 1, "stavem HTTP 404", nullptr},
        {"download", "ok", {update}, 0, "od 25. 6. 2026: 3,00 %", stored},
        {"nothing_new", "ok", {update}, 0, "Nic nového", stored},
        {"timeout", "silent", {update, u"--timeout"_s, u"1"_s}, 1, "neodpověděl do 1 s", stored},
        {"from_files",
         "ok",
         {update, from, fixture("ok/vyvoj_repo_historie.txt"), from,
          fixture("ok/vyvoj_diskontni_historie.txt"), day, u"2026-06-30"_s},
         0,
         "Nic nového",
         stored},
        {"from_bad_file",
         "ok",
         {update, from, fixture("badheader/vyvoj_repo_historie.txt")},
         1,
         "není záhlaví",
         stored},
        {"from_without_file", "ok", {update, from}, 2, "Za --from chybí hodnota", stored},
        {"unknown_argument", "ok", {update, u"--now"_s}, 2, "Neznámý argument: --now", stored},
        {"day_without_files",
         "ok",
         {update, day, u"2026-06-30"_s},
         2,
         "patří jen k souborům",
         stored},
        {"no_such_day",
         "ok",
         {update, from, u"x"_s, day, u"2026-02-30"_s},
         2,
         "chybné datum",
         stored},
        {"three_files",
         "ok",
         {update, from, u"a"_s, from, u"b"_s, from, u"c"_s},
         2,
         "nejvýše dva soubory",
         stored},
    };
    for (const CommandCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QString::fromLatin1(c.folder);
        const QString base =
            folder == u"silent"_s ? RatesServers::get().silent() : RatesServers::get().http(folder);
        QProcess program;
        // No display and no proxy: what cron gives it.
        QProcessEnvironment environment;
        environment.insert(u"PATH"_s, qEnvironmentVariable("PATH"));
        environment.insert(u"HOME"_s, home);
        environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
        environment.insert(QString::fromLatin1(platform::kCnbBaseUrlVariable), base);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(KORVATO_PROGRAM), c.arguments);
        ASSERT_TRUE(program.waitForFinished(30000));
        const QString output =
            QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.exitCode) << output.toStdString();
        EXPECT_TRUE(output.contains(QString::fromUtf8(c.says))) << output.toStdString();
        QFile file(userFile);
        if (c.fileHolds) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll().contains(c.fileHolds));
        } else {
            EXPECT_FALSE(file.exists());
        }
    }
    QDir(home).removeRecursively();
}

}  // namespace

}  // namespace korvato::test
