// What assistive technology reads of the kit's controls, asked through Qt's accessibility
// interfaces as the platform bridge asks them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "widgets/kit.h"

using namespace Qt::StringLiterals;

namespace {

QString name(QObject *object) {
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

QStringList childNames(QObject *object) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    QStringList names;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        names.append(child->object()->objectName());
        EXPECT_EQ(iface->indexOfChild(child), i) << names.last().toStdString();
    }
    return names;
}

TEST(Accessible, FrameHoldsItsControlsWithoutItsLineOrAHiddenControl) {
    QWidget window;
    QWidget *frame = widgets::frame(&window, u"Frame3"_s, 240, 3240, 5535, 1095, u"Výsledek"_s);
    widgets::horizontalLine(frame, u"Line3"_s, 120, 240, 900);
    widgets::button(frame, u"Command4"_s, 1680, 120, 375, 315, {})->hide();
    widgets::fittedLabel(frame, u"Label7"_s, 240, 360, u"Penále za zadané období"_s);
    widgets::edit(frame, u"Text3"_s, 3480, 240, 1575, 315);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(frame);
    EXPECT_EQ(iface->role(), QAccessible::Grouping);
    EXPECT_EQ(iface->text(QAccessible::Name), u"Výsledek"_s);
    EXPECT_EQ(childNames(frame), (QStringList{u"Label7"_s, u"Text3"_s}));
}

TEST(Accessible, ControlIsNamedByItsCaptionWithoutTrailingBlanks) {
    QWidget window;
    QLabel *caption = widgets::fittedLabel(&window, u"Label6"_s, 240, 720, u"Úroková sazba "_s);
    QLineEdit *rate = widgets::edit(&window, u"Text4"_s, 3480, 600, 1575, 315);
    widgets::captionFor(caption, rate);
    EXPECT_EQ(name(rate), u"Úroková sazba"_s);
    EXPECT_EQ(caption->buddy(), rate);
}

// The announcement of each change reaches a screen reader only through a platform bridge that
// listens; the end-to-end test (tests/e2e/accessibility.py) hears it on the accessibility bus.
TEST(Accessible, ValueIsReadWithItsCaption) {
    QWidget window;
    auto *penalty = new widgets::ValueLabel(u"Penále za zadané období"_s, &window);
    // clang-format off
    //   shown        read as
    const struct { const char *text; const char *spoken; } steps[] = {
        {"",          "Penále za zadané období"},
        {"27,57",     "Penále za zadané období: 27,57"},
        {"0,00",      "Penále za zadané období: 0,00"},
        {"",          "Penále za zadané období"},
    };
    // clang-format on
    for (const auto &step : steps) {
        SCOPED_TRACE(step.text);
        penalty->setText(QString::fromUtf8(step.text));
        EXPECT_EQ(penalty->text(), QString::fromUtf8(step.text));  // it shows the value only
        EXPECT_EQ(name(penalty), QString::fromUtf8(step.spoken));
        // QLabel announces a change of its text only while it has no accessible name.
        EXPECT_TRUE(penalty->accessibleName().isEmpty());
    }
}

TEST(Accessible, ComboBoxKeepsItsNameAndShowsItsUnitAsValue) {
    QWidget window;
    auto *combo = new widgets::ComboBox(&window);
    combo->setEditable(true);
    combo->addItems({u"% denně"_s, u"% ročně"_s});
    combo->setAccessibleName(u"Jednotka sazby"_s);
    combo->setCurrentIndex(1);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(combo);
    EXPECT_EQ(iface->role(), QAccessible::ComboBox);
    EXPECT_EQ(iface->text(QAccessible::Name), u"Jednotka sazby"_s);
    EXPECT_EQ(iface->text(QAccessible::Value), u"% ročně"_s);
    ASSERT_EQ(iface->childCount(), 2);
    EXPECT_EQ(iface->child(1)->object(), combo->lineEdit());
    EXPECT_EQ(iface->focusChild()->object(), combo->lineEdit());
    combo->lineEdit()->setText(u"% denně"_s);
    EXPECT_EQ(iface->text(QAccessible::Value), u"% denně"_s);
}

TEST(Accessible, LinkIsALinkWithItsAddressAndCanBeFollowed) {
    QWidget window;
    auto *link = new widgets::LinkLabel(u"prodej@korvato.example"_s,
                                        QUrl(u"mailto:prodej@korvato.example"_s), &window);
    link->setToolTip(u"Zaslat E-mail"_s);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(link);
    EXPECT_EQ(iface->role(), QAccessible::Link);
    EXPECT_EQ(iface->text(QAccessible::Name), u"prodej@korvato.example"_s);
    EXPECT_EQ(iface->text(QAccessible::Description),
              u"Zaslat E-mail (mailto:prodej@korvato.example)"_s);
    ASSERT_NE(iface->actionInterface(), nullptr);
    EXPECT_EQ(iface->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()});
}

}  // namespace
