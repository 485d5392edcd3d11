#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

class QProcess;

namespace korvato::test {

// The stand-ins for the ČNB's server, started once for the whole test program on 127.0.0.1:
// one over HTTP, one over HTTPS with a certificate nothing trusts, one that never answers, and a
// port where nothing listens.
class RatesServers {
public:
    static RatesServers &get();
    static void stop();

    bool running() const;
    QString http(const QString &folder) const;  // the address of a folder of tests/platform/cnb
    QString https(const QString &folder) const;
    QString silent() const;
    QString refused() const;

private:
    RatesServers();
    static RatesServers *s_instance;
    QProcess *m_http = nullptr;
    QProcess *m_https = nullptr;
    QProcess *m_silent = nullptr;
    int m_httpPort = 0;
    int m_httpsPort = 0;
    int m_silentPort = 0;
    int m_closedPort = 0;
};

// Each test has its own program folder with the shipped table, no user's file at first, the
// build's download library, and 1 Jul 2026 for today.
class RatesTest : public ::testing::Test {
public:
    static const QByteArray kUserRegime;

protected:
    void SetUp() override;
    void TearDown() override;

    void writeUserFile(const QByteArray &content);
    QByteArray userFile() const;

    QString m_dir;
    QString m_user;
};

}  // namespace korvato::test
