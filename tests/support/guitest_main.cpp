#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "platform/messagebox.h"
#include "platform/printinglibrary.h"
#include "platform/regional.h"
#include "platform/settingsstore.h"
#include "tests/support/guitest.h"

namespace korvato::test {

namespace {
QString g_tempDir;
bool g_modalAllowed = false;
}  // namespace

bool waitUntil(const std::function<bool()> &condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

QString tempDir() { return g_tempDir; }

QStringList accessKeysOf(QWidget *window) {
    QStringList keys;
    auto take = [&keys](const QString &caption) {
        const qsizetype amp = caption.indexOf(u'&');
        if (amp >= 0 && amp + 1 < caption.size()) keys.append(caption.mid(amp + 1, 1).toLower());
    };
    for (QMenuBar *bar : window->findChildren<QMenuBar *>()) {
        for (QAction *menu : bar->actions()) take(menu->text());
    }
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->buddy()) take(label->text());
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) take(button->text());
    for (QGroupBox *box : window->findChildren<QGroupBox *>()) take(box->title());
    return keys;
}

QString printingLibrary() { return QStringLiteral(KORVATO_PRINTING_LIBRARY); }

void setModalWindowsAllowed(bool allowed) { g_modalAllowed = allowed; }

void closeAllWindows() {
    QApplication::closeAllWindows();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) w->close();
    }
    QApplication::processEvents();
}

QStringList mappedFiles(const QString &part) {
    QStringList files;
    QFile maps(QStringLiteral("/proc/self/maps"));
    // Read whole: a file under /proc reports no size, so reading up to its end reads nothing.
    if (!maps.open(QIODevice::ReadOnly)) return files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0) continue;
        const QString file = QString::fromLocal8Bit(line.mid(slash));
        if (file.contains(part) && !files.contains(file)) files.append(file);
    }
    return files;
}

bool dropFiles(QWidget *target, const QStringList &paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths) urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return enter.isAccepted();
}

void type(QWidget *widget, const QString &text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            const auto key = Qt::Key(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, widget, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, key, QString(c), Qt::NoModifier);
        }
    }
}

}  // namespace korvato::test

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir temp;
    if (!temp.isValid()) return 2;
    korvato::test::g_tempDir = temp.path();
    // Nothing a test does may touch the real home, nor the home of another test running at the
    // same time: Qt's test mode puts the data folders under $HOME/.qttest, whatever XDG says.
    QDir().mkpath(temp.path() + "/home");
    qputenv("HOME", (temp.path() + "/home").toUtf8());
    qputenv("XDG_CONFIG_HOME", (temp.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (temp.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (temp.path() + "/cache").toUtf8());
    qputenv("XDG_STATE_HOME", (temp.path() + "/state").toUtf8());
    QStandardPaths::setTestModeEnabled(true);

    QApplication app(argc, argv);
    platform::setRegionalLocaleForTesting(QLocale(QStringLiteral("cs_CZ")));
    platform::SettingsStore::setFilePathForTesting(temp.path() + "/config/Korvato/Korvato.conf");
    platform::MessageBox::setTestMode(true);
    platform::setPrintingLibraryForTesting(korvato::test::printingLibrary());

    // A modal window nobody answers would hang the test; fail it and close the window.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || korvato::test::g_modalAllowed) return;
        ADD_FAILURE() << "unexpected modal window " << modal->objectName().toStdString() << " \""
                      << modal->windowTitle().toStdString() << "\"";
        if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    });
    watchdog.start(500);

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
