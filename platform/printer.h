#pragma once

#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QWidget;

namespace platform {

// Draws a document: the painter's origin is the top left corner of the paper, whatever the
// printer's margins, so that a layout can put a thing where the paper needs it (an address in
// an envelope's window); `dotsPerMillimetre` measures the device. Fonts set in points come out
// in points. A layout that needs another page asks its device (a QPagedPaintDevice) for it.
using PagePainter = std::function<void(QPainter &painter, qreal dotsPerMillimetre)>;

// A document on a printer's text-printing interface. It has a current font (name, size in
// points, underline) and a print position that starts at the top left of the printable area;
// printing a text draws it there and moves the position right by its width, a line end moves
// it back to the left edge and down by one line of the current font.
//
// Every step answers whether it was taken. Once a step has failed, or the document has ended,
// every further step fails too. Nothing reaches the printer before endDocument: a document
// dropped before its end is discarded whole, never printed half-done.
class TextDocument {
public:
    virtual ~TextDocument() = default;

    // The layout's font name, mapped through platform/fonts.h.
    [[nodiscard]] virtual bool setFontName(const QString &layoutName) = 0;
    [[nodiscard]] virtual bool setFontSize(qreal points) = 0;
    [[nodiscard]] virtual bool setUnderline(bool on) = 0;
    // Moves the print position to `column`, counted from 1 at the left edge, one column being
    // the average character width of the current font.
    [[nodiscard]] virtual bool tab(int column) = 0;
    [[nodiscard]] virtual bool print(const QString &text) = 0;
    [[nodiscard]] virtual bool lineEnd() = 0;
    // Begins another page: the print position goes back to its top left. A document of one
    // page never calls it; a printer that takes one page only answers false.
    [[nodiscard]] virtual bool newPage() { return false; }
    // How many lines of the current font one page holds; 0 when the printer cannot say.
    [[nodiscard]] virtual int linesPerPage() const { return 0; }
    // Hands the pages to the printer. False when the printer refused them.
    [[nodiscard]] virtual bool endDocument() = 0;
};

class Printer {
public:
    virtual ~Printer() = default;

    // Opens a text document, or nullptr when there is no printer to print on. The document's
    // name is what the print queue shows, and a PDF's title.
    [[nodiscard]] virtual std::unique_ptr<TextDocument> beginText(const QString &documentName) = 0;

    // Prints the widget's client area, as it would show now, as one page at its natural size
    // (scaled down only where it would not fit). False when nothing could be printed.
    [[nodiscard]] virtual bool printWidget(QWidget &widget, const QString &documentName) = 0;

    // Prints the pages drawn by `paint`, named as beginText names its document. False when
    // there is no printer to print on or the page did not reach it. A printer that only takes
    // texts and widgets answers false.
    [[nodiscard]] virtual bool paintPages(const QString &documentName, const PagePainter &paint) {
        (void)documentName;
        (void)paint;
        return false;
    }
};

// The printer the windows print on: the desktop's default printer, without a dialog. Its
// printing is done by the printing library (platform/printinglibrary.h), loaded at the first
// document; without the library there is nothing to print on, as without a printer.
Printer &defaultPrinter();
// Tests hand in a printer of their own; nullptr restores the default printer.
void setDefaultPrinterForTesting(Printer *printer);

// A printer whose pages go into a PDF file at `filePath`: one A4 page per document, its texts
// as text that can be selected and searched, titled with the document's name and made by
// "Korvato" with the version. The page is laid out exactly as on the default printer, only
// within the PDF's own margins.
//
// The file is written atomically: into a temporary file in the same folder, which replaces
// `filePath` only once it is complete. A failure leaves no half-written file behind and an
// existing file at `filePath` as it was.
//
// The PDF is written by the printing library (platform/printinglibrary.h), loaded at the first
// document. Without it nothing is begun: beginText answers nullptr, printWidget false, and
// errorString says in Czech that the printing part of Korvato is missing, naming its file.
class PdfPrinter final : public Printer {
public:
    explicit PdfPrinter(QString filePath);
    ~PdfPrinter() override;

    [[nodiscard]] std::unique_ptr<TextDocument> beginText(const QString &documentName) override;
    [[nodiscard]] bool printWidget(QWidget &widget, const QString &documentName) override;
    [[nodiscard]] bool paintPages(const QString &documentName, const PagePainter &paint) override;

    // Why the last document did not reach the file, in Qt's words (Czech where Qt's
    // translation has them); empty while nothing has failed.
    QString errorString() const { return *m_error; }

private:
    // The library's printer into the file, made at the first document; nullptr while the
    // library cannot be loaded.
    Printer *loaded();

    QString m_filePath;
    // Shared with the documents, which may outlive the printer that began them.
    std::shared_ptr<QString> m_error = std::make_shared<QString>();
    std::unique_ptr<Printer> m_loaded;
};

inline std::unique_ptr<PdfPrinter> makePdfPrinter(const QString &filePath) {
    return std::make_unique<PdfPrinter>(filePath);
}

}  // namespace platform
