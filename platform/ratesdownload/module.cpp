// The download library's entry and its one download: a GET through Qt Network.
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QTimer>
#include <string_view>

#include "platform/ratesdownloadmodule.h"

namespace platform {

namespace {

QNetworkAccessManager &manager() {
    static QNetworkAccessManager *instance = [] {
        // The desktop's proxy settings (on Linux the http_proxy, https_proxy and no_proxy of
        // the environment), as a browser on the same machine uses them.
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        return new QNetworkAccessManager;
    }();
    return *instance;
}

DownloadFailure failureOf(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::NoError: return DownloadFailure::None;
        case QNetworkReply::HostNotFoundError: return DownloadFailure::HostNotFound;
        case QNetworkReply::ConnectionRefusedError: return DownloadFailure::ConnectionRefused;
        case QNetworkReply::TimeoutError: return DownloadFailure::Timeout;
        case QNetworkReply::SslHandshakeFailedError:
        case QNetworkReply::UnknownNetworkError:
            return error == QNetworkReply::SslHandshakeFailedError ? DownloadFailure::Tls
                                                                   : DownloadFailure::NoNetwork;
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
        case QNetworkReply::ProxyAuthenticationRequiredError:
        case QNetworkReply::UnknownProxyError: return DownloadFailure::NoNetwork;
        default: return DownloadFailure::Other;
    }
}

class ReplyDownload final : public Download {
public:
    ReplyDownload(const QUrl &url, int timeoutMs, qint64 maxBytes,
                  std::function<void(qint64, qint64)> progress,
                  std::function<void(const DownloadResult &)> finished)
        : m_maxBytes(maxBytes), m_progress(std::move(progress)), m_finished(std::move(finished)) {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Korvato"));
        m_reply = manager().get(request);
        m_timer.setSingleShot(true);
        m_timer.setInterval(timeoutMs);
        QObject::connect(&m_timer, &QTimer::timeout, m_reply,
                         [this] { end(DownloadFailure::Timeout); });
        QObject::connect(m_reply, &QNetworkReply::downloadProgress, m_reply,
                         [this](qint64 received, qint64 total) {
                             m_timer.start();
                             if (received > m_maxBytes) {
                                 end(DownloadFailure::TooBig);
                                 return;
                             }
                             if (m_progress) m_progress(received, total);
                         });
        QObject::connect(m_reply, &QNetworkReply::sslErrors, m_reply,
                         [this](const QList<QSslError> &errors) {
                             QStringList texts;
                             for (const QSslError &error : errors)
                                 texts.append(error.errorString());
                             m_tlsDetail = texts.join(QStringLiteral("; "));
                         });
        QObject::connect(m_reply, &QNetworkReply::finished, m_reply,
                         [this] { end(DownloadFailure::None); });
        m_timer.start();
    }

    ~ReplyDownload() override {
        *m_alive = false;
        if (m_reply) {
            m_reply->disconnect();
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

    void cancel() override { end(DownloadFailure::Cancelled); }

private:
    // `forced` is why the download is ended from here; None when the reply finished.
    void end(DownloadFailure forced) {
        if (!m_reply) return;
        m_timer.stop();
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect();
        DownloadResult result;
        if (forced != DownloadFailure::None) {
            reply->abort();
            result.failure = forced;
        } else {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            result.failure = failureOf(reply->error());
            result.detail = reply->errorString();
            // A status other than 200 is reported as such, whatever Qt made of it.
            if (status.isValid() && status.toInt() != 200) {
                result.failure = DownloadFailure::HttpStatus;
                result.httpStatus = status.toInt();
            } else if (result.failure == DownloadFailure::None && !status.isValid()) {
                result.failure = DownloadFailure::Other;
            }
            if (result.failure == DownloadFailure::Tls && !m_tlsDetail.isEmpty()) {
                result.detail = m_tlsDetail;
            }
            if (result.failure == DownloadFailure::None) {
                result.bytes = reply->readAll();
                if (result.bytes.size() > m_maxBytes) {
                    result.failure = DownloadFailure::TooBig;
                    result.bytes.clear();
                }
            }
        }
        reply->deleteLater();
        // Told from the event loop, never from inside a signal of the reply or the timer: the
        // caller may well destroy this download in its answer.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alive = m_alive, finished = std::move(m_finished), result] {
                if (*alive && finished) finished(result);
            },
            Qt::QueuedConnection);
    }

    qint64 m_maxBytes = 0;
    std::function<void(qint64, qint64)> m_progress;
    std::function<void(const DownloadResult &)> m_finished;
    QNetworkReply *m_reply = nullptr;
    QString m_tlsDetail;
    QTimer m_timer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class Module final : public RatesDownloadModule {
public:
    std::unique_ptr<Download> get(const QUrl &url, int timeoutMs, qint64 maxBytes,
                                  std::function<void(qint64, qint64)> progress,
                                  std::function<void(const DownloadResult &)> finished) override {
        return std::make_unique<ReplyDownload>(url, timeoutMs, maxBytes, std::move(progress),
                                               std::move(finished));
    }
};

RatesDownloadModule &module() {
    static Module instance;
    return instance;
}

}  // namespace

}  // namespace platform

static_assert(std::string_view(platform::kRatesDownloadEntrySymbol) ==
              "korvato_ratesdownload_entry");

extern "C" Q_DECL_EXPORT const platform::RatesDownloadEntry korvato_ratesdownload_entry = {
    KORVATO_RATESDOWNLOAD_INTERFACE, &platform::module};
