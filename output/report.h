#pragma once

#include "output/resulttexts.h"

class QDate;
class QWidget;

namespace platform {
class Printer;
}

namespace output {

enum class PrintResult {
    Printed,    // the page went to the printer
    NoPrinter,  // there was no printer to print on: nothing was begun
    Failed,     // a step failed: the report ended there, its unfinished document dropped
};

// tisk: the one-page report of the current result on `printer`'s text-printing interface, at
// once, without a dialog. It has no failure handling of its own and shows nothing: with no
// printer to print on nothing is printed, and the first step that fails ends the report there.
// The document carries the report's title as its name (the print queue's name for the job,
// and a PDF's title).
[[nodiscard]] PrintResult tisk(platform::Printer &printer, const ResultTexts &texts);

// The name proposed for the report as a PDF: "penale-2026-01-15-2026-03-01.pdf" for the due
// date 15. 1. 2026 and the end date 1. 3. 2026.
QString pdfFileName(const QDate &dueDate, const QDate &endDate);

// "Uložit jako PDF...": the desktop's save dialog proposes pdfFileName in the folder a PDF was
// last saved in (else in the documents folder); the report goes there as a PDF, laid out by
// tisk as on paper. A file that cannot be written beeps and is reported in a message titled
// "Korvato" that names the file and the reason; nothing else changes. True when a file was
// written, false when the dialog was cancelled or the writing failed.
bool ulozitPdf(QWidget *parent, const QDate &dueDate, const QDate &endDate,
               const ResultTexts &texts);

// "Náhled tisku...": Qt's print preview of the page that tisk prints, drawn by tisk. Its print
// button prints through tisk on the default printer, and where there is none says so. Without
// the printing library it beeps and says why in a message titled "Korvato".
void nahledTisku(QWidget *parent, const ResultTexts &texts);

}  // namespace output
