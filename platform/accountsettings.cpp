#include "platform/accountsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "platform/settingsstore.h"

namespace platform {

namespace {

constexpr auto kSection = "Ucet";

QString key(const char *name) { return QStringLiteral("%1/%2").arg(kSection, name); }

bool readable(const QString &path) {
    const QFileInfo info(path);
    return !info.exists() || (info.isFile() && info.isReadable());
}

// Writes keys of the section; every other key keeps what it holds. A store Qt cannot make sense
// of is not written over, as it would lose the day-count offset with it.
bool write(const QList<std::pair<const char *, QVariant>> &values) {
    const QString path = SettingsStore::filePath();
    if (!readable(path)) return false;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) return false;
    if (!QDir().mkpath(info.absolutePath())) return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.allKeys();
    if (settings.status() != QSettings::NoError) return false;
    for (const auto &[name, value] : values) settings.setValue(key(name), value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace

StoredCreditor AccountSettings::lastCreditor() {
    const QString path = SettingsStore::filePath();
    if (!readable(path)) return {};
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) return {};
    return StoredCreditor{settings.value(key("VeritelNazev")).toString(),
                          settings.value(key("VeritelAdresa")).toString(),
                          settings.value(key("VeritelIco")).toString(),
                          settings.value(key("VeritelUcet")).toString()};
}

bool AccountSettings::setLastCreditor(const StoredCreditor &creditor) {
    return write({{"VeritelNazev", creditor.name},
                  {"VeritelAdresa", creditor.address},
                  {"VeritelIco", creditor.ico},
                  {"VeritelUcet", creditor.bankAccount}});
}

QStringList AccountSettings::recentFiles() {
    const QString path = SettingsStore::filePath();
    if (!readable(path)) return {};
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) return {};
    QStringList files = settings.value(key("PosledniSoubory")).toStringList();
    files.removeAll(QString());
    return files.mid(0, kRecentFiles);
}

bool AccountSettings::addRecentFile(const QString &path) {
    QStringList files = recentFiles();
    files.removeAll(path);
    files.prepend(path);
    return write({{"PosledniSoubory", files.mid(0, kRecentFiles)}});
}

QString AccountSettings::overviewFolder() {
    const QString path = SettingsStore::filePath();
    QString folder;
    if (readable(path)) {
        QSettings settings(path, QSettings::IniFormat);
        if (settings.status() == QSettings::NoError) {
            folder = settings.value(key("PrehledSlozka")).toString();
        }
    }
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                 QStringLiteral("/Pohledávky");
    }
    return folder;
}

bool AccountSettings::setOverviewFolder(const QString &folder) {
    return write({{"PrehledSlozka", folder}});
}

}  // namespace platform
