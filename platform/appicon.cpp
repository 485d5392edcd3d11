#include "platform/appicon.h"

// The pictures are drawn as XPM, which is C source: compiled in, they are made straight from
// their text. Read from files or resources they would go through QImageReader, which loads
// every image-format plugin there is (GIF, ICO, JPEG and libjpeg with it) to ask each whether
// it knows the format, although XPM is built into Qt.
#include "resources/icons/korvato-32.xpm"
#include "resources/icons/korvato-48.xpm"
#include "resources/toolbar/accessories-calculator.xpm"
#include "resources/toolbar/accessories-text-editor.xpm"
#include "resources/toolbar/document-new.xpm"
#include "resources/toolbar/document-print.xpm"
#include "resources/toolbar/edit-copy.xpm"
#include "resources/toolbar/help-about.xpm"
#include "resources/toolbar/help-contents.xpm"
#include "resources/toolbar/preferences-system.xpm"

namespace platform {

namespace {

struct Picture {
    const char *name;
    const char *const *xpm;
};

// clang-format off
constexpr Picture kPictures[] = {
    {"korvato-32",              korvato_32},
    {"korvato-48",              korvato_48},
    {"accessories-calculator",  accessories_calculator},
    {"accessories-text-editor", accessories_text_editor},
    {"document-new",            document_new},
    {"document-print",          document_print},
    {"edit-copy",               edit_copy},
    {"help-about",              help_about},
    {"help-contents",           help_contents},
    {"preferences-system",      preferences_system},
};
// clang-format on

// Whether the desktop names an icon theme. Without one Qt falls back to "hicolor", the theme
// every theme inherits, which holds the programs' own icons (ours among them, made from these
// same pictures) and no toolbar pictures. Looking there would only cost the parse of its
// index, some 650 sections, before the first window.
bool desktopHasIconTheme() {
    const QString theme = QIcon::themeName();
    return !theme.isEmpty() && theme != QLatin1String("hicolor");
}

}  // namespace

QPixmap ownPicture(const QString &name) {
    for (const Picture &picture : kPictures) {
        if (name == QLatin1String(picture.name)) return QPixmap(picture.xpm);
    }
    return {};
}

QIcon themedIcon(const QString &name) {
    const QIcon own(ownPicture(name));
    return desktopHasIconTheme() ? QIcon::fromTheme(name, own) : own;
}

QIcon programIcon() {
    static const QIcon icon = [] {
        QIcon own;
        for (const char *size : {"korvato-32", "korvato-48"}) {
            own.addPixmap(ownPicture(QLatin1String(size)));
        }
        return desktopHasIconTheme() ? QIcon::fromTheme(QString::fromLatin1(kDesktopId), own) : own;
    }();
    return icon;
}

QPixmap programLogo() { return ownPicture(QStringLiteral("korvato-32")); }

}  // namespace platform
