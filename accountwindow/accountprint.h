#pragma once

#include <QString>

#include "core/account/account.h"

namespace platform {
class TextDocument;
}

namespace accountwindow {

// The account on paper, for the printer, the PDF and the preview alike: on every page the
// parties, "Ke dni" and "strana X z Y" above the table's header, then the invoices, each with
// its periods, and the totals at the end. A page holds as many rows as the printer says fit.
// False when a step failed; the document is then ended as it is.
bool printAccount(platform::TextDocument &document, const korvato::account::Account &account,
                  const korvato::account::Statement &statement);

inline const QString kAccountDocumentName = QStringLiteral("Pohledávky a úhrady");

}  // namespace accountwindow
