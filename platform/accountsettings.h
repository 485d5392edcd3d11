#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// What the account window remembers between sessions, in the program's settings store (the file
// of SettingsStore), section "Ucet": the creditor of the account saved last, so that a new
// account has it typed already, the last five account files used, and the receivables
// overview's folder.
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

    // The folder of account files the receivables overview shows: the one chosen last, or
    // "Pohledávky" in the user's documents folder.
    static QString overviewFolder();
    static bool setOverviewFolder(const QString &folder);
};

}  // namespace platform
