#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

#include "platform/appicon.h"

namespace {

// The icon is drawn as XPM text; a slip in that text shows up as a picture that does not load,
// has the wrong size or more colours than the 16-colour palette allows.
TEST(ProgramIcon, LoadsAtEachSizeInSixteenColours) {
    const struct {
        const char *file;
        int size;
    } pictures[] = {
        {":/korvato/icons/korvato-32.xpm", 32},
        {":/korvato/icons/korvato-48.xpm", 48},
    };
    for (const auto &p : pictures) {
        SCOPED_TRACE(p.file);
        const QImage image(QString::fromLatin1(p.file));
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
    EXPECT_EQ(platform::programLogo().size(), QSize(32, 32));
    const QList<QSize> sizes = platform::programIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(48, 48)));
}

}  // namespace
