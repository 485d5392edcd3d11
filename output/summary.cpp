#include "output/summary.h"

#include <QStringList>

#include "core/seller.h"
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
        variant == SummaryVariant::Menu
            ? QStringLiteral("Podklady připraveny programem Korvato 2.0.1")
            : QStringLiteral("Podklady připraveny programem Korvato "),
        platform::toQString(korvato::seller::kCompanyLine) + QStringLiteral(" Tel./FAX: ") +
            platform::toQString(korvato::seller::kTelephone),
    };
    return lines.join(QStringLiteral("\r\n"));
}

void kopirovat(platform::Clipboard &clipboard, const std::function<ResultTexts()> &readTexts,
               SummaryVariant variant) {
    if (variant == SummaryVariant::Menu) {
        // The menu command has no handling of its own: a clipboard that another program holds
        // simply keeps what it had.
        clipboard.clear();
        clipboard.putPlainText(summaryText(readTexts(), variant));
        return;
    }
    // The toolbar tries the clearing and the putting each on its own and says nothing.
    try {
        clipboard.clear();
    } catch (...) {
    }
    try {
        clipboard.putPlainText(summaryText(readTexts(), variant));
    } catch (...) {
    }
}

}  // namespace output
