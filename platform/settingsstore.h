#pragma once

#include <QString>
#include <optional>

namespace platform {

// The program's per-user settings store: application "Korvato", section "Settings". Its one
// setting is whether the due date counts as the first day of delay: key "Pripocitat", the
// text "0" or "1"; absent means "1". Beside it the store remembers the folder a PDF was last
// saved in, key "SlozkaPdf".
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

    // The folder the report was last saved in as a PDF; empty when none is remembered or the
    // store cannot be read.
    static QString lastPdfFolder();
    // Remembers `folder`; false when it did not reach the store. Every other key keeps what it
    // holds.
    static bool setLastPdfFolder(const QString &folder);
};

}  // namespace platform
