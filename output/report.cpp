#include "output/report.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/product/seller.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/printer.h"
#include "platform/printpreview.h"
#include "platform/qtext.h"
#include "platform/settingsstore.h"

namespace output {

namespace {

// Every line starts at print column 5 of the font current at that moment, so the 20-point
// title starts further right than the 12-point lines below it.
constexpr int kIndentColumn = 5;

const QString kTitle = QStringLiteral("Podklady pro výpočet úroku z prodlení");

// The folder the dialog opens in: where the last PDF went, while that folder is there, else
// the documents folder, else the home folder.
QString pdfFolder() {
    const QString remembered = platform::SettingsStore::lastPdfFolder();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

}  // namespace

PrintResult tisk(platform::Printer &printer, const ResultTexts &texts) {
    const auto document = printer.beginText(kTitle);
    if (!document) return PrintResult::NoPrinter;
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
    const bool printed = page.setFontName(QStringLiteral("Times New Roman CE"))
        && page.setFontSize(20)
        && page.setUnderline(true)
        && page.lineEnd()
        && page.tab(kIndentColumn)
        && page.print(kTitle)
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
    return printed ? PrintResult::Printed : PrintResult::Failed;
}

QString pdfFileName(const QDate &dueDate, const QDate &endDate) {
    return QStringLiteral("penale-%1-%2.pdf")
        .arg(dueDate.toString(Qt::ISODate), endDate.toString(Qt::ISODate));
}

bool ulozitPdf(QWidget *parent, const QDate &dueDate, const QDate &endDate,
               const ResultTexts &texts) {
    platform::SaveFileQuestion question;
    question.caption = QStringLiteral("Uložit jako PDF");
    question.proposedPath = pdfFolder() + u'/' + pdfFileName(dueDate, endDate);
    question.filter = QStringLiteral("Dokumenty PDF (*.pdf)");
    question.defaultSuffix = QStringLiteral("pdf");
    const QString path = platform::askSaveFileName(parent, question);
    if (path.isEmpty()) return false;

    platform::PdfPrinter pdf(path);
    if (tisk(pdf, texts) != PrintResult::Printed) {
        platform::MessageBox::beep();
        platform::MessageBox::show(parent, QStringLiteral("Korvato"),
                                   {QStringLiteral("Podklady se nepodařilo uložit jako PDF."),
                                    QStringLiteral("Soubor: ") + QDir::toNativeSeparators(path),
                                    QStringLiteral("Důvod: ") + pdf.errorString()},
                                   platform::MessageIcon::Warning);
        return false;
    }
    // Remembering the folder is a convenience: a store that will not take it changes nothing.
    static_cast<void>(platform::SettingsStore::setLastPdfFolder(QFileInfo(path).absolutePath()));
    return true;
}

void nahledTisku(QWidget *parent, const ResultTexts &texts) {
    QString error;
    const bool shown = platform::showPrintPreview(
        parent, kTitle,
        [&texts](platform::Printer &preview) {
            return tisk(preview, texts) == PrintResult::Printed;
        },
        [&texts](QWidget &preview) {
            switch (tisk(platform::defaultPrinter(), texts)) {
                case PrintResult::Printed: return true;
                case PrintResult::NoPrinter:
                    platform::MessageBox::show(
                        &preview, QStringLiteral("Korvato"),
                        {QStringLiteral("Tiskárna není k dispozici."),
                         QStringLiteral("Podklady můžete uložit jako PDF: Soubor > Uložit jako "
                                        "PDF... (Ctrl+S).")},
                        platform::MessageIcon::Information);
                    return false;
                case PrintResult::Failed:
                    // Dropped silently, as every failing print is; the preview stays open.
                    return false;
            }
            return false;
        },
        &error);
    if (!shown) {
        platform::MessageBox::beep();
        platform::MessageBox::show(
            parent, QStringLiteral("Korvato"),
            {QStringLiteral("Náhled tisku nelze zobrazit."), QStringLiteral("Důvod: ") + error},
            platform::MessageIcon::Warning);
    }
}

}  // namespace output
