#include "platform/printer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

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

class QtTextDocument final : public TextDocument {
public:
    explicit QtTextDocument(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer)) {}
    ~QtTextDocument() override {
        // A document left open by a failing step is dropped, not printed half-done.
        if (m_painter.isActive()) {
            m_printer->abort();
            m_painter.end();
        }
    }

    bool begin() {
        if (!m_painter.begin(m_printer.get())) return false;
        applyFont();
        return true;
    }

    void setFontName(const QString &layoutName) override {
        m_fontName = layoutName;
        applyFont();
    }
    void setFontSize(qreal points) override {
        m_fontSize = points;
        applyFont();
    }
    void setUnderline(bool on) override {
        m_underline = on;
        applyFont();
    }
    void tab(int column) override {
        m_x = std::max(0, column - 1) * metrics().averageCharWidth();
    }
    void print(const QString &text) override {
        const QFontMetricsF fm = metrics();
        m_painter.drawText(QPointF(m_x, m_y + fm.ascent()), text);
        m_x += fm.horizontalAdvance(text);
    }
    void lineEnd() override {
        m_x = 0;
        m_y += metrics().lineSpacing();
    }
    bool endDocument() override { return m_painter.end(); }

private:
    QFontMetricsF metrics() const { return QFontMetricsF(m_painter.font(), m_printer.get()); }
    void applyFont() {
        if (m_painter.isActive()) {
            m_painter.setFont(mappedFont(m_fontName, m_fontSize, false, m_underline));
        }
    }

    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    QString m_fontName = QStringLiteral("Arial");
    qreal m_fontSize = 10;
    bool m_underline = false;
    qreal m_x = 0;
    qreal m_y = 0;
};

class QtPrinter final : public Printer {
public:
    explicit QtPrinter(Target target) : m_target(std::move(target)) {}

    std::unique_ptr<TextDocument> beginText(const QString &jobName) override {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!prepare(*printer, m_target, jobName)) return nullptr;
        auto document = std::make_unique<QtTextDocument>(std::move(printer));
        if (!document->begin()) return nullptr;
        return document;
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
