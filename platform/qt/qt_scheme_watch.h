// The desktop's colours can change while the program runs: the user turns the scheme dark or
// light, or picks another theme. Qt tells of a new palette; the desktop portal's
// "color-scheme" setting tells of a dark preference that a platform theme without a dark palette
// of its own (Qt 6.4's GTK theme) never turns into one.
#pragma once

#include "platform/qt/order.h"

#include <QObject>
#include <QPalette>
#include <QTimer>

#include <functional>

namespace platform {

class SchemeWatch final : public QObject {
public:
    // `changed` runs from Qt's event loop once the application's palette is a new one.
    explicit SchemeWatch(std::function<void()> changed);

    // The portal's answer: 1 asks for a dark scheme, 0 (no preference) and 2 (light) do not.
    void Follow(unsigned scheme);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadPortal();

    QPalette themePalette_; // the palette the platform theme gave, put back when dark is left
    bool darkOfOurOwn_ = false;
    bool applying_ = false;
    QTimer told_;     // coalesces the palette notices of one change
    QTimer readAgain_; // started by the portal's SettingChanged
};

} // namespace platform
