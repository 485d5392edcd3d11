#pragma once

#include <QString>
#include <optional>

namespace platform {

// The program's one per-user setting: whether the due date counts as the first day of delay.
// It lives in the per-user settings store under application "Korvato", section "Settings",
// key "Pripocitat", as the text "0" or "1"; absent means "1".
class SettingsStore {
public:
    // The store's file: $XDG_CONFIG_HOME/Korvato/Korvato.conf, or the file a test chose.
    static QString filePath();
    // Tests point the store at a file of their own; an empty path restores the real one.
    static void setFilePathForTesting(const QString &path);

    // The stored text exactly as stored, "1" when nothing is stored; nullopt when the store
    // cannot be read at all.
    static std::optional<QString> pripocitat();
    // Stores `text`. False when it did not reach the store, so the caller can say so.
    static bool setPripocitat(const QString &text);
};

}  // namespace platform
