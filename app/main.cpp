// Starts Korvato: the startup screen, which opens the main window when its wait is over.
#include <QApplication>

#include "dialogs/splash.h"
#include "mainwindow/mainwindow.h"
#include "platform/appicon.h"
#include "platform/translations.h"

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvato"));
    QApplication::setDesktopFileName(QString::fromLatin1(platform::kDesktopId));
    QApplication::setWindowIcon(platform::programIcon());
    platform::installCzechTranslations(app);

    auto *splash = new Splash([] { (new MainWindow)->show(); });
    splash->show();
    return QApplication::exec();
}
