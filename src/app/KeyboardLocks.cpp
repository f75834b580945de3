// Lock toggles from the X keyboard extension, loaded at run time so that the
// program needs no X library where it runs without X.
#include "KeyboardLocks.h"

#include <QGuiApplication>
#include <QLibrary>

namespace {

using XkbGetIndicatorStateFn = int (*)(void *display, unsigned int device, unsigned int *state);
constexpr unsigned int kXkbUseCoreKbd = 0x0100;

struct X11Access {
    void *display = nullptr;
    XkbGetIndicatorStateFn getIndicatorState = nullptr;
};

const X11Access &x11() {
    static const X11Access access = [] {
        X11Access a;
        if (QGuiApplication::platformName() != QLatin1String("xcb")) return a;
        auto *app = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!app) return a;
        a.display = app->display();
        a.getIndicatorState = reinterpret_cast<XkbGetIndicatorStateFn>(
            QLibrary::resolve(QStringLiteral("X11"), 6, "XkbGetIndicatorState"));
        return a;
    }();
    return access;
}

} // namespace

std::optional<KeyboardLockState> queryKeyboardLocks() {
    const X11Access &a = x11();
    if (!a.display || !a.getIndicatorState) return std::nullopt;
    unsigned int state = 0;
    if (a.getIndicatorState(a.display, kXkbUseCoreKbd, &state) != 0) return std::nullopt;
    // The standard indicator order: Caps Lock, Num Lock, Scroll Lock.
    return KeyboardLockState{(state & 1u) != 0, (state & 4u) != 0, (state & 2u) != 0};
}
