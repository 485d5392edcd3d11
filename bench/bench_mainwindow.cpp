// Figures for the main window, printed as a small table: keystroke and load times, offscreen.
// The program's start and peak memory are measured from outside, by bench/figures.py.
//
// The keystroke time runs from a key pressed in Text3 until Label9 and Label10 hold the new
// results (the handler), and until they are painted as well.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "mainwindow/mainwindow.h"
#include "platform/messagebox.h"
#include "platform/regional.h"
#include "platform/settingsstore.h"

namespace {

struct Figures {
    double median;
    double p99;
    double max;
};

Figures figures(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const auto at = [&samples](double share) {
        return samples[std::min(samples.size() - 1,
                                static_cast<std::size_t>(share * samples.size()))];
    };
    return {at(0.5), at(0.99), samples.back()};
}

void report(const char *what, std::size_t count, const Figures &f, const char *unit) {
    std::printf("%-44s %6zu  median %9.3f  p99 %9.3f  max %9.3f %s\n", what, count, f.median, f.p99,
                f.max, unit);
}

double micros(const QElapsedTimer &timer) { return timer.nsecsElapsed() / 1000.0; }

int timings() {
    // Opening the window: its load sequence (offset, dates, unit list) and the first paint.
    std::vector<double> loads;
    std::vector<double> loadsShown;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer timer;
        timer.start();
        auto *window = new MainWindow;
        loads.push_back(micros(timer));
        window->show();
        if (!QTest::qWaitForWindowExposed(window)) return 1;
        QApplication::processEvents();
        loadsShown.push_back(micros(timer));
        delete window;
    }
    report("main window load (constructor)", loads.size(), figures(loads), "us");
    report("main window load, shown and painted", loadsShown.size(), figures(loadsShown), "us");

    auto *window = new MainWindow;
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) return 1;
    auto *due = window->findChild<QDateEdit *>(QStringLiteral("DTPicker1"));
    auto *amount = window->findChild<QLineEdit *>(QStringLiteral("Text3"));
    auto *rate = window->findChild<QLineEdit *>(QStringLiteral("Text4"));
    auto *unit = window->findChild<QComboBox *>(QStringLiteral("Combo1"));
    auto *penalty = window->findChild<QLabel *>(QStringLiteral("Label9"));
    auto *total = window->findChild<QLabel *>(QStringLiteral("Label10"));
    due->setDate(due->date().addDays(-366));
    unit->setCurrentIndex(1);  // "% ročně"
    rate->setText(QStringLiteral("8.05"));
    amount->setFocus();
    amount->setText(QStringLiteral("1234567"));

    // Digits typed and taken back in turn, so the amount stays a realistic length.
    const Qt::Key cycle[] = {Qt::Key_8, Qt::Key_9, Qt::Key_Backspace, Qt::Key_Backspace};
    std::vector<double> handler;
    std::vector<double> painted;
    constexpr int kKeys = 5000;
    int unchanged = 0;
    for (int i = 0; i < kKeys; ++i) {
        const QString before = total->text();
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(amount, cycle[i % 4]);
        handler.push_back(micros(timer));
        // The labels repaint on the next pass of the event loop.
        QApplication::processEvents();
        painted.push_back(micros(timer));
        if (total->text() == before) ++unchanged;
    }
    report("keystroke in Text3 -> Label9/Label10 set", handler.size(), figures(handler), "us");
    report("keystroke in Text3 -> Label9/Label10 painted", painted.size(), figures(painted), "us");
    std::printf("(last result: %s / %s; keystrokes without a new total: %d)\n",
                penalty->text().toUtf8().constData(), total->text().toUtf8().constData(),
                unchanged);
    delete window;
    return 0;
}

}  // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir temp;
    QApplication app(argc, argv);
    platform::setRegionalLocaleForTesting(QLocale(QStringLiteral("cs_CZ")));
    platform::SettingsStore::setFilePathForTesting(temp.path() + QStringLiteral("/Korvato.conf"));
    platform::MessageBox::setTestMode(true);
    return timings();
}
