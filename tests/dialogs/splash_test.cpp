// The startup screen: its look, its blinking request to wait, and the hand-over to the main
// window. Its timers run twenty-five times faster here; the program's own intervals are checked
// on an unscaled screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "dialogs/splash.h"
#include "platform/twips.h"
#include "tests/support/guitest.h"

namespace {

using korvato::test::waitUntil;

constexpr double kFast = 0.04;  // 500 ms become 20 ms, 7 s become 280 ms

QColor textColour(const QLabel *label) { return label->palette().color(QPalette::WindowText); }

TEST(Splash, LooksAsLaidOutWithTheProgramsIntervals) {
    QPointer<Splash> splash = new Splash([] {});
    splash->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash));
    EXPECT_EQ(splash->objectName(), QStringLiteral("frmSplash"));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash->windowType(), Qt::SplashScreen);  // no task-bar entry
    EXPECT_EQ(splash->findChild<QWidget *>(QStringLiteral("client"))->size(),
              platform::twipsSize(6915, 3255));

    // clang-format off
    //   label         text                          colour            bold
    const struct {
        const char *name;
        const char *text;
        QColor colour;
        qreal points;
    } labels[] = {
        {"Label6",     "Vendrel veř. obch. spol.",  QColor(128, 0, 128), 13.5},
        {"Label8",     "Korvato",                   QColor(128, 0, 128), 24},
        {"lblVersion", "Version 2.0.3",             QColor(),            12},
        {"lblCompany", "Vendrel veř. obch. spol. ", QColor(),            8.25},
        {"Label1",     "Čekejte prosím...",         QColor(255, 0, 0),   12},
    };
    // clang-format on
    for (const auto &label : labels) {
        SCOPED_TRACE(label.name);
        auto *widget = splash->findChild<QLabel *>(QString::fromLatin1(label.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->text(), QString::fromUtf8(label.text));
        EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), label.points);
        if (label.colour.isValid()) {
            EXPECT_EQ(textColour(widget), label.colour);
        }
        // Nothing cut off: every text fits its label.
        EXPECT_GE(widget->width(), widget->fontMetrics().horizontalAdvance(widget->text()));
        EXPECT_TRUE(widget->isVisible());
    }
    auto *logo = splash->findChild<QLabel *>(QStringLiteral("imgLogo"));
    EXPECT_EQ(logo->geometry(), platform::twipsRect(360, 240, 1335, 1425));
    EXPECT_TRUE(logo->hasScaledContents());

    // clang-format off
    //   timer     interval  running at the start
    const struct {
        const char *name;
        int interval;
    } timers[] = {{"Timer1", 5000}, {"Timer2", 500}, {"Timer3", 7000}};
    // clang-format on
    for (const auto &timer : timers) {
        SCOPED_TRACE(timer.name);
        auto *widget = splash->findChild<QTimer *>(QString::fromLatin1(timer.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->interval(), timer.interval);
        EXPECT_TRUE(widget->isActive());
        EXPECT_EQ(widget->timerType(), Qt::PreciseTimer);  // seven seconds, not 6.65 to 7.35
    }
    splash->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

// What the user sees of the request to wait each time it appears or disappears.
struct Look {
    bool shown;
    QString text;
    QColor colour;
    bool operator==(const Look &) const = default;
};

class LookRecorder : public QObject {
public:
    QList<Look> looks;

    bool eventFilter(QObject *watched, QEvent *event) override {
        // The label is being torn down (no longer a QLabel) when the screen closes.
        auto *label = qobject_cast<QLabel *>(watched);
        if (!label) return false;
        // Hiding the whole screen at the hand-over is no blink.
        const bool blink = (event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
                           label->window()->isVisible();
        if (blink) looks.append({event->type() == QEvent::Show, label->text(), textColour(label)});
        return false;
    }
};

TEST(Splash, BlinksWaitsAndHandsOverToTheMainWindow) {
    int opened = 0;
    // Slowed less than elsewhere, so that a busy machine still sees blinks after the wait.
    QPointer<Splash> splash = new Splash([&opened] { ++opened; }, 0.2);
    splash->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash));
    auto *label1 = splash->findChild<QLabel *>(QStringLiteral("Label1"));
    LookRecorder recorder;
    recorder.looks.append({!label1->isHidden(), label1->text(), textColour(label1)});
    label1->installEventFilter(&recorder);

    // No key and no click shortens the wait.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space, Qt::Key_F4}) {
        QTest::keyClick(splash, key);
    }
    QTest::mouseClick(splash, Qt::LeftButton);
    QTest::mouseDClick(label1, Qt::LeftButton);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(splash && splash->isVisible());

    ASSERT_TRUE(waitUntil([&] { return splash.isNull(); }));
    EXPECT_EQ(opened, 1);

    // Red and blinking, then green and blinking; the text changes once.
    const QColor red(255, 0, 0);
    const QColor green(0, 128, 0);
    const QList<Look> &looks = recorder.looks;
    EXPECT_EQ(looks.first(), (Look{true, QStringLiteral("Čekejte prosím..."), red}));
    qsizetype change = 0;
    while (change < looks.size() && looks[change].colour == red) ++change;
    for (qsizetype i = 0; i < looks.size(); ++i) {
        SCOPED_TRACE(i);
        const bool waiting = i < change;
        EXPECT_EQ(looks[i].text, waiting ? QStringLiteral("Čekejte prosím...")
                                         : QStringLiteral("Pokračujte prosím...."));
        EXPECT_EQ(looks[i].colour, waiting ? red : green);
        if (i > 0) {
            EXPECT_NE(looks[i].shown, looks[i - 1].shown);  // it blinks: shown, hidden, ...
        }
    }
    EXPECT_GE(change, 3);                 // blinks before the wait is over
    EXPECT_GE(looks.size() - change, 1);  // and after
}

TEST(Splash, WaitOverWidensTheRequestAndSlowsTheBlink) {
    QPointer<Splash> splash = new Splash([] {}, kFast);
    splash->show();
    auto *label1 = splash->findChild<QLabel *>(QStringLiteral("Label1"));
    auto *timer2 = splash->findChild<QTimer *>(QStringLiteral("Timer2"));
    const QRect before = label1->geometry();
    EXPECT_EQ(timer2->interval(), 20);
    ASSERT_TRUE(
        waitUntil([&] { return label1->text() == QStringLiteral("Pokračujte prosím...."); }));
    EXPECT_EQ(timer2->interval(), 32);  // 800 ms, scaled
    EXPECT_FALSE(splash->findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
    EXPECT_EQ(label1->x(), before.x());
    EXPECT_GT(label1->width(), before.width());
    EXPECT_GE(label1->width(), label1->fontMetrics().horizontalAdvance(label1->text()));
    splash->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Splash, ClosedEarlyNeverOpensTheMainWindow) {
    int opened = 0;
    QPointer<Splash> splash = new Splash([&opened] { ++opened; }, kFast);
    splash->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash));
    splash->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
    // Well past the hand-over time of 280 ms.
    bool later = false;
    QTimer::singleShot(600, [&later] { later = true; });
    ASSERT_TRUE(waitUntil([&later] { return later; }));
    EXPECT_EQ(opened, 0);
}

TEST(Splash, ClosedEarlyEndsTheProgram) {
    korvato::test::closeAllWindows();
    auto *splash = new Splash([] {}, kFast);
    splash->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash));
    // Closed as a window manager closes it, while the program's event loop runs. Should the
    // loop go on with no window left, the guard ends it with a code the test tells apart.
    QTimer::singleShot(0, splash, [splash] { splash->close(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
}

}  // namespace
