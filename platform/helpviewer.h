#pragma once

#include <QString>

namespace platform {

// The two help commands the program gives: the contents, and a search by part of a keyword.
enum class HelpCommand { Contents, PartialKey };

// Shows the program's help in a window of its own that nothing waits for: "Obsah" (the
// contents) for Contents, "Rejstřík" (the keyword index, focus in its search field) for
// PartialKey. There is one help window; a second command brings it forward on the page asked
// for. A help file that is missing is reported in the window itself, naming the path.
void showHelp(HelpCommand command);

// The help file the viewer shows: korvato.html beside the executable (the build tree), else in
// ../share/korvato beside it (the installed data folder). When neither exists, the first of
// these places, which the viewer then names.
QString helpFilePath();

// The keyword index that belongs to a help file: lines "keyword<TAB>anchor" in a file beside it.
QString helpIndexPath(const QString &helpFile);

// Tests show a help file of their own (or a missing one); an empty path restores the search.
void setHelpFileForTesting(const QString &path);

}  // namespace platform
