#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Shared by every test that drives windows. The test main (guitest_main.cpp) runs offscreen,
// with Czech regional settings, a settings store in a temporary folder, message boxes recorded
// instead of shown, and a watchdog that fails a test when an unexpected modal window appears.
namespace korvato::test {

// Processes events until `condition` holds or `timeoutMs` passes; true when it held.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

// The temporary folder of this test process.
QString tempDir();

// The access keys of `window`, lower case, one for each place Alt with a letter reaches: its
// menus, the captions of fields, the buttons and check boxes, the frames.
QStringList accessKeysOf(QWidget *window);

// The printing library this build made, which the test main points the program at.
QString printingLibrary();

// The files this process has mapped whose path contains `part`, each once, as /proc/self/maps
// names them: what a start or a step has loaded.
QStringList mappedFiles(const QString &part);

// While allowed, the watchdog leaves modal windows alone (a test that answers them itself).
void setModalWindowsAllowed(bool allowed);

// Closes every top-level window, so that tests do not see each other's windows.
void closeAllWindows();

// Drops the files at `paths` on `target` as a file manager does, a drag entering first; true
// when the window takes the drag.
bool dropFiles(QWidget *target, const QStringList &paths);

// Types `text` into `widget` key by key, as a Czech keyboard sends it: QTest knows keys for
// ASCII only, and for the letters beyond it the key is the upper-case letter's code with the
// letter as its text, as the X keyboard gives them to Qt.
void type(QWidget *widget, const QString &text);

}  // namespace korvato::test
