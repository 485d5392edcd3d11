#pragma once

#include <QString>

#include "core/documents/letter.h"

class QWidget;

namespace platform {
class Printer;
}

// The demand letter on paper, in a PDF and in the print preview, all drawn by drawLetter.
namespace letter {

// Prints the letter on `printer`. Its QR code is made first, by the printing library; a code
// that cannot be made stops the letter before anything is printed. False with the reason in
// `error` (Czech) when the letter did not reach the printer.
[[nodiscard]] bool printLetter(platform::Printer &printer, const korvato::letter::Letter &letter,
                               QString &error);

// The letter as a PDF file at `filePath`, written atomically. False with the reason in `error`.
[[nodiscard]] bool writeLetterPdf(const QString &filePath, const korvato::letter::Letter &letter,
                                  QString &error);

// The print preview of the letter, modal over `parent`; its print button prints on the
// default printer. False with the reason in `error` when the preview cannot be shown.
[[nodiscard]] bool previewLetter(QWidget *parent, const korvato::letter::Letter &letter,
                                 QString &error);

// "vyzva-Beta-a-s-2024-03-04.pdf": the name proposed for the letter as a PDF.
QString letterPdfFileName(const korvato::letter::Letter &letter,
                          const korvato::letter::LetterOptions &options);

}  // namespace letter
