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
constexpr auto kPdfFolderKey = "SlozkaPdf";

QString &testPath() {
    static QString path;
    return path;
}

QString keyPath(const char *key = kKey) { return QStringLiteral("%1/%2").arg(kSection, key); }

// The store, when it is a file that can be read, or none yet.
bool readable(const QString &path) {
    const QFileInfo info(path);
    return !info.exists() || (info.isFile() && info.isReadable());
}

// Writes one key. QSettings writes the whole file anew, every other key with the value it read.
bool write(const char *key, const QString &text) {
    const QString path = SettingsStore::filePath();
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) return false;
    if (!QDir().mkpath(info.absolutePath())) return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(keyPath(key), text);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace

QString SettingsStore::filePath() {
    if (!testPath().isEmpty()) return testPath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           kApplication + u'/' + kApplication + QStringLiteral(".conf");
}

void SettingsStore::setFilePathForTesting(const QString &path) { testPath() = path; }

std::optional<QString> SettingsStore::pripocitat() {
    const QString path = filePath();
    if (!readable(path)) return std::nullopt;
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) return std::nullopt;
    const QVariant value = settings.value(keyPath(), QString::fromLatin1(kDefault));
    // The INI reader splits an unquoted "1,5" into a list; the text the user wrote is the
    // parts joined again.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(u',');
    return value.toString();
}

bool SettingsStore::setPripocitat(const QString &text) { return write(kKey, text); }

QString SettingsStore::lastPdfFolder() {
    const QString path = filePath();
    if (!readable(path)) return {};
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) return {};
    return settings.value(keyPath(kPdfFolderKey)).toString();
}

bool SettingsStore::setLastPdfFolder(const QString &folder) {
    // A store that cannot be read, or that Qt cannot make sense of, is not written over: it
    // would lose what it holds, the offset with it.
    const QString path = filePath();
    if (!readable(path)) return false;
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.allKeys();  // parses every section; a single key's reading may leave errors out
        if (settings.status() != QSettings::NoError) return false;
    }
    return write(kPdfFolderKey, folder);
}

}  // namespace platform
