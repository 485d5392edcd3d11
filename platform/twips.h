#pragma once

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <cmath>

// Window layouts are measured in twips: 1440 to the inch, 15 to a pixel at 96 dots per inch.
// A twip is a length on the screen, not a pixel: where the desktop asks for larger text (a font
// DPI of 120 or 144 that Qt passes on as the screen's logical DPI rather than as a scale
// factor), the fonts grow with that DPI, and the layouts grow with them so that every caption
// still fits its place. At 96 dots per inch this is exactly 15 twips to a pixel.
namespace platform {

// The primary screen's logical dots per inch; 96 before there is an application or a screen.
inline qreal logicalDpi() {
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

inline int px(int twips) { return static_cast<int>(std::lround(twips * logicalDpi() / 1440.0)); }

inline QRect twipsRect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

inline QSize twipsSize(int width, int height) { return QSize(px(width), px(height)); }

inline QPoint twipsPoint(int x, int y) { return QPoint(px(x), px(y)); }

}  // namespace platform
