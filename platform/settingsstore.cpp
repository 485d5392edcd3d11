#include "platform/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace platform {

namespace {

constexpr auto kApplication = "Korvato";
constexpr auto kSection = "Settings";
constexpr auto kKey = "Pripocitat";
constexpr auto kDefault = "1";

QString &testPath() {
    static QString path;
    return path;
}

QString keyPath() { return QStringLiteral("%1/%2").arg(kSection, kKey); }

}  // namespace

QString SettingsStore::filePath() {
    if (!testPath().isEmpty()) return testPath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           kApplication + u'/' + kApplication + QStringLiteral(".conf");
}

void SettingsStore::setFilePathForTesting(const QString &path) { testPath() = path; }

std::optional<QString> SettingsStore::pripocitat() {
    const QString path = filePath();
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || !info.isReadable())) return std::nullopt;
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) return std::nullopt;
    const QVariant value = settings.value(keyPath(), QString::fromLatin1(kDefault));
    // The INI reader splits an unquoted "1,5" into a list; the text the user wrote is the
    // parts joined again.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(u',');
    return value.toString();
}

bool SettingsStore::setPripocitat(const QString &text) {
    const QString path = filePath();
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) return false;
    if (!QDir().mkpath(info.absolutePath())) return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(keyPath(), text);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace platform
