#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Window layouts are measured in twips: 1440 to the inch, 15 to a pixel at 96 dots per inch.
namespace platform {

constexpr int px(int twips) { return (twips + 7) / 15; }

constexpr QRect twipsRect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

constexpr QSize twipsSize(int width, int height) { return QSize(px(width), px(height)); }

constexpr QPoint twipsPoint(int x, int y) { return QPoint(px(x), px(y)); }

}  // namespace platform
