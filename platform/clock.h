#pragma once

#include <QDate>
#include <QDateTime>

namespace platform {

// The one place the program reads the time. "Today" decides the day count, the status bar and
// the order form's date; tests fix it here.
class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }

    static void setFixedForTesting(const QDateTime &moment);  // an invalid moment: real time
};

}  // namespace platform
