#pragma once

#include <QString>
#include <functional>

#include "core/account/account.h"

class QWidget;

namespace platform {
class Printer;
class TextDocument;
}  // namespace platform

namespace accountwindow {

// The account on paper, for the printer, the PDF and the preview alike: on every page the
// parties, "Ke dni" and "strana X z Y" above the table's header, then the invoices, each with
// its periods, and the totals at the end. A page holds as many rows as the printer says fit.
// False when a step failed; the document is then ended as it is.
bool printAccount(platform::TextDocument &document, const korvato::account::Account &account,
                  const korvato::account::Statement &statement);

inline const QString kAccountDocumentName = QStringLiteral("Pohledávky a úhrady");

// A window's text document as it goes out: on the default printer, into a PDF file the user
// chooses, or into the print preview, whose print button prints on the default printer. A step
// that fails says why in a message over the window.
struct OutgoingDocument {
    QWidget *window = nullptr;
    QString title;  // of the messages
    QString name;   // the print job's and the PDF's title
    QString what;   // what the messages call it: "Účet", "Přehled"
    std::function<bool(platform::Printer &)> render;
};

void printOnDefaultPrinter(const OutgoingDocument &document);
// `caption` and `proposedPath`: the save dialog's.
void saveAsPdf(const OutgoingDocument &document, const QString &caption,
               const QString &proposedPath);
void showPreview(const OutgoingDocument &document);

}  // namespace accountwindow
