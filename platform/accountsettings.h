#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// What the account window remembers between sessions, in the program's settings store (the file
// of SettingsStore), section "Ucet": the creditor of the account saved last, so that a new
// account has it typed already, and the last five account files used.
struct StoredCreditor {
    QString name;
    QString address;
    QString ico;
    QString bankAccount;
};

class AccountSettings {
public:
    static constexpr int kRecentFiles = 5;

    // Empty when nothing is stored or the store cannot be read.
    static StoredCreditor lastCreditor();
    // False when it did not reach the store; a store that cannot be read is left as it is.
    static bool setLastCreditor(const StoredCreditor &creditor);

    // The most recent first, at most kRecentFiles.
    static QStringList recentFiles();
    // Puts `path` first, dropping it from further down and the oldest beyond kRecentFiles.
    static bool addRecentFile(const QString &path);
};

}  // namespace platform
