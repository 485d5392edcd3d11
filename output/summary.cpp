#include "output/summary.h"

#include <QStringList>

#include "core/product/seller.h"
#include "platform/clipboard.h"
#include "platform/qtext.h"

namespace output {

namespace {

const QString kStars(58, u'*');

}  // namespace

QString summaryText(const ResultTexts &texts, SummaryVariant variant) {
    // The captions are deliberately uneven (colons, the blank after "prodlení", the tab counts):
    // users paste this into letters laid out for exactly these tabs.
    const QStringList lines{
        QStringLiteral("Podklady pro výpočet úroku z prodlení"),
        kStars,
        QStringLiteral("Úrok z prodlení ode dne:\t\t") + texts.dueDate,
        QStringLiteral("Úrok z prodlení ke dni:\t\t") + texts.endDate,
        QStringLiteral("Dlužná částka:\t\t\t") + texts.amount,
        QStringLiteral("Úrok z prodlení \t\t\t") + texts.penalty,
        QStringLiteral("Úrok z prodlení + dlužná částka\t") + texts.total,
        kStars,
        // The menu's summary has always named 2.0.1, not the program's version
        // (core/product/version.h): the one version number that is not the program's own, kept as
        // users know it.
        variant == SummaryVariant::Menu
            ? QStringLiteral("Podklady připraveny programem Korvato 2.0.1")
            : QStringLiteral("Podklady připraveny programem Korvato "),
        platform::toQString(korvato::seller::kCompanyLine) + QStringLiteral(" Tel./FAX: ") +
            platform::toQString(korvato::seller::kTelephone),
    };
    return lines.join(QStringLiteral("\r\n"));
}

bool kopirovat(platform::Clipboard &clipboard,
               const std::function<std::optional<ResultTexts>()> &readTexts,
               SummaryVariant variant) {
    // The toolbar goes on to put the text where the clearing failed; the menu command has no
    // handling of its own and ends there, so a clipboard that another program holds simply
    // keeps what it had.
    if (!clipboard.clear() && variant == SummaryVariant::Menu) return false;
    const std::optional<ResultTexts> texts = readTexts();
    if (!texts) return false;
    return clipboard.putPlainText(summaryText(*texts, variant));
}

}  // namespace output
