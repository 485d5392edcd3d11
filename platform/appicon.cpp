#include "platform/appicon.h"

// The pictures are drawn as XPM, which is C source: compiled in, they are made straight from
// their text. Read from files or resources they would go through QImageReader, which loads
// every image-format plugin there is (GIF, ICO, JPEG and libjpeg with it) to ask each whether
// it knows the format, although XPM is built into Qt.
#include "resources/icons/korvato-32.xpm"
#include "resources/icons/korvato-48.xpm"
#include "resources/toolbar/accessories-calculator-32.xpm"
#include "resources/toolbar/accessories-calculator-48.xpm"
#include "resources/toolbar/accessories-calculator.xpm"
#include "resources/toolbar/accessories-text-editor-32.xpm"
#include "resources/toolbar/accessories-text-editor-48.xpm"
#include "resources/toolbar/accessories-text-editor.xpm"
#include "resources/toolbar/document-new-32.xpm"
#include "resources/toolbar/document-new-48.xpm"
#include "resources/toolbar/document-new.xpm"
#include "resources/toolbar/document-print-32.xpm"
#include "resources/toolbar/document-print-48.xpm"
#include "resources/toolbar/document-print.xpm"
#include "resources/toolbar/edit-copy-32.xpm"
#include "resources/toolbar/edit-copy-48.xpm"
#include "resources/toolbar/edit-copy.xpm"
#include "resources/toolbar/help-about-32.xpm"
#include "resources/toolbar/help-about-48.xpm"
#include "resources/toolbar/help-about.xpm"
#include "resources/toolbar/help-contents-32.xpm"
#include "resources/toolbar/help-contents-48.xpm"
#include "resources/toolbar/help-contents.xpm"
#include "resources/toolbar/preferences-system-32.xpm"
#include "resources/toolbar/preferences-system-48.xpm"
#include "resources/toolbar/preferences-system.xpm"

namespace platform {

namespace {

struct Picture {
    const char *name;
    const char *const *xpm;
};

// clang-format off
constexpr Picture kPictures[] = {
    {"korvato-32",                 korvato_32},
    {"korvato-48",                 korvato_48},
    {"accessories-calculator",     accessories_calculator},
    {"accessories-calculator-32",  accessories_calculator_32},
    {"accessories-calculator-48",  accessories_calculator_48},
    {"accessories-text-editor",    accessories_text_editor},
    {"accessories-text-editor-32", accessories_text_editor_32},
    {"accessories-text-editor-48", accessories_text_editor_48},
    {"document-new",               document_new},
    {"document-new-32",            document_new_32},
    {"document-new-48",            document_new_48},
    {"document-print",             document_print},
    {"document-print-32",          document_print_32},
    {"document-print-48",          document_print_48},
    {"edit-copy",                  edit_copy},
    {"edit-copy-32",               edit_copy_32},
    {"edit-copy-48",               edit_copy_48},
    {"help-about",                 help_about},
    {"help-about-32",              help_about_32},
    {"help-about-48",              help_about_48},
    {"help-contents",              help_contents},
    {"help-contents-32",           help_contents_32},
    {"help-contents-48",           help_contents_48},
    {"preferences-system",         preferences_system},
    {"preferences-system-32",      preferences_system_32},
    {"preferences-system-48",      preferences_system_48},
};
// clang-format on

// Whether the desktop names an icon theme. Without one Qt falls back to "hicolor", the theme
// every theme inherits, which holds the programs' own icons (ours among them, made from these
// same pictures) and no toolbar pictures. Looking there would only cost the parse of its
// index: some 650 sections, 29 million instructions and 0.1 MiB of heap to keep them.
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
    // Ours come drawn at 16, 32 and 48 pixels, so that a screen with more pixels gets a
    // picture drawn for them rather than the 16 pixels blurred.
    QIcon own;
    for (const QString &size : {QString(), QStringLiteral("-32"), QStringLiteral("-48")}) {
        const QPixmap picture = ownPicture(name + size);
        if (!picture.isNull()) own.addPixmap(picture);
    }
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
