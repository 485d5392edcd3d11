#include "letter/letterprint.h"

#include <QPainter>
#include <optional>

#include "letter/letterpage.h"
#include "platform/printer.h"
#include "platform/printinglibrary.h"
#include "platform/printpreview.h"
#include "platform/qtext.h"

namespace letter {

namespace {

using korvato::letter::Letter;

// The letter's code, made before any page is begun: a letter never goes out without the code
// it promises.
bool makeCode(const Letter &letter, std::optional<korvato::QrMatrix> &code, QString &error) {
    if (!letter.spayd) return true;
    korvato::QrResult result = platform::qrCodeOf(*letter.spayd);
    if (!result.ok()) {
        error = QStringLiteral("QR kód pro platbu nelze vytvořit: ") +
                platform::toQString(*result.error);
        return false;
    }
    code = std::move(result.matrix);
    return true;
}

bool paint(platform::Printer &printer, const Letter &letter,
           const std::optional<korvato::QrMatrix> &code) {
    return printer.paintPages(platform::toQString(letter.documentName),
                              [&](QPainter &painter, qreal dotsPerMm) {
                                  drawLetter(painter, dotsPerMm, letter, code ? &*code : nullptr);
                              });
}

}  // namespace

bool printLetter(platform::Printer &printer, const Letter &letter, QString &error) {
    std::optional<korvato::QrMatrix> code;
    if (!makeCode(letter, code, error)) return false;
    if (paint(printer, letter, code)) return true;
    error = QStringLiteral("Výzvu se nepodařilo vytisknout: není tiskárna, nebo tisk selhal.");
    return false;
}

bool writeLetterPdf(const QString &filePath, const Letter &letter, QString &error) {
    std::optional<korvato::QrMatrix> code;
    if (!makeCode(letter, code, error)) return false;
    platform::PdfPrinter pdf(filePath);
    if (paint(pdf, letter, code)) return true;
    error = pdf.errorString();
    if (error.isEmpty()) error = QStringLiteral("Soubor PDF se nepodařilo zapsat.");
    return false;
}

bool previewLetter(QWidget *parent, const Letter &letter, QString &error) {
    std::optional<korvato::QrMatrix> code;
    if (!makeCode(letter, code, error)) return false;
    return platform::showPrintPreview(
        parent, platform::toQString(letter.documentName),
        [&](platform::Printer &printer) { return paint(printer, letter, code); },
        [&](QWidget &) { return paint(platform::defaultPrinter(), letter, code); }, &error);
}

QString letterPdfFileName(const Letter &letter, const korvato::letter::LetterOptions &options) {
    QString debtor;
    for (const std::string &line : letter.debtorAddress) {
        debtor = platform::toQString(line);
        break;
    }
    QString slug;
    for (const QChar c : debtor.normalized(QString::NormalizationForm_D)) {
        if (c.isLetterOrNumber() && c.unicode() < 128) {
            slug += c;
        } else if (!slug.isEmpty() && !slug.endsWith(u'-') &&
                   c.category() != QChar::Mark_NonSpacing) {
            slug += u'-';
        }
    }
    while (slug.endsWith(u'-')) slug.chop(1);
    const QString kind = options.kind == korvato::letter::LetterKind::PreAction
                             ? QStringLiteral("predzalobni-vyzva")
                             : QStringLiteral("vyzva");
    const QString date = QString::asprintf("%04d-%02u-%02u", static_cast<int>(options.date.year()),
                                           static_cast<unsigned>(options.date.month()),
                                           static_cast<unsigned>(options.date.day()));
    return kind + (slug.isEmpty() ? QString() : u'-' + slug) + u'-' + date + QStringLiteral(".pdf");
}

}  // namespace letter
