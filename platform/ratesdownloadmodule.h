#pragma once

// What the program and its download library share. The download of the ČNB's rate histories
// lives in libkorvato_ratesdownload.so (built from platform/ratesdownload/), the one part of
// Korvato that links Qt Network: platform/ratesupdate.cpp loads it when an update is first
// asked for, so that a start maps none of it. As with the printing library, both sides are
// built together, the interface is plain C++, and a library whose interface id is not the
// program's own is refused.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace platform {

// How a download ended.
enum class DownloadFailure {
    None,
    NoNetwork,          // no network to reach the server through, or a proxy that fails
    HostNotFound,       // the server's name is not known (DNS)
    ConnectionRefused,  // the server refused the connection
    Timeout,            // nothing arrived for the time allowed
    Tls,                // the secure connection could not be made or verified
    HttpStatus,         // the server answered with another status than 200
    TooBig,             // more bytes came than any history has
    Cancelled,          // the user cancelled it
    Other,
};

struct DownloadResult {
    DownloadFailure failure = DownloadFailure::None;
    int httpStatus = 0;  // for HttpStatus
    QByteArray bytes;    // the body, when failure is None
    QString detail;      // Qt's own words for the failure, for the message's end
};

// One download under way; destroying it cancels it without a call of `finished`.
class Download {
public:
    virtual ~Download() = default;
    // Ends the download; `finished` is called with Cancelled.
    virtual void cancel() = 0;
};

// The library is never unloaded, so what it hands out may live as long as the program.
class RatesDownloadModule {
public:
    // Starts a GET of `url` through the desktop's proxy settings, on the calling thread's event
    // loop. `progress` is called with the bytes received and the total (-1 when unknown);
    // `finished` once at the end. A download that receives nothing for `timeoutMs` ends with
    // Timeout; one that exceeds `maxBytes` with TooBig.
    virtual std::unique_ptr<Download> get(const QUrl &url, int timeoutMs, qint64 maxBytes,
                                          std::function<void(qint64, qint64)> progress,
                                          std::function<void(const DownloadResult &)> finished) = 0;

protected:
    ~RatesDownloadModule() = default;
};

// The library's one exported symbol, kRatesDownloadEntrySymbol.
struct RatesDownloadEntry {
    // The build's KORVATO_RATESDOWNLOAD_INTERFACE: the version and a digest of this header.
    const char *interfaceId;
    RatesDownloadModule &(*module)();
};

inline constexpr char kRatesDownloadEntrySymbol[] = "korvato_ratesdownload_entry";

}  // namespace platform
