#include "platform/printing/printdevice.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QWidget>
#include <cerrno>
#include <utility>

#include "core/product/version.h"
#include "platform/fonts.h"
#include "platform/printer.h"
#include "platform/qtext.h"

namespace platform {

QPageLayout pdfPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Point);
}

QString creatorName() { return QStringLiteral("Korvato ") + toQString(korvato::kVersion); }

bool setUpDefaultPrinter(QPrinter &printer, const QString &documentName) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return false;
    printer.setPrinterName(info.printerName());
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setDocName(documentName);
    printer.setCreator(creatorName());
    // The printer's own margins stay: they are where it can print.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(false);
    return true;
}

namespace {

// Where one page goes: the device it is measured against and painted on, and what has to
// happen before and after the painting.
class PageTarget {
public:
    virtual ~PageTarget() = default;
    virtual QPagedPaintDevice &device() = 0;
    // Before the page is painted; false when the target cannot take it.
    [[nodiscard]] virtual bool open() { return true; }
    // After the painting, `painted` saying whether it went through: whether the page arrived.
    [[nodiscard]] virtual bool close(bool painted) { return painted; }
};

// A printer, owned or held by someone else. Its page arrives when the painter ends on it.
class PrinterTarget final : public PageTarget {
public:
    explicit PrinterTarget(std::unique_ptr<QPrinter> owned)
        : m_owned(std::move(owned)), m_printer(m_owned.get()) {}
    explicit PrinterTarget(QPrinter &held) : m_printer(&held) {}
    QPagedPaintDevice &device() override { return *m_printer; }

private:
    std::unique_ptr<QPrinter> m_owned;
    QPrinter *m_printer;
};

// A PDF file, written through QSaveFile: the page goes into a temporary file in the target's
// folder, and only a complete file is renamed over the target.
//
// The page is made in memory and handed to the file in one piece. QSaveFile (Qt 6.4) does not
// notice a write that a full disk cuts short while commit empties its buffer, and would put a
// truncated file in place; written and flushed here, the bytes are checked before the commit,
// which then only renames.
class PdfFileTarget final : public PageTarget {
public:
    PdfFileTarget(const QString &filePath, const QString &documentName,
                  std::shared_ptr<QString> error)
        : m_file(filePath), m_writer(&m_page), m_error(std::move(error)) {
        m_page.open(QIODevice::WriteOnly);
        m_writer.setTitle(documentName);
        m_writer.setCreator(creatorName());
        m_writer.setPageLayout(pdfPageLayout());
        // The resolution a QPrinter writing a PDF has, so that both measure alike.
        m_writer.setResolution(1200);
        m_error->clear();
    }
    QPagedPaintDevice &device() override { return m_writer; }

    // Opened before the painting, so that a folder that takes no file is told at once.
    bool open() override {
        if (m_file.open(QIODevice::WriteOnly)) return true;
        *m_error = m_file.errorString();
        return false;
    }
    bool close(bool painted) override {
        if (!painted) return fail(QStringLiteral("Stránku se nepodařilo vykreslit."));
        const QByteArray &bytes = m_page.data();
        errno = 0;
        if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
            // Qt names no reason for a write cut short; the system does.
            const int reason = errno;
            return fail(reason ? qt_error_string(reason) : m_file.errorString());
        }
        if (m_file.commit()) return true;
        *m_error = m_file.errorString();
        return false;
    }

private:
    bool fail(const QString &reason) {
        *m_error = reason;
        m_file.cancelWriting();  // the temporary file goes with the QSaveFile
        return false;
    }

    QSaveFile m_file;
    QBuffer m_page;
    QPdfWriter m_writer;  // writes into m_page, so declared after it
    std::shared_ptr<QString> m_error;
};

// The steps only lay the texts out, measured in the target's own resolution; the target is
// opened at the end of the document and gets the whole page at once. A document dropped before
// its end so never reaches it: the print engines cannot take back a page once it is begun
// (QPrinter::abort does nothing on CUPS), and ending it would print it half-done.
class LaidOutDocument final : public TextDocument {
public:
    explicit LaidOutDocument(std::unique_ptr<PageTarget> target) : m_target(std::move(target)) {}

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
        m_texts.append({font(), QPointF(m_x, m_y + fm.ascent()), text, m_page});
        m_x += fm.horizontalAdvance(text);
        return true;
    }
    bool lineEnd() override {
        if (m_ended) return false;
        m_x = 0;
        m_y += metrics().lineSpacing();
        return true;
    }
    bool newPage() override {
        if (m_ended) return false;
        m_x = 0;
        m_y = 0;
        ++m_page;
        return true;
    }
    int linesPerPage() const override {
        const QPagedPaintDevice &device = m_target->device();
        const qreal height = device.pageLayout().paintRectPixels(device.logicalDpiY()).height();
        return std::max(0, static_cast<int>(height / metrics().lineSpacing()));
    }
    bool endDocument() override {
        if (m_ended) return false;
        m_ended = true;
        if (!m_target->open()) return false;
        QPainter painter;
        bool painted = painter.begin(&m_target->device());
        int page = 0;
        if (painted) {
            for (const Text &text : std::as_const(m_texts)) {
                // The pages follow one another; the device begins each on the painter.
                while (painted && page < text.page) {
                    painted = m_target->device().newPage();
                    ++page;
                }
                if (!painted) break;
                painter.setFont(text.font);
                painter.drawText(text.at, text.text);
            }
            painted = painter.end() && painted;
        }
        return m_target->close(painted);
    }

private:
    struct Text {
        QFont font;
        QPointF at;  // the left end of the base line
        QString text;
        int page = 0;  // counted from 0
    };

    QFont font() const { return mappedFont(m_fontName, m_fontSize, false, m_underline); }
    // Measured against the target, as the painter on it will measure.
    QFontMetricsF metrics() const { return QFontMetricsF(font(), &m_target->device()); }

    std::unique_ptr<PageTarget> m_target;
    QList<Text> m_texts;
    QString m_fontName = QStringLiteral("Arial");
    qreal m_fontSize = 10;
    bool m_underline = false;
    qreal m_x = 0;
    qreal m_y = 0;
    int m_page = 0;
    bool m_ended = false;
};

bool printWidgetOn(PageTarget &target, QWidget &widget) {
    // Rendering a widget straight onto a printer goes through a bitmap; recorded as a picture
    // first, its texts reach the page as text, sharp and searchable. Played back, the picture
    // keeps its physical size: the window's natural size on paper.
    QPicture picture;
    QPainter recorder(&picture);
    widget.render(&recorder, QPoint(), QRegion(),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    recorder.end();

    if (!target.open()) return false;
    QPagedPaintDevice &device = target.device();
    QPainter painter;
    bool painted = painter.begin(&device);
    if (painted) {
        const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiX());
        const qreal toDevice = device.logicalDpiX() / qreal(picture.logicalDpiX());
        const qreal fit = std::min({1.0, page.width() / (widget.width() * toDevice),
                                    page.height() / (widget.height() * toDevice)});
        painter.scale(fit, fit);
        painter.drawPicture(0, 0, picture);
        painted = painter.end();
    }
    return target.close(painted);
}

// The whole page is drawn in one go, with nothing to fail on the way but the target itself.
bool paintPagesOn(PageTarget &target, const PagePainter &paint) {
    if (!target.open()) return false;
    QPagedPaintDevice &device = target.device();
    QPainter painter;
    bool painted = painter.begin(&device);
    if (painted) {
        const int dpi = device.logicalDpiX();
        // The painter starts at the printable area's corner; the layout measures from the
        // paper's.
        painter.translate(-device.pageLayout().paintRectPixels(dpi).topLeft());
        paint(painter, dpi / 25.4);
        painted = painter.end();
    }
    return target.close(painted);
}

// The desktop's default printer, looked for anew at each document.
class DefaultPrinter final : public Printer {
public:
    std::unique_ptr<TextDocument> beginText(const QString &documentName) override {
        auto target = openDefault(documentName);
        if (!target) return nullptr;
        return std::make_unique<LaidOutDocument>(std::move(target));
    }
    bool printWidget(QWidget &widget, const QString &documentName) override {
        auto target = openDefault(documentName);
        return target && printWidgetOn(*target, widget);
    }
    bool paintPages(const QString &documentName, const PagePainter &paint) override {
        auto target = openDefault(documentName);
        return target && paintPagesOn(*target, paint);
    }

private:
    static std::unique_ptr<PageTarget> openDefault(const QString &documentName) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!setUpDefaultPrinter(*printer, documentName)) return nullptr;
        return std::make_unique<PrinterTarget>(std::move(printer));
    }
};

// Documents drawn on a printer that someone else holds and has set up.
class HeldPrinter final : public Printer {
public:
    explicit HeldPrinter(QPrinter &device) : m_device(device) {}
    std::unique_ptr<TextDocument> beginText(const QString &) override {
        return std::make_unique<LaidOutDocument>(std::make_unique<PrinterTarget>(m_device));
    }
    bool printWidget(QWidget &widget, const QString &) override {
        PrinterTarget target(m_device);
        return printWidgetOn(target, widget);
    }
    bool paintPages(const QString &, const PagePainter &paint) override {
        PrinterTarget target(m_device);
        return paintPagesOn(target, paint);
    }

private:
    QPrinter &m_device;
};

// A PDF file at a path, a new file for each document.
class PdfFilePrinter final : public Printer {
public:
    PdfFilePrinter(QString filePath, std::shared_ptr<QString> error)
        : m_filePath(std::move(filePath)), m_error(std::move(error)) {}

    std::unique_ptr<TextDocument> beginText(const QString &documentName) override {
        return std::make_unique<LaidOutDocument>(
            std::make_unique<PdfFileTarget>(m_filePath, documentName, m_error));
    }
    bool printWidget(QWidget &widget, const QString &documentName) override {
        PdfFileTarget target(m_filePath, documentName, m_error);
        return printWidgetOn(target, widget);
    }
    bool paintPages(const QString &documentName, const PagePainter &paint) override {
        PdfFileTarget target(m_filePath, documentName, m_error);
        return paintPagesOn(target, paint);
    }

private:
    QString m_filePath;
    std::shared_ptr<QString> m_error;
};

}  // namespace

Printer &systemDefaultPrinter() {
    static DefaultPrinter printer;
    return printer;
}

std::unique_ptr<Printer> pdfFilePrinter(const QString &filePath, std::shared_ptr<QString> error) {
    return std::make_unique<PdfFilePrinter>(filePath, std::move(error));
}

std::unique_ptr<Printer> printerOn(QPrinter &device) {
    return std::make_unique<HeldPrinter>(device);
}

}  // namespace platform
