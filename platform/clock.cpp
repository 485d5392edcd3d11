#include "platform/clock.h"

namespace platform {

namespace {
QDateTime &fixedMoment() {
    static QDateTime moment;
    return moment;
}
}  // namespace

QDateTime Clock::now() {
    return fixedMoment().isValid() ? fixedMoment() : QDateTime::currentDateTime();
}

void Clock::setFixedForTesting(const QDateTime &moment) { fixedMoment() = moment; }

}  // namespace platform
