// The window while the screens change under it, on Qt's offscreen display reconfigured at run
// time: a screen that shrinks, goes or comes, or a work area that changes, puts the frame back
// onto the monitor that now holds most of it, or the nearest, at once and in one move for a
// whole burst of changes; a frame wholly on a screen stays where it stands. Whatever happens,
// the frame's position and the saved place are where the frame stands on the screen, in the
// desktop's new coordinates (their origin is the bottom left of all the screens together).
#include "monitor/interface_table.h"
#include "platform/pmwin.h"
#include "state/globals.h"
#include "state/settings.h"
#include "support/main_thread.h"
#include "support/temp_dir.h"
#include "window/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QWidget>
#include <qpa/qplatformnativeinterface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

// The offscreen platform's native interface, which its configuration function takes.
class QOffscreenPlatformNativeInterface;

namespace {

struct Screen {
    const char* name; // the offscreen display tells screens apart by name; "s0" is the primary
    int x, y, width, height;
};
using Layout = std::vector<Screen>;

struct ChangeCase {
    const char* name;
    Layout before;
    QPoint frameAt;            // where the user left the frame's top-left corner, Qt's coordinates
    std::vector<Layout> burst; // the layouts the screens pass through at once; none: only the work area changes
    int screen;                // the screen of the last layout that must hold the whole frame
    bool stays;                // the frame must not move at all
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

const Screen kLarge{"s0", 0, 0, 1280, 1024};
const Screen kRightOfLarge{"s1", 1280, 0, 1280, 1024};

const ChangeCase kChanges[] = {
    // At 1280x1024 moved to (1000, 900), then the screen set to 800x600.
    {"ShrunkScreenTakesTheFrameBack", {kLarge}, {1000, 900}, {{{"s0", 0, 0, 800, 600}}}, 0, false},
    {"BurstOfSizesMovesTheFrameOnce", {kLarge}, {1000, 900},
     {{{"s0", 0, 0, 1024, 768}}, {{"s0", 0, 0, 800, 600}}}, 0, false},
    {"UnpluggedMonitorSendsTheFrameToTheNearest", {kLarge, kRightOfLarge}, {2000, 300}, {{kLarge}}, 0, false},
    // Qt coordinates stay, desktop coordinates move: the desktop's top edge comes down by 256
    // pixels, its left edge goes 1280 pixels left.
    {"FrameOnTheShrunkScreenStays", {kLarge}, {100, 100}, {{{"s0", 0, 0, 1024, 768}}}, 0, true},
    {"MonitorAddedLeftOfThePrimaryLeavesTheFrame", {kLarge}, {100, 100}, {{kLarge, {"s1", -1280, 0, 1280, 1024}}},
     0, true},
    // A monitor that goes and comes back in one burst (a mode switch may do that) keeps the
    // frame that stands on it.
    {"MonitorGoneAndBackKeepsItsFrame", {kLarge, kRightOfLarge}, {2000, 300}, {{kLarge}, {kLarge, kRightOfLarge}}, 1,
     true},
    // A panel appearing changes only the work area; a frame off every screen comes back then too.
    {"WorkAreaChangeTakesTheFrameBack", {kLarge}, {3000, 2000}, {}, 0, false},
};

QJsonObject Configuration(const Layout& layout)
{
    QJsonArray screens;
    for (const Screen& s : layout)
        screens.append(QJsonObject{{"name", s.name},
                                   {"x", s.x},
                                   {"y", s.y},
                                   {"width", s.width},
                                   {"height", s.height},
                                   {"logicalDpi", 96},
                                   {"logicalBaseDpi", 96},
                                   {"dpr", 1}});
    return QJsonObject{{"screens", screens}};
}

// Gives the offscreen display a new layout of screens, as a monitor plugged, unplugged or
// switched to another mode would: Qt tells of added and removed screens at once, and of new
// geometries from its event loop.
void Reconfigure(const Layout& layout)
{
    using SetConfiguration = void (*)(const QJsonObject&, QOffscreenPlatformNativeInterface*);
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    ASSERT_NE(native, nullptr);
    void* resource = native->nativeResourceForIntegration("setConfiguration");
    ASSERT_NE(resource, nullptr) << "the offscreen display takes no new configuration";
    // The platform hands out its function by address; the interface Qt gives is the offscreen
    // platform's own.
    reinterpret_cast<SetConfiguration>(resource)(Configuration(layout),
                                                 reinterpret_cast<QOffscreenPlatformNativeInterface*>(native));
}

// Counts the moves of a widget.
class MoveCounter : public QObject {
public:
    int moves = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move)
            ++moves;
        return QObject::eventFilter(watched, event);
    }
};

// The frame's place in desktop coordinates as it stands on the screen now.
SWP StandingPlace(const QWidget& frame)
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const QRect outer = frame.frameGeometry();
    return SWP{0, outer.height(), outer.width(), desktop.y() + desktop.height() - outer.y() - outer.height(),
               outer.x() - desktop.x(), 0, 0, 0, 0};
}

bool SamePlace(const SWP& a, const SWP& b)
{
    return a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy;
}

std::string Describe(LONG x, LONG y, LONG cx, LONG cy)
{
    return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(cx) + "x" + std::to_string(cy);
}

std::string Describe(const SWP& p) { return Describe(p.x, p.y, p.cx, p.cy); }

std::string Describe(const QRect& r) { return Describe(r.x(), r.y(), r.width(), r.height()); }

class ScreenChange : public TempDirTest, public ::testing::WithParamInterface<ChangeCase> {
protected:
    void SetUp() override
    {
        if (QApplication::instance() != nullptr)
            GTEST_SKIP() << "the offscreen display is configured once per process: run each case alone";
        TempDirTest::SetUp();
        const std::string config = (Dir() / "screens.json").string();
        std::ofstream(config) << QJsonDocument(Configuration(GetParam().before)).toJson().toStdString();
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
        StartMainThread();
        CreateMainWindow();
        WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                frame_ = top;
        ASSERT_NE(frame_, nullptr);
        // The user drags the frame there.
        frame_->move(GetParam().frameAt);
        QApplication::processEvents();
        ASSERT_EQ(frame_->frameGeometry().topLeft(), GetParam().frameAt);
        ASSERT_TRUE(SamePlace(FramePlace(), StandingPlace(*frame_)));
        frame_->installEventFilter(&moves_);
    }

    void TearDown() override
    {
        if (mainHmq == NULLHANDLE)
            return;
        EndMainThread();
        TempDirTest::TearDown();
    }

    static SWP FramePlace()
    {
        SWP pos{};
        WinQueryWindowPos(hwndFrame, &pos);
        return pos;
    }

    // Whether Qt shows the screens of the case's last layout (it tells of new geometries from
    // its event loop).
    static bool ShowsLayout(const Layout& layout)
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        return screens.size() == static_cast<qsizetype>(layout.size()) &&
               std::ranges::all_of(layout, [&](const Screen& s) {
                   return std::ranges::any_of(screens, [&](const QScreen* screen) {
                       return screen->name() == s.name && screen->geometry() == QRect(s.x, s.y, s.width, s.height);
                   });
               });
    }

    // Whether the whole frame stands on the screen the case names, and the program knows where.
    bool Settled() const
    {
        const ChangeCase& c = GetParam();
        const QList<QScreen*> screens = QGuiApplication::screens();
        return ShowsLayout(c.burst.empty() ? c.before : c.burst.back()) && c.screen < screens.size() &&
               screens[c.screen]->geometry().contains(frame_->frameGeometry()) &&
               SamePlace(FramePlace(), StandingPlace(*frame_)) && SamePlace(settings.winPos, FramePlace());
    }

    // Runs the event loop until the frame has settled, or for ten seconds at most; then a
    // while longer, in which a second move would show.
    void RunUntilSettled() const
    {
        QElapsedTimer waited;
        waited.start();
        while (!Settled() && waited.elapsed() < 10'000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        for (waited.restart(); waited.elapsed() < 1'000;)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    QWidget* frame_ = nullptr;
    MoveCounter moves_;
};

TEST_P(ScreenChange, PutsTheFrameBackOntoAScreenAtOnce)
{
    const ChangeCase& c = GetParam();
    const QRect before = frame_->frameGeometry();
    for (const Layout& layout : c.burst)
        Reconfigure(layout);
    if (c.burst.empty()) {
        // The offscreen display has no panels, so its work area cannot change; Qt tells of a
        // new work area by this signal.
        QScreen* primary = QGuiApplication::primaryScreen();
        emit primary->availableGeometryChanged(primary->availableGeometry());
    }
    RunUntilSettled();

    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_LT(c.screen, screens.size());
    const QRect frame = frame_->frameGeometry();
    EXPECT_TRUE(screens[c.screen]->geometry().contains(frame)) << "frame at " << Describe(frame);
    EXPECT_EQ(frame.size(), before.size()) << "the frame keeps its size";
    if (c.stays) {
        EXPECT_EQ(Describe(frame), Describe(before)) << "a frame wholly on a screen does not move";
    }
    EXPECT_EQ(moves_.moves, c.stays ? 0 : 1);
    EXPECT_TRUE(SamePlace(FramePlace(), StandingPlace(*frame_)))
        << "the frame's position is " << Describe(FramePlace()) << ", it stands at " << Describe(StandingPlace(*frame_));
    EXPECT_TRUE(SamePlace(settings.winPos, FramePlace()))
        << "the saved place is " << Describe(settings.winPos) << ", the frame's position " << Describe(FramePlace());
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScreenChange, ::testing::ValuesIn(kChanges),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
