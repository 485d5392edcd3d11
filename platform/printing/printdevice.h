#pragma once

// Inside the printing library only: what the printer (printer.cpp), the print preview
// (printpreview.cpp) and the library's entry (module.cpp) share, so that the preview draws its
// page with the code that prints it.

#include <QPageLayout>
#include <QString>
#include <functional>
#include <memory>

#include "platform/printer.h"

class QPrinter;
class QWidget;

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

// The desktop's default printer, looked for anew at each document.
Printer &systemDefaultPrinter();

// PdfPrinter's work (printer.h): each document a PDF file at `filePath`, written atomically;
// why one did not reach the file goes into `error`.
std::unique_ptr<Printer> pdfFilePrinter(const QString &filePath, std::shared_ptr<QString> error);

// A printer whose documents are drawn on `device`, which someone else holds and has set up
// (the print preview's printer): each ended document is painted on it as the default printer
// would get it.
std::unique_ptr<Printer> printerOn(QPrinter &device);

// showPrintPreview's work (printpreview.h).
void showPreviewDialog(QWidget *parent, const QString &documentName,
                       const std::function<bool(Printer &)> &render,
                       const std::function<bool(QWidget &preview)> &print);

}  // namespace platform
