#pragma once

class QCoreApplication;

namespace platform {

// Qt's own texts (the buttons of message boxes, the context menu of text fields, the month names
// of the calendar) in Czech, whatever language the desktop speaks: every text the user sees is
// Czech. Loads qtbase_cs.qm from Qt's translations folder; where it is missing (the package
// qt6-translations-l10n is not installed) Qt's English texts stay.
void installCzechTranslations(QCoreApplication &app);

}  // namespace platform
