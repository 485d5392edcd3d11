#pragma once

#include <QString>
#include <cstddef>
#include <span>

namespace platform {
class TextDocument;
}

namespace overviewwindow {

class DebtorsModel;

// What the overview's page says of itself above the table.
struct OverviewHeading {
    QString folder;  // as the window shows it
    QString filter;  // the table's filter text; empty when every debtor is shown
};

// The debtors the table shows, in its order, on paper, for the printer, the PDF and the
// preview alike: on every page the title, "strana X z Y", the folder, "Ke dni" and the columns;
// then a row for each debtor (a file that cannot be used with its reason), the totals of the
// rows printed, and their unpaid principal by its age. `rows` are rows of `model`. False when a
// step failed; the document is then ended as it is.
bool printOverview(platform::TextDocument &document, const DebtorsModel &model,
                   std::span<const std::size_t> rows, const OverviewHeading &heading);

inline const QString kOverviewDocumentName = QStringLiteral("Přehled dlužníků");

}  // namespace overviewwindow
