#include "platform/appicon.h"

namespace platform {

namespace {
const QString kIcon32 = QStringLiteral(":/korvato/icons/korvato-32.xpm");
const QString kIcon48 = QStringLiteral(":/korvato/icons/korvato-48.xpm");
}  // namespace

QIcon programIcon() {
    static const QIcon icon = [] {
        QIcon fallback;
        for (const QString &file : {kIcon32, kIcon48}) fallback.addFile(file);
        return QIcon::fromTheme(QString::fromLatin1(kDesktopId), fallback);
    }();
    return icon;
}

QPixmap programLogo() { return QPixmap(kIcon32); }

}  // namespace platform
