// A window manager that starts while the program's frames are being shown (as at the start of
// a session) can lose their map requests: it takes the screen, lists the windows already
// mapped, and drops requests that came in between, leaving a frame that Qt counts as shown
// and X never shows. Every EWMH manager publishes the list of windows it manages
// (_NET_CLIENT_LIST on the root window) once it has taken the screen and whenever a window
// comes or goes; at that moment a frame it lost can be mapped again.
#pragma once

#include "platform/qt/order.h"

#include <QAbstractNativeEventFilter>

#include <functional>

class QWidget;

namespace platform {

class WindowManagerWatch final : public QAbstractNativeEventFilter {
public:
    // `listChanged` runs from Qt's event loop, after the event was handled, whenever the window
    // manager's list of managed windows changes. Nothing happens off X.
    explicit WindowManagerWatch(std::function<void()> listChanged);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void()> listChanged_;
    unsigned root_ = 0;
    unsigned clientList_ = 0; // the atom _NET_CLIENT_LIST
};

// Whether a top-level window Qt shows is neither mapped on X nor managed by a window manager:
// its map request was lost. A window the manager iconified or keeps on another desktop is
// managed (it carries WM_STATE) and is not lost.
bool LostByWindowManager(const QWidget& window);

} // namespace platform
