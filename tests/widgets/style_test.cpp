// The program's style: the base style's pictures, read when first drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <memory>

#include "tests/support/guitest.h"
#include "widgets/style.h"

namespace {

// Whether any image format plugin (GIF, ICO, JPEG, ...) is mapped into this process.
bool imagePluginsLoaded() {
    return !korvato::test::mappedFiles(QStringLiteral("/imageformats/")).isEmpty();
}

QImage drawn(const QIcon &icon, QSize size, QIcon::Mode mode = QIcon::Normal) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(), size), Qt::AlignCenter, mode);
    return image;
}

class StyleTest : public ::testing::Test {
protected:
    // The style under test over Fusion, the base every test compares with.
    std::unique_ptr<QStyle> fusion{QStyleFactory::create(QStringLiteral("Fusion"))};
    widgets::Style *style = new widgets::Style;  // owned by the application once set

    void SetUp() override { QApplication::setStyle(style); }
    void TearDown() override { QApplication::setStyle(QStringLiteral("Fusion")); }
};

// Each test runs in a process of its own, so nothing before it has read a picture.
TEST_F(StyleTest, AMainWindowWithMenuBarAndToolbarReadsNoPictureUntilOneIsDrawn) {
    ASSERT_FALSE(imagePluginsLoaded());
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&Soubor"));
    QToolBar *toolbar = window.addToolBar(QStringLiteral("Nástroje"));
    toolbar->addAction(QStringLiteral("Tisk"));
    window.resize(400, 200);
    window.show();
    window.grab();
    EXPECT_FALSE(imagePluginsLoaded());

    // The extension arrow, drawn at last, is the picture Qt's own style draws.
    QStyleOption option;
    option.initFrom(toolbar);
    const QIcon arrow = style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option);
    EXPECT_EQ(drawn(arrow, {16, 16}),
              drawn(fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option),
                    {16, 16}));
    EXPECT_TRUE(imagePluginsLoaded());
}

TEST_F(StyleTest, PicturesAreTheBaseStylesInEveryUse) {
    for (QStyle::StandardPixmap picture :
         {QStyle::SP_MessageBoxWarning, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_DialogOkButton, QStyle::SP_ArrowBack}) {
        SCOPED_TRACE(static_cast<int>(picture));
        const QIcon deferred = style->standardIcon(picture);
        const QIcon base = fusion->standardIcon(picture);
        EXPECT_EQ(deferred.isNull(), base.isNull());
        EXPECT_EQ(deferred.availableSizes(), base.availableSizes());
        EXPECT_EQ(deferred.actualSize({20, 20}), base.actualSize({20, 20}));
        EXPECT_EQ(deferred.pixmap(32).toImage(), base.pixmap(32).toImage());
        EXPECT_EQ(deferred.pixmap(QSize(16, 16), 2.0).toImage(),
                  base.pixmap(QSize(16, 16), 2.0).toImage());
        EXPECT_EQ(drawn(deferred, {24, 24}, QIcon::Disabled),
                  drawn(base, {24, 24}, QIcon::Disabled));
        // A copy shares the picture; one changed afterwards is changed alone.
        QIcon copy = deferred;
        copy.addPixmap(QPixmap(8, 8));
        EXPECT_EQ(deferred.availableSizes(), base.availableSizes());
    }
}

TEST_F(StyleTest, APictureAskedForByAWidgetGoneSinceStillDraws) {
    auto widget = std::make_unique<QWidget>();
    const QIcon icon = style->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, widget.get());
    widget.reset();
    EXPECT_EQ(drawn(icon, {32, 32}),
              drawn(fusion->standardIcon(QStyle::SP_MessageBoxInformation), {32, 32}));
}

}  // namespace
