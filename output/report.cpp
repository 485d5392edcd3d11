#include "output/report.h"

#include "core/seller.h"
#include "platform/printer.h"
#include "platform/qtext.h"

namespace output {

namespace {

// Every line starts at print column 5 of the font current at that moment, so the 20-point
// title starts further right than the 12-point lines below it.
constexpr int kIndentColumn = 5;

}  // namespace

bool tisk(platform::Printer &printer, const ResultTexts &texts) {
    const auto document = printer.beginText(QStringLiteral("Korvato"));
    if (!document) return false;
    platform::TextDocument &page = *document;

    // One printed line: the indent, its items, its line end.
    const auto line = [&page](std::initializer_list<QString> items) {
        if (!page.tab(kIndentColumn)) return false;
        for (const QString &item : items) {
            if (!page.print(item)) return false;
        }
        return page.lineEnd();
    };
    const QString stars(58, u'*');
    const QString company = platform::toQString(korvato::seller::kCompanyLine) +
                            QStringLiteral(" Tel./FAX: ") +
                            platform::toQString(korvato::seller::kTelephone);

    // Each step runs only when the one before it was taken: the first that fails ends the
    // report, and the document, never ended, is dropped unprinted.
    // clang-format off
    return page.setFontName(QStringLiteral("Times New Roman CE"))
        && page.setFontSize(20)
        && page.setUnderline(true)
        && page.lineEnd()
        && page.tab(kIndentColumn)
        && page.print(QStringLiteral("Podklady pro výpočet úroku z prodlení"))
        // The title's line ends only after the switch to 12 points and no underline.
        && page.setFontSize(12)
        && page.setUnderline(false)
        && page.lineEnd()
        && page.lineEnd()
        && page.lineEnd()
        && line({stars})
        && line({QStringLiteral("Úrok z prodlení ode dne : "), texts.dueDate})
        && page.lineEnd()
        && line({QStringLiteral("Úrok z prodlení ke dni : "), texts.endDate})
        && page.lineEnd()
        && line({QStringLiteral("Dlužná částka : "), texts.amount})
        && page.lineEnd()
        && line({QStringLiteral("Úrok z prodlení : "), texts.penalty})
        && page.lineEnd()
        && line({QStringLiteral("Úrok z prodlení + dlužná částka : "), texts.total})
        && page.lineEnd()
        && line({stars})
        && line({QStringLiteral("Podklady připraveny programem Korvato")})
        && line({company})
        && page.endDocument();
    // clang-format on
}

}  // namespace output
