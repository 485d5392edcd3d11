#include "dialogs/splash.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <cmath>

#include "core/product/seller.h"
#include "core/product/version.h"
#include "platform/appicon.h"
#include "platform/fonts.h"
#include "platform/qtext.h"
#include "platform/twips.h"
#include "widgets/kit.h"

using widgets::fittedLabel;
using widgets::fitToText;
using widgets::label;

namespace {

using namespace Qt::StringLiterals;

const QColor kPurple(128, 0, 128);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

void setTextColour(QLabel *label, const QColor &colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QTimer *timer(QObject *parent, const char *name, int interval) {
    auto *timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    // Qt's default coarse timers may fire up to 5 % late or early: the main window would open
    // anywhere between 6.65 and 7.35 seconds.
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}

}  // namespace

Splash::Splash(std::function<void()> openMainWindow, double timeScale, QWidget *parent)
    : QFrame(parent), m_openMainWindow(std::move(openMainWindow)), m_timeScale(timeScale) {
    setObjectName(u"frmSplash"_s);
    // No title bar, no task-bar entry: a splash window, with a fixed border of its own.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    // Qt does not let a splash-type window end the program when it closes. Closed before the
    // hand-over (a window manager's close command, Alt+F4), this is the only window there is,
    // and the program must end with it rather than run on with nothing on screen. After the
    // hand-over the main window is showing, so closing this one ends nothing.
    setAttribute(Qt::WA_QuitOnClose);
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    setFont(platform::sansFont(8.25));
    setFocusPolicy(Qt::StrongFocus);  // key presses come here first, and go no further

    auto *client = new QWidget(this);
    client->setObjectName(u"client"_s);
    client->setGeometry(QRect(QPoint(frameWidth(), frameWidth()), platform::twipsSize(6915, 3255)));
    setFixedSize(client->width() + 2 * frameWidth(), client->height() + 2 * frameWidth());

    QFrame *frame1 = widgets::panel(client, u"Frame1"_s, 150, 60, 6585, 3075);
    frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    const QString company = platform::toQString(korvato::seller::kCompanyLine);
    const QString version = platform::toQString(korvato::kVersion);
    // clang-format off
    // control                                           left   top  width height text
    QLabel *logo = label(frame1, u"imgLogo"_s,             360,  240, 1335, 1425, {});
    QLabel *seller = label(frame1, u"Label6"_s,           3120,  480, 3255,  375, company);
    QLabel *name = label(frame1, u"Label8"_s,             2520,  960, 3855,  615, u"Korvato"_s);
    QLabel *versionLine = label(frame1, u"lblVersion"_s,   360, 1680, 1470,  285, u"Version "_s + version, Qt::AlignRight);
    fittedLabel(frame1, u"lblCompany"_s,                  2160, 1800, company + u' ');
    m_label1 = label(frame1, u"Label1"_s,                 4080, 2400, 2115,  300, u"Čekejte prosím..."_s);
    // clang-format on
    logo->setPixmap(platform::programLogo());
    // No title bar says what this window is; a screen reader does.
    setAccessibleName(u"Úvodní obrazovka Korvato"_s);
    logo->setAccessibleName(u"Logo Korvato"_s);
    logo->setScaledContents(true);  // the 32 x 32 icon stretched to fill its box
    seller->setFont(platform::sansFont(13.5, true));
    name->setFont(platform::sansFont(24, true));
    versionLine->setFont(platform::mappedFont(u"Arial"_s, 12, true));
    m_label1->setFont(platform::sansFont(12, true));
    for (QLabel *purple : {seller, name}) setTextColour(purple, kPurple);
    setTextColour(m_label1, kRed);
    // These two take the size of their text in their own font.
    for (QLabel *fitted : {versionLine, m_label1}) fitToText(fitted);

    //                 timer     interval
    m_timer1 = timer(this, "Timer1", scaled(kWaitOverInterval));
    m_timer2 = timer(this, "Timer2", scaled(kBlinkInterval));
    m_timer3 = timer(this, "Timer3", scaled(kContinueInterval));
    m_timer1->setSingleShot(true);
    connect(m_timer1, &QTimer::timeout, this, &Splash::waitOver);
    connect(m_timer2, &QTimer::timeout, this, &Splash::blink);
    connect(m_timer3, &QTimer::timeout, this, &Splash::continueToMainWindow);

    // The three start together when the screen loads.
    m_timer1->start();
    m_timer2->start();
    m_timer3->start();

    widgets::centreOnScreen(*this);
}

int Splash::scaled(int interval) const {
    return std::max(1, static_cast<int>(std::lround(interval * m_timeScale)));
}

void Splash::blink() { m_label1->setHidden(!m_label1->isHidden()); }

void Splash::waitOver() {
    setTextColour(m_label1, kGreen);
    m_label1->setText(u"Pokračujte prosím...."_s);
    fitToText(m_label1);  // the longer text widens it to the right
    // From here the blink is slower, counted from this moment.
    m_timer2->start(scaled(kBlinkIntervalAfterWait));
    m_timer1->stop();
}

void Splash::continueToMainWindow() {
    m_timer3->stop();
    if (m_openMainWindow) m_openMainWindow();
    close();
}

void Splash::keyPressEvent(QKeyEvent *event) {
    // The wait cannot be shortened: no key does anything here.
    event->accept();
}

void Splash::closeEvent(QCloseEvent *event) {
    // Closed early, the screen never opens the main window, and the program ends with it.
    m_timer1->stop();
    m_timer2->stop();
    m_timer3->stop();
    event->accept();
}
