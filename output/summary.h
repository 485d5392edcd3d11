#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "output/resulttexts.h"

namespace platform {
class Clipboard;
}

namespace output {

// The menu item and the toolbar button copy texts that differ in their ninth line, and treat
// failures differently.
enum class SummaryVariant { Menu, Toolbar };

// The ten-line summary: CR LF between the lines, none after the last.
QString summaryText(const ResultTexts &texts, SummaryVariant variant);

// kopirovat: empties the clipboard, then reads the window's texts through `readTexts` (nullopt:
// they could not be read), then puts the summary on the clipboard as plain text. Answers
// whether the summary is on the clipboard; it shows nothing either way. The menu variant has no
// failure handling of its own: its first failing step ends it. The toolbar variant tries the
// clearing and the putting each on its own; a failure after the clearing leaves the clipboard
// empty.
[[nodiscard]] bool kopirovat(platform::Clipboard &clipboard,
                             const std::function<std::optional<ResultTexts>()> &readTexts,
                             SummaryVariant variant);

}  // namespace output
