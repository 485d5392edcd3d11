#pragma once

#include <QIcon>
#include <QPixmap>

namespace platform {

// The desktop id shared by the desktop entry, the metainfo and the icon.
inline constexpr auto kDesktopId = "example.korvato.Korvato";

// The program icon that every window carries; the desktop theme's icon of the same id wins
// where the theme has one.
QIcon programIcon();

// The 32 x 32 picture itself, for the startup screen's logo.
QPixmap programLogo();

}  // namespace platform
