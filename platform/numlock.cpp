#include "platform/numlock.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>

// The X11 headers define None, Bool, Status and friends as macros: they come after every Qt
// header, and only here.
#if QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#include <X11/keysym.h>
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
    // Num Lock is a locked modifier whose bit depends on the keyboard map; a keyboard without
    // the key has no such bit, and then there is nothing to show.
    const unsigned int mask = XkbKeysymToModifiers(display, XK_Num_Lock);
    if (mask == 0) return std::nullopt;
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return std::nullopt;
    return (state.locked_mods & mask) != 0;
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
