#pragma once

#include <QRectF>
#include <QString>

#include "core/documents/letter.h"
#include "core/documents/qrcode.h"

class QPainter;

// The demand letter on A4 paper: one layout for the printer, the PDF and the preview. Every
// measure is in millimetres from the paper's top left corner.
namespace letter {

// The debtor's address is where a window envelope shows it, folded into DL or put into C5: the
// right address field of Czech business letters (ČSN 01 6910), 119 mm from the paper's left
// edge. The field is 38,1 mm high (nine lines of single spacing) and begins 40 mm from the top,
// below the heading's 30 mm and the 10 mm the norm keeps free above the field. Its first line
// and its last two stay empty, so that a letter sliding in the envelope shows nothing else in
// the window; the address itself fills at most six lines, 76,2 mm wide.
inline constexpr qreal kAddressFieldLeftMm = 119.0;
inline constexpr qreal kAddressFieldTopMm = 40.0;
inline constexpr qreal kAddressFieldHeightMm = 38.1;
inline constexpr qreal kAddressZoneWidthMm = 76.2;
inline constexpr qreal kAddressLineMm = 25.4 / 6;  // single spacing: six lines to the inch
inline constexpr int kAddressMaxLines = 6;

// The text column: 25 mm from the left edge, 20 mm from the right.
inline constexpr qreal kPageWidthMm = 210.0;
inline constexpr qreal kPageHeightMm = 297.0;
inline constexpr qreal kLeftMm = 25.0;
inline constexpr qreal kRightMm = 190.0;
inline constexpr qreal kTopMm = 15.0;
inline constexpr qreal kBottomMm = 280.0;

// The QR code itself, without its quiet zone, is 35 mm wide: a phone reads it from a hand's
// length. The module T follows from it and every other measure of the QR platba graphic
// (core/documents/qrcode.h) from T.
inline constexpr qreal kQrCodeSideMm = 35.0;

// Where the parts of the QR platba graphic lie for a code of `modules` modules per side whose
// frame's top left corner is at `topLeft`.
struct QrGraphic {
    qreal module = 0;       // T
    QRectF code;            // the modules
    QRectF frame;           // the thin line's middle: the quiet zone's outer edge
    QRectF caption;         // "QR platba", 16T × 4T, across the frame's lower line
    qreal totalHeight = 0;  // from the frame's top to the caption's bottom
};
QrGraphic qrGraphic(int modules, QPointF topLeftMm);

// Draws the letter. `code` is the payment's QR code, nullptr where the letter carries none (why
// is the dialog's and the command line's to say, not the debtor's to read).
void drawLetter(QPainter &painter, qreal dotsPerMillimetre, const korvato::letter::Letter &letter,
                const korvato::QrMatrix *code);

}  // namespace letter
