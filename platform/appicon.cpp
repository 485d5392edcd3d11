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

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <cstdio>
#include <optional>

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

const char *const *xpmNamed(const QString &name) {
    for (const Picture &picture : kPictures) {
        if (name == QLatin1String(picture.name)) return picture.xpm;
    }
    return nullptr;
}

// The width and height an XPM's first line gives, without making the picture.
QSize xpmSize(const char *const *xpm) {
    int width = 0;
    int height = 0;
    if (std::sscanf(xpm[0], "%d %d", &width, &height) != 2) return {};
    return {width, height};
}

// One of our pictures in its drawings at 16, 32 and 48 pixels, each made from its XPM when a
// size first asks for it, so that a toolbar on a screen of ordinary density holds its 16-pixel
// drawings alone. It answers as Qt's own icon of those drawings would: the smallest drawing
// that covers the size asked for, or the largest, scaled down smoothly where it is larger; a
// disabled or selected look made by the style; the results kept in the pixmap cache.
class OwnIcon final : public QIconEngine {
public:
    explicit OwnIcon(const QString &name) {
        for (const QString &size : {QString(), QStringLiteral("-32"), QStringLiteral("-48")}) {
            if (const char *const *xpm = xpmNamed(name + size)) {
                m_drawings.push_back({xpm, xpmSize(xpm), {}});
            }
        }
    }

    bool isEmpty() const { return m_drawings.empty(); }

    QIconEngine *clone() const override { return new OwnIcon(*this); }
    QString key() const override { return QStringLiteral("KorvatoOwnIcon"); }
    bool isNull() override { return m_drawings.empty(); }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode != QIcon::Normal || state != QIcon::Off) return sizes;
        for (const Drawing &drawing : m_drawings) sizes.append(drawing.size);
        return sizes;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override {
        const Drawing *drawing = bestFor(size);
        if (!drawing) return {};
        return fitted(drawing->size, size);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override {
        Drawing *drawing = bestFor(size);
        if (!drawing) return {};
        if (!drawing->made) drawing->made = QPixmap(drawing->xpm);
        QPixmap result = *drawing->made;
        const QSize target = fitted(result.size(), size);
        const QString cacheKey = QStringLiteral("korvato-own-icon-%1-%2x%3-%4")
                                     .arg(quintptr(drawing->xpm))
                                     .arg(target.width())
                                     .arg(target.height())
                                     .arg(int(mode));
        if (QPixmapCache::find(cacheKey, &result)) return result;
        if (result.size() != target) {
            result = result.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        if (mode != QIcon::Normal && qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            const QPixmap generated =
                QApplication::style()->generatedIconPixmap(mode, result, &option);
            if (!generated.isNull()) result = generated;
        }
        QPixmapCache::insert(cacheKey, result);
        return result;
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        static_cast<void>(scale);  // the size comes in device pixels already
        return pixmap(size, mode, state);
#else
        return pixmap(size * scale, mode, state);
#endif
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal scale =
            painter->device() ? painter->device()->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * scale, mode, state));
    }

private:
    struct Drawing {
        const char *const *xpm;
        QSize size;                   // from the XPM's first line
        std::optional<QPixmap> made;  // once a size has asked for it
    };

    // The smallest drawing whose area covers the size's, else the largest.
    Drawing *bestFor(const QSize &size) {
        const auto area = [](QSize s) { return qint64(s.width()) * s.height(); };
        Drawing *covering = nullptr;
        Drawing *largest = nullptr;
        for (Drawing &drawing : m_drawings) {
            const qint64 a = area(drawing.size);
            if (a >= area(size) && (!covering || a < area(covering->size))) covering = &drawing;
            if (!largest || a > area(largest->size)) largest = &drawing;
        }
        return covering ? covering : largest;
    }

    static QSize fitted(QSize drawing, const QSize &size) {
        if (!drawing.isNull() &&
            (drawing.width() > size.width() || drawing.height() > size.height()))
            drawing.scale(size, Qt::KeepAspectRatio);
        return drawing;
    }

    std::vector<Drawing> m_drawings;
};

}  // namespace

QPixmap ownPicture(const QString &name) {
    const char *const *xpm = xpmNamed(name);
    return xpm ? QPixmap(xpm) : QPixmap();
}

QIcon themedIcon(const QString &name) {
    // Ours come drawn at 16, 32 and 48 pixels, so that a screen with more pixels gets a
    // picture drawn for them rather than the 16 pixels blurred.
    auto *engine = new OwnIcon(name);
    QIcon own;
    if (engine->isEmpty()) {
        delete engine;
    } else {
        own = QIcon(engine);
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
