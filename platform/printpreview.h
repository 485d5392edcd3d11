#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

class Printer;

// Qt's print preview (QPrintPreviewDialog, in Qt's Czech), modal over `parent`, of the document
// that `render` writes on the printer it is handed. The page is the default printer's, or,
// with no printer, the A4 page of a PDF. Orientation and page set-up are not offered: the
// preview shows what printing gives, and printing asks for neither.
//
// The preview's print button (and Ctrl+P in the preview) runs `print`, handed the preview
// window, in place of Qt's print dialog; the preview closes when `print` answers true.
//
// The preview is the printing library's (platform/printinglibrary.h), loaded at the first
// call. Without the library nothing is shown: the answer is false, and `error`, where given,
// says why in Czech.
[[nodiscard]] bool showPrintPreview(QWidget *parent, const QString &documentName,
                                    const std::function<bool(Printer &)> &render,
                                    const std::function<bool(QWidget &preview)> &print,
                                    QString *error = nullptr);

}  // namespace platform
