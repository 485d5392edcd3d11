#pragma once

#include <QIcon>
#include <QPixmap>

namespace platform {

// The desktop id shared by the desktop entry, the metainfo and the icon.
inline constexpr auto kDesktopId = "example.korvato.Korvato";

// The program icon that every window carries; the desktop's icon theme wins where the desktop
// names one and it has an icon of the program's id.
QIcon programIcon();

// The 32 x 32 picture itself, for the startup screen's logo.
QPixmap programLogo();

// One of the program's own pictures under resources/ by its file name without ".xpm"
// ("korvato-32", "document-new", "document-new-32", ...); a null pixmap for any other name.
QPixmap ownPicture(const QString &name);

// The picture `name` from the desktop's icon theme where the desktop names one and it has the
// picture, else the program's own picture of that name with its larger drawings ("-32", "-48").
QIcon themedIcon(const QString &name);

}  // namespace platform
