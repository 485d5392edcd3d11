#pragma once

#include <QFrame>
#include <functional>

class QLabel;
class QTimer;

// "frmSplash", the program's first window: the name, the seller and the version, and a
// request to wait that blinks. Seven seconds after it opens it hands over to the main window
// and closes. It has no title bar, stays out of the task bar and reacts to no key and no click.
class Splash : public QFrame {
    Q_OBJECT

public:
    // The program's own intervals, in milliseconds.
    static constexpr int kBlinkInterval = 500;           // Timer2 until the wait is over
    static constexpr int kBlinkIntervalAfterWait = 800;  // Timer2 afterwards
    static constexpr int kWaitOverInterval = 5000;       // Timer1, ticks once
    static constexpr int kContinueInterval = 7000;       // Timer3

    // `openMainWindow` loads and shows the main window; the startup screen knows nothing more
    // of it. Every interval is multiplied by `timeScale`, so a test can watch the whole
    // sequence in a fraction of the time without the program's intervals changing.
    explicit Splash(std::function<void()> openMainWindow, double timeScale = 1.0,
                    QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void blink();
    void waitOver();
    void continueToMainWindow();
    int scaled(int interval) const;

    std::function<void()> m_openMainWindow;
    double m_timeScale = 1.0;
    QLabel *m_label1 = nullptr;
    QTimer *m_timer1 = nullptr;
    QTimer *m_timer2 = nullptr;
    QTimer *m_timer3 = nullptr;
};
