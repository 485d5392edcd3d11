#pragma once

// Inside platform/ only: what the printer (printer.cpp) and the print preview (printpreview.cpp)
// share, so that the preview draws its page with the code that prints it.

#include <QPageLayout>
#include <QString>
#include <memory>

#include "platform/printer.h"

class QPrinter;

namespace platform {

// The page of a PDF, and of a preview with no printer behind it: A4 upright, with margins
// of 10 points on every side.
QPageLayout pdfPageLayout();

// "Korvato" and the version: the maker named in a PDF and in a print job.
QString creatorName();

// Points `printer` at the desktop's default printer, on A4, for a document of that name.
// False when there is no default printer: QPrinter would otherwise quietly fall back to
// writing a PDF somewhere.
[[nodiscard]] bool setUpDefaultPrinter(QPrinter &printer, const QString &documentName);

// A printer whose documents are drawn on `device`, which someone else holds and has set up
// (the print preview's printer): each ended document is painted on it as the default printer
// would get it.
std::unique_ptr<Printer> printerOn(QPrinter &device);

}  // namespace platform
