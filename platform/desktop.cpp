#include "platform/desktop.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

#include "core/product/seller.h"
#include "platform/qtext.h"

namespace platform {

namespace {
std::function<bool(const QString &)> &starter() {
    static std::function<bool(const QString &)> s;
    return s;
}
}  // namespace

QUrl sellerPage(const QString &path) { return QUrl(toQString(korvato::seller::kWebBase) + path); }

QUrl sellerMailLink() {
    return QUrl(QStringLiteral("mailto:") + toQString(korvato::seller::kEmail));
}

bool openLink(const QUrl &url) { return QDesktopServices::openUrl(url); }

QString startFirstProgram(const QStringList &candidates) {
    for (const QString &name : candidates) {
        const QString path = QStandardPaths::findExecutable(name);
        if (path.isEmpty()) continue;
        const bool started =
            starter() ? starter()(path) : QProcess::startDetached(path, QStringList());
        return started ? path : QString();
    }
    return QString();
}

void setProgramStarterForTesting(std::function<bool(const QString &)> s) {
    starter() = std::move(s);
}

}  // namespace platform
