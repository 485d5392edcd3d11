#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace platform {

// The seller's web page at `path` ("/", "/software.htm", ...) and the mailto: link.
QUrl sellerPage(const QString &path);
QUrl sellerMailLink();

// Opens a web address or a mailto: link with the desktop's handler. False where nothing
// answers (no browser, no xdg-open) or the address is not valid.
[[nodiscard]] bool openLink(const QUrl &url);

// Starts the first of `candidates` (program names) that is found on PATH, detached and with
// no arguments, never through a shell. Returns the program started, or an empty string when
// none was found or none would start.
[[nodiscard]] QString startFirstProgram(const QStringList &candidates);

// Tests see the programs that would start instead of starting them; the callback says
// whether the start succeeded. An empty callback restores real starting.
void setProgramStarterForTesting(std::function<bool(const QString &path)> starter);

}  // namespace platform
