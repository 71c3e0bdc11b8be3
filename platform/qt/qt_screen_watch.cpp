#include "platform/qt/qt_screen_watch.h"

#include <QGuiApplication>
#include <QScreen>

#include <chrono>
#include <utility>

namespace platform {

namespace {

// How long the screens stay as they are before a change counts as over: longer than the gaps
// between the notices of one mode switch, short enough to be at once to the user.
constexpr std::chrono::milliseconds kQuietTime{100};

} // namespace

ScreenWatch::ScreenWatch(std::function<void()> changed)
{
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietTime);
    QObject::connect(&quiet_, &QTimer::timeout, std::move(changed));
    for (const QScreen* screen : QGuiApplication::screens())
        Watch(*screen);
    // The connections go with the timer, so none outlives the watch.
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &quiet_, [this](const QScreen* screen) {
        Watch(*screen);
        quiet_.start();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &quiet_, qOverload<>(&QTimer::start));
}

void ScreenWatch::Watch(const QScreen& screen)
{
    QObject::connect(&screen, &QScreen::geometryChanged, &quiet_, qOverload<>(&QTimer::start));
    QObject::connect(&screen, &QScreen::availableGeometryChanged, &quiet_, qOverload<>(&QTimer::start));
}

} // namespace platform
