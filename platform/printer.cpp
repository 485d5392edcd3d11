#include "platform/printer.h"

#include <QFontMetricsF>
#include <QList>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <utility>

#include "platform/fonts.h"

namespace platform {

namespace {

// Where the page comes out: the default printer, or a PDF file.
struct Target {
    QString pdfPath;  // empty: the default printer
};

// Sets up `printer` for `target`; false when there is nothing to print on. With no default
// printer QPrinter would quietly fall back to writing a PDF somewhere, so that is checked first.
bool prepare(QPrinter &printer, const Target &target, const QString &jobName) {
    if (target.pdfPath.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) return false;
        printer.setPrinterName(info.printerName());
        printer.setOutputFormat(QPrinter::NativeFormat);
    } else {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target.pdfPath);
    }
    printer.setDocName(jobName);
    printer.setCreator(QStringLiteral("Korvato"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(false);
    return true;
}

// The steps only lay the texts out, measured in the printer's own resolution; the printer is
// opened at the end of the document and gets the whole page at once. A document dropped before
// its end so never reaches the printer: the print engines cannot take back a page once it is
// begun (QPrinter::abort does nothing on CUPS), and ending it would print it half-done.
class QtTextDocument final : public TextDocument {
public:
    explicit QtTextDocument(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer)) {}

    bool setFontName(const QString &layoutName) override {
        if (m_ended) return false;
        m_fontName = layoutName;
        return true;
    }
    bool setFontSize(qreal points) override {
        if (m_ended) return false;
        m_fontSize = points;
        return true;
    }
    bool setUnderline(bool on) override {
        if (m_ended) return false;
        m_underline = on;
        return true;
    }
    bool tab(int column) override {
        if (m_ended) return false;
        m_x = std::max(0, column - 1) * metrics().averageCharWidth();
        return true;
    }
    bool print(const QString &text) override {
        if (m_ended) return false;
        const QFontMetricsF fm = metrics();
        m_texts.append({font(), QPointF(m_x, m_y + fm.ascent()), text});
        m_x += fm.horizontalAdvance(text);
        return true;
    }
    bool lineEnd() override {
        if (m_ended) return false;
        m_x = 0;
        m_y += metrics().lineSpacing();
        return true;
    }
    bool endDocument() override {
        if (m_ended) return false;
        m_ended = true;
        QPainter painter;
        if (!painter.begin(m_printer.get())) return false;
        for (const Text &text : std::as_const(m_texts)) {
            painter.setFont(text.font);
            painter.drawText(text.at, text.text);
        }
        return painter.end();
    }

private:
    struct Text {
        QFont font;
        QPointF at;  // the left end of the base line
        QString text;
    };

    QFont font() const { return mappedFont(m_fontName, m_fontSize, false, m_underline); }
    // Measured against the printer, as the painter on it will measure.
    QFontMetricsF metrics() const { return QFontMetricsF(font(), m_printer.get()); }

    std::unique_ptr<QPrinter> m_printer;
    QList<Text> m_texts;
    QString m_fontName = QStringLiteral("Arial");
    qreal m_fontSize = 10;
    bool m_underline = false;
    qreal m_x = 0;
    qreal m_y = 0;
    bool m_ended = false;
};

class QtPrinter final : public Printer {
public:
    explicit QtPrinter(Target target) : m_target(std::move(target)) {}

    std::unique_ptr<TextDocument> beginText(const QString &jobName) override {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!prepare(*printer, m_target, jobName)) return nullptr;
        return std::make_unique<QtTextDocument>(std::move(printer));
    }

    bool printWidget(QWidget &widget, const QString &jobName) override {
        QPrinter printer(QPrinter::HighResolution);
        if (!prepare(printer, m_target, jobName)) return false;
        // Rendering a widget straight onto a printer goes through a bitmap; recorded as a
        // picture first, its texts reach the page as text, sharp and searchable. Played
        // back, the picture keeps its physical size: the window's natural size on paper.
        QPicture picture;
        QPainter recorder(&picture);
        widget.render(&recorder, QPoint(), QRegion(),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
        recorder.end();

        QPainter painter;
        if (!painter.begin(&printer)) return false;
        const QRectF page = printer.pageRect(QPrinter::DevicePixel);
        const qreal toDevice = printer.logicalDpiX() / qreal(picture.logicalDpiX());
        const qreal fit = std::min({1.0, page.width() / (widget.width() * toDevice),
                                    page.height() / (widget.height() * toDevice)});
        painter.scale(fit, fit);
        painter.drawPicture(0, 0, picture);
        return painter.end();
    }

private:
    Target m_target;
};

Printer *&testPrinter() {
    static Printer *printer = nullptr;
    return printer;
}

}  // namespace

Printer &defaultPrinter() {
    if (testPrinter()) return *testPrinter();
    static QtPrinter printer{Target{}};
    return printer;
}

void setDefaultPrinterForTesting(Printer *printer) { testPrinter() = printer; }

std::unique_ptr<Printer> makePdfPrinter(const QString &filePath) {
    return std::make_unique<QtPrinter>(Target{filePath});
}

}  // namespace platform
