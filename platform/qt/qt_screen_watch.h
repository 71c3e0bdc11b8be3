// The screens can change while the program runs: a monitor plugged in or unplugged, a mode
// switch (RandR), a panel that takes a strip of the work area. Qt tells of each change on its
// own, and one mode switch is several of them, with the window manager's new work area after;
// a layout the screens only pass through on the way must move no window.
#pragma once

#include "platform/qt/order.h"

#include <QTimer>

#include <functional>

class QScreen;

namespace platform {

class ScreenWatch {
public:
    // `changed` runs from Qt's event loop once a burst of changes is over: a screen added,
    // removed, resized or moved, or its work area changed, and then nothing more for a moment.
    explicit ScreenWatch(std::function<void()> changed);

private:
    void Watch(const QScreen& screen);

    QTimer quiet_; // restarted by each change; its timeout ends the burst
};

} // namespace platform
