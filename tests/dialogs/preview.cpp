// Shows one of the dialogs layer's windows on the real display, so that a developer can look
// at it: dialogs_preview settings|about|help|index|missing-help.
#include <QApplication>
#include <QTextStream>
#include <QTimer>

#include "dialogs/aboutdialog.h"
#include "dialogs/settingsdialog.h"
#include "platform/fonts.h"
#include "platform/helpviewer.h"
#include "platform/translations.h"

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    platform::installCzechTranslations(app);
    QApplication::setFont(platform::sansFont(8.25));
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (which == QLatin1String("settings")) {
        SettingsDialog::open(nullptr);
    } else if (which == QLatin1String("about")) {
        QTimer::singleShot(0, [] {
            AboutDialog::exec(nullptr);
            QApplication::quit();
        });
    } else if (which == QLatin1String("help")) {
        platform::showHelp(platform::HelpCommand::Contents);
    } else if (which == QLatin1String("index")) {
        platform::showHelp(platform::HelpCommand::PartialKey);
    } else if (which == QLatin1String("missing-help")) {
        platform::setHelpFileForTesting(QStringLiteral("/usr/share/korvato/korvato.html"));
        platform::showHelp(platform::HelpCommand::Contents);
    } else {
        QTextStream(stderr) << "usage: dialogs_preview settings|about|help|index|missing-help\n";
        return 2;
    }
    return QApplication::exec();
}
