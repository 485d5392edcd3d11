// Starts Korvato: a command of the command line, which needs no window, or else the startup
// screen, which opens the main window when its wait is over.
#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <optional>

#include "app/commandline.h"
#include "app/updaterates.h"
#include "dialogs/splash.h"
#include "mainwindow/mainwindow.h"
#include "platform/accountreading.h"
#include "platform/appicon.h"
#include "platform/heap.h"
#include "platform/translations.h"
#include "widgets/style.h"

namespace {

// Runs `work` once `window` has painted itself for the first time, when the event loop is
// next idle: for what the window does not show.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget *window, std::function<void()> work)
        : QObject(window), m_work(std::move(work)) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, std::move(m_work));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

}  // namespace

int main(int argc, char *argv[]) {
    platform::keepFreedMemory();
    // Account files, of the command line and the windows, are read the quick way where they can
    // be; the library for it is loaded with the first file.
    platform::useQuickAccountFileReading();
    // Before QApplication, which would want a display.
    if (const int code = runUpdateRatesCommand(argc, argv); code >= 0) return code;
    if (const std::optional<int> status = cli::runCommandLine(argc, argv)) return *status;
    if (const std::optional<std::string> problem = cli::noDisplayProblem()) {
        std::fprintf(stderr, "korvato: %s\n", problem->c_str());
        return cli::kExitRefused;
    }

    QApplication app(argc, argv);
    QApplication::setStyle(new widgets::Style);
    QApplication::setApplicationName(QStringLiteral("Korvato"));
    QApplication::setDesktopFileName(QString::fromLatin1(platform::kDesktopId));
    platform::installCzechTranslations(app);

    // Files given to open, such as an account a double-click on it hands over, open each in an
    // account window over the main window once it is up and drawn.
    const QStringList files = cli::filesToOpen(QApplication::arguments().mid(1));
    auto *splash = new Splash([files] {
        auto *window = new MainWindow;
        window->show();
        QTimer::singleShot(0, window, [window, files] {
            for (const QString &file : files) window->openAccountFile(file);
            window->offerRecoveredAccounts();
        });
    });
    // The startup screen has no title bar and no task-bar entry, so it shows no icon; the
    // program icon is for the windows after it. Looked up in the desktop's icon theme, it can
    // cost more than the screen itself, so that waits until the screen is on show.
    new AfterFirstPaint(splash, [] { QApplication::setWindowIcon(platform::programIcon()); });
    splash->show();
    return QApplication::exec();
}
