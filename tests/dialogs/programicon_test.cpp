#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSet>
#include <QTemporaryDir>

#include "platform/appicon.h"

namespace {

using namespace Qt::StringLiterals;

// The icon is drawn as XPM text; a slip in that text shows up as a picture that does not load,
// has the wrong size or more colours than the 16-colour palette allows.
TEST(ProgramIcon, LoadsAtEachSizeInSixteenColours) {
    const struct {
        const char *name;
        int size;
    } pictures[] = {
        {"korvato-32", 32},
        {"korvato-48", 48},
    };
    for (const auto &p : pictures) {
        SCOPED_TRACE(p.name);
        const QImage image = platform::ownPicture(QString::fromLatin1(p.name)).toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(p.size, p.size));
        QSet<QRgb> colours;
        int transparent = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) == 0) {
                    ++transparent;
                } else {
                    colours.insert(pixel);
                }
            }
        }
        EXPECT_LE(colours.size(), 16);
        EXPECT_GE(colours.size(), 5) << "a picture, not a blob";
        // The sheet and the clock fill most of the square; the corners stay see-through.
        EXPECT_LT(transparent, image.width() * image.height() / 2);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, 0)), 0);
    }
    EXPECT_EQ(platform::programLogo().toImage(), platform::ownPicture(u"korvato-32"_s).toImage());
    const QList<QSize> sizes = platform::programIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(48, 48)));
    // A name the program has no picture for gives no picture, whatever the file system holds.
    for (const char *name : {"", "korvato", "korvato-32.xpm", "../icons/korvato-32", "Edit-Copy"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(platform::ownPicture(QString::fromLatin1(name)).isNull());
    }
}

// A toolbar picture comes from the desktop's icon theme when the desktop names a theme that
// has it; with no theme named (Qt then falls back to hicolor, which every theme inherits) the
// program's own picture is used without looking.
class ThemedIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_searchPaths = QIcon::themeSearchPaths();
        m_themeName = QIcon::themeName();
        ASSERT_TRUE(m_root.isValid());
        // Two themes that both hold a red document-new: "desktop" as a desktop's theme would
        // be, and a stand-in "hicolor".
        for (const QString &theme : {u"desktop"_s, u"hicolor"_s}) {
            QDir dir(m_root.path());
            ASSERT_TRUE(dir.mkpath(theme + u"/16x16/actions"_s));
            QFile index(dir.filePath(theme + u"/index.theme"_s));
            ASSERT_TRUE(index.open(QIODevice::WriteOnly));
            index.write(
                "[Icon Theme]\nName=T\nDirectories=16x16/actions\n\n"
                "[16x16/actions]\nSize=16\nType=Fixed\n");
            QImage red(16, 16, QImage::Format_ARGB32);
            red.fill(QColor(255, 0, 0));
            ASSERT_TRUE(red.save(dir.filePath(theme + u"/16x16/actions/document-new.png"_s)));
        }
        QIcon::setThemeSearchPaths({m_root.path()});
    }
    void TearDown() override {
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setThemeName(m_themeName);
    }

    static QRgb centre(const QIcon &icon) { return icon.pixmap(16, 16).toImage().pixel(8, 8); }

private:
    QTemporaryDir m_root;
    QStringList m_searchPaths;
    QString m_themeName;
};

TEST_F(ThemedIconTest, DesktopThemeWinsOnlyWhereTheDesktopNamesOne) {
    const QRgb red = qRgb(255, 0, 0);
    const QRgb own = platform::ownPicture(u"document-new"_s).toImage().pixel(8, 8);
    ASSERT_NE(own, red);

    QIcon::setThemeName(u"desktop"_s);
    EXPECT_EQ(centre(platform::themedIcon(u"document-new"_s)), red);
    // A picture the theme lacks is the program's own.
    EXPECT_EQ(centre(platform::themedIcon(u"edit-copy"_s)),
              platform::ownPicture(u"edit-copy"_s).toImage().pixel(8, 8));

    for (const QString &none : {u"hicolor"_s, QString()}) {
        SCOPED_TRACE(none.toStdString());
        QIcon::setThemeName(none);
        EXPECT_EQ(centre(platform::themedIcon(u"document-new"_s)), own);
    }
}

// A toolbar picture makes each drawing only when a size asks for it; it must look exactly as
// an icon holding all three drawings made up front, at every size, look and screen density.
TEST(OwnIcon, DrawsAsAnIconOfAllItsDrawings) {
    const QString name = u"document-print"_s;
    QIcon reference;
    for (const char *size : {"", "-32", "-48"})
        reference.addPixmap(platform::ownPicture(name + QLatin1String(size)));
    const QIcon own = platform::themedIcon(name);
    EXPECT_EQ(own.availableSizes(), reference.availableSizes());

    const auto drawn = [](const QIcon &icon, QSize size, qreal scale, QIcon::Mode mode) {
        QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon.paint(&painter, QRect(QPoint(), size), Qt::AlignCenter, mode);
        return image;
    };
    for (int side : {12, 16, 20, 24, 32, 40, 48, 64}) {
        for (qreal scale : {1.0, 2.0}) {
            for (QIcon::Mode mode :
                 {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                SCOPED_TRACE(testing::Message() << side << " px at " << scale << ", mode " << mode);
                const QSize size(side, side);
                EXPECT_EQ(own.actualSize(size, mode), reference.actualSize(size, mode));
                // Each from a clean cache, so that neither reads what the other made.
                QPixmapCache::clear();
                const QPixmap ownPixmap = own.pixmap(size, scale, mode);
                QPixmapCache::clear();
                const QPixmap referencePixmap = reference.pixmap(size, scale, mode);
                EXPECT_EQ(ownPixmap.devicePixelRatio(), referencePixmap.devicePixelRatio());
                EXPECT_EQ(ownPixmap.toImage(), referencePixmap.toImage());
                EXPECT_EQ(drawn(own, size, scale, mode), drawn(reference, size, scale, mode));
            }
        }
    }
    EXPECT_TRUE(platform::themedIcon(u"no-such-picture"_s).isNull());
}

}  // namespace
