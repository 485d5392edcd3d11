#pragma once

#include <QMetaObject>
#include <QProgressBar>
#include <cstddef>

namespace overviewwindow {

// The progress of work on a thread of its own, told to a bar on the window's thread: the share
// done in whole percent, posted only when it changes, so that thousands of files make at most a
// hundred events. `current` runs on the window's thread and says whether the work is still the
// one the bar shows. The bar's deletion drops what is posted to it.
template <typename Current>
auto progressPoster(QProgressBar *bar, Current current) {
    return [bar, current, shown = -1](std::size_t done, std::size_t total) mutable {
        const int percent = total == 0 ? 100 : int(done * 100 / total);
        if (percent == shown) return;
        shown = percent;
        QMetaObject::invokeMethod(
            bar,
            [bar, current, percent] {
                if (current()) bar->setValue(percent);
            },
            Qt::QueuedConnection);
    };
}

}  // namespace overviewwindow
