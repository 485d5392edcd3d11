#pragma once

#include <QString>
#include <functional>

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

// kopirovat: empties the clipboard, then reads the window's texts through `readTexts`, then
// puts the summary on the clipboard as plain text. The toolbar variant drops every failure
// silently; a failure after the clearing leaves the clipboard empty.
void kopirovat(platform::Clipboard &clipboard, const std::function<ResultTexts()> &readTexts,
               SummaryVariant variant);

}  // namespace output
