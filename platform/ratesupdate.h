#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

// Bringing the user's table of rates up to date from the ČNB's own histories of its rates:
// downloaded, or read from files the user saved. What is new goes into the user's table file
// (platform/statutoryrates.h), written whole or not at all; the next "Zákonná sazba" uses it.
namespace platform {

class Download;
struct DownloadResult;

// Where the histories are downloaded from. The environment variable replaces the address of the
// folder for tests, which serve their own files; it is read for nothing else.
inline constexpr char kCnbBaseUrlVariable[] = "KORVATO_CNB_BASE_URL";
inline constexpr char kCnbBaseUrl[] = "https://www.cnb.cz/cs/faq/";
inline constexpr char kCnbRepoFileName[] = "vyvoj_repo_historie.txt";
inline constexpr char kCnbDiscountFileName[] = "vyvoj_diskontni_historie.txt";
inline constexpr int kRatesDownloadTimeoutMs = 30000;

// The two addresses, repo first.
QList<QUrl> cnbHistoryUrls();

struct RatesUpdateOutcome {
    bool ok = false;
    bool nothingNew = false;  // ok, and nothing was written
    QStringList lines;        // what to tell the user: what was added, or what went wrong
};

// A history the user saved: its path and its bytes.
struct RatesFile {
    QString path;
    QByteArray bytes;
};

// Reads a saved history, at most one byte more than a history may have, so that the reader can
// say it is too big. False, with the message's lines in `errorLines`, when it cannot be read.
bool readRatesFile(const QString &path, RatesFile &file, QStringList &errorLines);

// The day a saved file was last written, which is the day its history is complete up to.
QDate ratesFileDay(const QString &path);

// Takes the histories into the user's table file, with `completeUpTo` as the day up to which they
// are complete; `source` says in the file's note where they came from.
RatesUpdateOutcome updateRatesFromFiles(const QList<RatesFile> &files, const QDate &completeUpTo,
                                        const QString &source);

// The update by download: both histories, one after the other, then as from files with today
// as the day they are complete up to. Destroying it cancels it; nothing is written then.
class RatesDownloadUpdate {
public:
    explicit RatesDownloadUpdate(int timeoutMs = kRatesDownloadTimeoutMs);
    ~RatesDownloadUpdate();

    // `progress` gets the file under way (0 or 1), its bytes received and its size (-1 when
    // not known yet); `finished` is called once, from the event loop.
    void start(std::function<void(int file, qint64 received, qint64 total)> progress,
               std::function<void(const RatesUpdateOutcome &)> finished);
    void cancel();

private:
    void next();
    void fail(QStringList lines);

    int m_timeoutMs;
    QList<QUrl> m_urls;
    QList<RatesFile> m_files;
    std::unique_ptr<Download> m_download;
    std::function<void(int, qint64, qint64)> m_progress;
    std::function<void(const RatesUpdateOutcome &)> m_finished;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // for what is told later
};

// The lines of the message about a download that failed: what happened and what to do.
QStringList downloadFailureLines(const QUrl &url, const DownloadResult &result, int timeoutMs);

// Tests point the loader at the download library this build made; an empty path brings back
// the search beside the program.
void setRatesDownloadLibraryForTesting(const QString &path);

}  // namespace platform
