#include "dialogs/splash.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <cmath>

#include "platform/appicon.h"
#include "platform/fonts.h"
#include "platform/twips.h"

using platform::twipsRect;

namespace {

const QColor kPurple(128, 0, 128);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &place,
              const QFont &font, const QColor &colour = QColor()) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setFont(font);
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    return label;
}

// A label that sizes itself to its text keeps its left and top edge.
void fitToText(QLabel *label) {
    label->resize(label->sizeHint());
}

QTimer *timer(QObject *parent, const char *name, int interval) {
    auto *timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    return timer;
}

}  // namespace

Splash::Splash(std::function<void()> openMainWindow, double timeScale, QWidget *parent)
    : QFrame(parent), m_openMainWindow(std::move(openMainWindow)), m_timeScale(timeScale) {
    setObjectName(QStringLiteral("frmSplash"));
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
    client->setObjectName(QStringLiteral("client"));
    client->setGeometry(QRect(QPoint(frameWidth(), frameWidth()), platform::twipsSize(6915, 3255)));
    setFixedSize(client->width() + 2 * frameWidth(), client->height() + 2 * frameWidth());

    auto *frame1 = new QFrame(client);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame1->setGeometry(twipsRect(150, 60, 6585, 3075));

    // clang-format off
    //                     name          text                          left   top  width height  font                                                  colour
    auto *logo = new QLabel(frame1);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setGeometry(twipsRect(360, 240, 1335, 1425));
    logo->setPixmap(platform::programLogo());
    logo->setScaledContents(true);  // the 32 x 32 icon stretched to fill its box
    label(frame1, "Label6",     QStringLiteral("Vendrel veř. obch. spol."),  twipsRect(3120, 480, 3255, 375), platform::sansFont(13.5, true),                        kPurple);
    label(frame1, "Label8",     QStringLiteral("Korvato"),                   twipsRect(2520, 960, 3855, 615), platform::sansFont(24, true),                          kPurple);
    auto *version =
    label(frame1, "lblVersion", QStringLiteral("Version 2.0.3"),             twipsRect(360, 1680, 1470, 285), platform::mappedFont(QStringLiteral("Arial"), 12, true));
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fitToText(version);
    auto *company =
    label(frame1, "lblCompany", QStringLiteral("Vendrel veř. obch. spol. "), twipsRect(2160, 1800, 1665, 195), font());
    fitToText(company);
    m_label1 =
    label(frame1, "Label1",     QStringLiteral("Čekejte prosím..."),         twipsRect(4080, 2400, 2115, 300), platform::sansFont(12, true),                          kRed);
    fitToText(m_label1);
    // clang-format on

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

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

int Splash::scaled(int interval) const {
    return std::max(1, static_cast<int>(std::lround(interval * m_timeScale)));
}

void Splash::blink() {
    m_label1->setHidden(!m_label1->isHidden());
}

void Splash::waitOver() {
    QPalette palette = m_label1->palette();
    palette.setColor(QPalette::WindowText, kGreen);
    m_label1->setPalette(palette);
    m_label1->setText(QStringLiteral("Pokračujte prosím...."));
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
