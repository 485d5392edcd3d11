#include "letter/letterpage.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegularExpression>
#include <algorithm>

#include "platform/fonts.h"
#include "platform/qtext.h"

namespace letter {

namespace {

using korvato::letter::kTableColumns;
using korvato::letter::Letter;
using korvato::letter::TableRow;

constexpr qreal kBodyPoints = 10.5;
constexpr qreal kTablePoints = 9.0;
constexpr qreal kParagraphGapMm = 2.5;
constexpr qreal kBeforeClosingMm = 3;
constexpr qreal kClosingGapMm = 14;  // room for the hand's signature

// The invoice table's columns, in millimetres, together the text column's 165; the first three
// texts on the left, the amounts on the right. The last is wide enough for its heading with
// the date, "Úrok k 30. 12. 2026".
constexpr std::array<qreal, kTableColumns> kColumnMm{27, 21, 20, 23, 20, 23, 31};
constexpr qreal kColumnGapMm = 2;

QFont bodyFont(qreal points = kBodyPoints, bool bold = false) {
    return platform::mappedFont(QStringLiteral("Arial"), points, bold);
}

// Lays the letter out top down on the page, starting a new page where the next block would
// cross the bottom margin.
class Writer {
public:
    Writer(QPainter &painter, qreal dotsPerMm) : m_painter(painter), m_dpm(dotsPerMm) {}

    qreal y() const { return m_y; }
    void setY(qreal mm) { m_y = mm; }
    void skip(qreal mm) { m_y += mm; }
    qreal dots(qreal mm) const { return mm * m_dpm; }
    QRectF dots(const QRectF &mm) const {
        return {dots(mm.x()), dots(mm.y()), dots(mm.width()), dots(mm.height())};
    }

    // The height in millimetres `text` takes in `font` wrapped to `widthMm`.
    qreal height(const QString &text, const QFont &font, qreal widthMm) const {
        m_painter.setFont(font);
        const QRectF bounds = m_painter.boundingRect(QRectF(0, 0, dots(widthMm), 1e9),
                                                     Qt::TextWordWrap | Qt::AlignLeft, text);
        return bounds.height() / m_dpm;
    }
    qreal lineMm(const QFont &font) const {
        return QFontMetricsF(font, m_painter.device()).lineSpacing() / m_dpm;
    }

    // A new page when `mm` more would not fit; whether one began.
    bool need(qreal mm) {
        if (m_y + mm <= kBottomMm) return false;
        if (auto *device = dynamic_cast<QPagedPaintDevice *>(m_painter.device())) {
            device->newPage();
        }
        m_y = kTopMm;
        return true;
    }

    // Text at a place, not moving the writer.
    void textAt(const QRectF &mm, const QString &text, const QFont &font, int flags) {
        m_painter.setFont(font);
        m_painter.drawText(dots(mm), flags, text);
    }

    // The height of a paragraph over the text column.
    qreal height(const QString &text, const QFont &font) const {
        return height(text, font, kRightMm - kLeftMm);
    }

    // A paragraph over the text column. `keepMm`: what follows it after its gap, which goes to
    // the next page with it rather than stand there alone.
    void paragraph(const QString &text, const QFont &font = bodyFont(),
                   qreal gapMm = kParagraphGapMm, qreal keepMm = 0) {
        const qreal width = kRightMm - kLeftMm;
        const qreal h = height(text, font, width);
        need(keepMm > 0 ? h + gapMm + keepMm : h);
        textAt(QRectF(kLeftMm, m_y, width, h + 1), text, font, Qt::TextWordWrap | Qt::AlignLeft);
        m_y += h + gapMm;
    }

    void line(qreal fromMm, qreal toMm, qreal atMm, qreal widthPoints) {
        QPen pen(Qt::black);
        pen.setWidthF(dots(widthPoints * 25.4 / 72));
        m_painter.setPen(pen);
        m_painter.drawLine(QPointF(dots(fromMm), dots(atMm)), QPointF(dots(toMm), dots(atMm)));
    }

    QPainter &painter() { return m_painter; }

private:
    QPainter &m_painter;
    qreal m_dpm;
    qreal m_y = kTopMm;
};

QString q(const std::string &text) { return platform::toQString(text); }

// A paragraph's text with the blanks inside a date or an amount made unbreakable, as Czech
// typesetting keeps "2. 3. 2024" and "12 100,00 Kč" on one line.
QString unbroken(const std::string &text) {
    static const QRegularExpression inside(QStringLiteral("(?<=\\d\\.|\\d) (?=\\d|Kč)"));
    return q(text).replace(inside, QString(QChar(0x00A0)));
}

void drawHeading(Writer &w, const Letter &letter) {
    qreal y = kTopMm;
    for (std::size_t i = 0; i < letter.creditorHeading.size(); ++i) {
        const QFont font = i == 0 ? bodyFont(12, true) : bodyFont(9);
        const qreal h = w.lineMm(font);
        w.textAt(QRectF(kLeftMm, y, kRightMm - kLeftMm, h), q(letter.creditorHeading[i]), font,
                 Qt::AlignLeft | Qt::AlignTop);
        y += h;
    }
    // The heading ends above 30 mm, where the norm's heading space ends.
    w.line(kLeftMm, kRightMm, std::max(y + 1, 30.0), 0.5);
}

void drawAddress(Writer &w, const Letter &letter) {
    const QFont font = bodyFont(kBodyPoints);
    qreal y = kAddressFieldTopMm + kAddressLineMm;  // the field's first line stays empty
    const std::size_t lines = std::min<std::size_t>(letter.debtorAddress.size(), kAddressMaxLines);
    for (std::size_t i = 0; i < lines; ++i) {
        w.textAt(QRectF(kAddressFieldLeftMm, y, kAddressZoneWidthMm, kAddressLineMm),
                 q(letter.debtorAddress[i]), i == 0 ? bodyFont(kBodyPoints, true) : font,
                 Qt::AlignLeft | Qt::AlignVCenter);
        y += kAddressLineMm;
    }
}

void drawTableRow(Writer &w, const TableRow &row, const QFont &font, qreal h) {
    qreal x = kLeftMm;
    for (std::size_t c = 0; c < kTableColumns; ++c) {
        const int align = (c < 3 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        // The texts end a gap before the next column begins.
        const QRectF cell(c < 3 ? x : x + kColumnGapMm, w.y(), kColumnMm[c] - kColumnGapMm, h);
        w.textAt(cell, q(row[c]), font, align | Qt::TextSingleLine);
        x += kColumnMm[c];
    }
    w.skip(h);
}

void drawTable(Writer &w, const Letter &letter) {
    const QFont font = bodyFont(kTablePoints);
    const QFont bold = bodyFont(kTablePoints, true);
    const qreal h = w.lineMm(font) * 1.3;
    const auto header = [&] {
        drawTableRow(w, letter.tableHeader, bold, h);
        w.line(kLeftMm, kRightMm, w.y(), 0.75);
    };
    w.need(3 * h);
    header();
    // A table that goes on over the next page starts there with its header again.
    for (const TableRow &row : letter.tableRows) {
        if (w.need(2 * h)) header();
        drawTableRow(w, row, font, h);
    }
    if (w.need(2 * h)) header();
    w.line(kLeftMm, kRightMm, w.y(), 0.75);
    drawTableRow(w, letter.tableTotal, bold, h);
    w.skip(kParagraphGapMm);
}

void drawQrGraphic(Writer &w, const korvato::QrMatrix &code, QPointF topLeftMm) {
    QPainter &painter = w.painter();
    const QrGraphic g = qrGraphic(code.size, topLeftMm);

    // The dark modules as one path of row runs: filled as one shape, neighbouring modules show
    // no seam between them when a viewer smooths the edges.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < code.size; ++y) {
        for (int x = 0; x < code.size;) {
            if (!code.isDark(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < code.size && code.isDark(end, y)) ++end;
            path.addRect(w.dots(QRectF(g.code.x() + x * g.module, g.code.y() + y * g.module,
                                       (end - x) * g.module, g.module)));
            x = end;
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(path);
    painter.setBrush(Qt::NoBrush);

    // The frame: its lower line leaves room for the caption and 2T either side of it.
    QPen pen(Qt::black);
    pen.setWidthF(w.dots(korvato::kQrFrameLinePoints * 25.4 / 72));
    painter.setPen(pen);
    const QRectF f = w.dots(g.frame);
    const qreal gapLeft = w.dots(g.caption.left() - korvato::kQrCaptionGapModules * g.module);
    const qreal gapRight = w.dots(g.caption.right() + korvato::kQrCaptionGapModules * g.module);
    painter.drawLine(f.topLeft(), f.topRight());
    painter.drawLine(f.topLeft(), f.bottomLeft());
    painter.drawLine(f.topRight(), f.bottomRight());
    painter.drawLine(f.bottomLeft(), QPointF(gapLeft, f.bottom()));
    painter.drawLine(QPointF(gapRight, f.bottom()), f.bottomRight());

    // "QR platba" in Arial Bold, sized to fill its 16T width.
    QFont font = platform::mappedFont(QStringLiteral("Arial"), 10, true);
    const QString caption = platform::toQString(korvato::kQrPaymentCaption);
    const qreal natural = QFontMetricsF(font, painter.device()).horizontalAdvance(caption);
    font.setPointSizeF(10 * w.dots(g.caption.width()) / natural);
    painter.setFont(font);
    painter.drawText(w.dots(g.caption), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     caption);
}

// The height of the payment details beside the code, with the gap after them.
qreal paymentHeight(const Writer &w, const Letter &letter, const korvato::QrMatrix *code) {
    const qreal details = w.lineMm(bodyFont()) * static_cast<qreal>(letter.payment.size());
    return std::max(details, code ? qrGraphic(code->size, {}).totalHeight : 0) + kParagraphGapMm;
}

// `keepMm` as for a paragraph.
void drawPayment(Writer &w, const Letter &letter, const korvato::QrMatrix *code, qreal keepMm) {
    const QFont font = bodyFont();
    const QFont bold = bodyFont(kBodyPoints, true);
    const qreal h = w.lineMm(font);
    const QrGraphic g = code ? qrGraphic(code->size, {}) : QrGraphic{};
    w.need(paymentHeight(w, letter, code) + keepMm);
    const qreal top = w.y();
    qreal y = top;
    for (const korvato::letter::PaymentDetail &detail : letter.payment) {
        w.textAt(QRectF(kLeftMm, y, 40, h), q(detail.label), font, Qt::AlignLeft | Qt::AlignTop);
        w.textAt(QRectF(kLeftMm + 40, y, 75, h), q(detail.value), bold,
                 Qt::AlignLeft | Qt::AlignTop);
        y += h;
    }
    qreal bottom = y;
    if (code) {
        // The code at the right edge of the text column, its top with the details'.
        const QPointF at(kRightMm - g.frame.width(), top);
        drawQrGraphic(w, *code, at);
        bottom = std::max(bottom, top + g.totalHeight);
    }
    w.setY(bottom + kParagraphGapMm);
}

}  // namespace

QrGraphic qrGraphic(int modules, QPointF topLeftMm) {
    QrGraphic g;
    if (modules <= 0) return g;
    g.module = kQrCodeSideMm / modules;
    const qreal quiet = korvato::kQrQuietZoneModules * g.module;
    const qreal side = kQrCodeSideMm + 2 * quiet;
    g.frame = QRectF(topLeftMm, QSizeF(side, side));
    g.code = QRectF(topLeftMm + QPointF(quiet, quiet), QSizeF(kQrCodeSideMm, kQrCodeSideMm));
    const qreal captionHeight = korvato::kQrCaptionHeightModules * g.module;
    g.caption = QRectF(g.code.left(), g.frame.bottom() - captionHeight / 2,
                       korvato::kQrCaptionWidthModules * g.module, captionHeight);
    g.totalHeight = g.caption.bottom() - g.frame.top();
    return g;
}

void drawLetter(QPainter &painter, qreal dotsPerMillimetre, const Letter &letter,
                const korvato::QrMatrix *code) {
    Writer w(painter, dotsPerMillimetre);
    painter.setPen(Qt::black);
    drawHeading(w, letter);
    drawAddress(w, letter);
    painter.setPen(Qt::black);

    // The body begins below the address field and the 10 mm the norm keeps free under it.
    w.setY(kAddressFieldTopMm + kAddressFieldHeightMm + 6);
    const QFont body = bodyFont();
    w.textAt(QRectF(kLeftMm, w.y(), kRightMm - kLeftMm, w.lineMm(body)), q(letter.placeAndDate),
             body, Qt::AlignRight | Qt::AlignTop);
    w.skip(w.lineMm(body) + 4);
    w.paragraph(q(letter.title), bodyFont(14, true), 1);
    w.paragraph(q(letter.subject), bodyFont(kBodyPoints, true), 5);
    w.paragraph(q(letter.salutation));
    w.paragraph(unbroken(letter.introduction));
    drawTable(w, letter);
    painter.setPen(Qt::black);
    if (letter.costs) w.paragraph(unbroken(*letter.costs), body, 1);
    w.paragraph(unbroken(letter.total), bodyFont(kBodyPoints, true));
    for (const std::string &sentence : letter.runningInterest)
        w.paragraph(unbroken(sentence), body, 1.5);
    w.skip(1.5);
    // The closing lines never stand alone on a page: the block before them goes over with
    // them, and the demand, which ends in "na tento účet:", with its payment details.
    const qreal signatureMm = w.height(q(letter.signature), body);
    const qreal closingMm =
        kBeforeClosingMm + w.height(q(letter.closing), body) + kClosingGapMm + signatureMm;
    const qreal afterPaymentMm = letter.lawsuit ? 0 : closingMm;
    w.paragraph(unbroken(letter.demand), body, kParagraphGapMm,
                paymentHeight(w, letter, code) + afterPaymentMm);
    drawPayment(w, letter, code, afterPaymentMm);
    painter.setPen(Qt::black);
    if (letter.lawsuit) {
        w.paragraph(unbroken(*letter.lawsuit), bodyFont(kBodyPoints, true), kParagraphGapMm,
                    closingMm);
    }
    w.skip(kBeforeClosingMm);
    w.paragraph(q(letter.closing), body, kClosingGapMm, signatureMm);
    w.paragraph(q(letter.signature));
}

}  // namespace letter
