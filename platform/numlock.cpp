#include "platform/numlock.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>

// The X11 headers define None, Bool, Status and friends as macros: they come after every Qt
// header, and only here.
#if QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#endif

namespace platform {

namespace {

std::function<std::optional<bool>()> &testReader() {
    static std::function<std::optional<bool>()> reader;
    return reader;
}

std::optional<bool> readFromX11() {
#if QT_CONFIG(xcb)
    auto *app = qGuiApp;
    if (!app) return std::nullopt;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return std::nullopt;
    Display *display = x11->display();
    if (!display) return std::nullopt;
    // The keyboard's "Num Lock" light, which the X server keeps in step with the Num Lock
    // modifier: one request, where finding the modifier's bit would read the whole keyboard map
    // into the program. A keyboard without the light has nothing to show. The name's atom lives
    // as long as the server, so it is asked for once per display.
    static Display *atomDisplay = nullptr;
    static Atom name = None;
    if (atomDisplay != display) {
        name = XInternAtom(display, "Num Lock", True);
        atomDisplay = display;
    }
    if (name == None) return std::nullopt;
    int index = -1;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, name, &index, &on, nullptr, nullptr)) return std::nullopt;
    return on != False;
#else
    return std::nullopt;
#endif
}

}  // namespace

std::optional<bool> numLockState() {
    if (testReader()) return testReader()();
    return readFromX11();
}

void setNumLockReaderForTesting(std::function<std::optional<bool>()> reader) {
    testReader() = std::move(reader);
}

}  // namespace platform
