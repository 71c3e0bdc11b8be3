// Where the window stands on a desktop of several monitors, each case on a screen layout of
// its own given to Qt's offscreen display: a saved place stays on its monitor, a place on a
// monitor unplugged since comes onto the nearest one, and a first start is on the primary one.
// Each case needs a process of its own, as ctest runs them, since Qt reads the layout once.
#include "dialogs/resources.h"
#include "monitor/interface_table.h"
#include "platform/byte_order.h"
#include "platform/prf.h"
#include "state/globals.h"
#include "state/settings.h"
#include "support/main_thread.h"
#include "support/temp_dir.h"
#include "window/client_window.h"
#include "window/main_window.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

struct Screen {
    int x, y, width, height;
    double dpr = 1; // the screen's own pixels per desktop pixel
};

struct LayoutCase {
    const char* name;
    std::vector<Screen> screens;   // the primary one first
    std::optional<SWP> saved;      // desktop coordinates; none for a first start
    int expectedScreen;            // the screen the whole frame must stand on
};

// The desktop's coordinates start at the bottom left of all the screens together.
const LayoutCase kLayouts[] = {
    // Primary 1920x1080 at Qt's origin, a second one to its right: desktop 3840x1080.
    {"SavedOnTheSecondStaysThere", {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}},
     SWP{0, 44, 248, 800, 3000, 0, 0, 0, 0}, 1},
    {"SavedAcrossTheSeamGoesWhereMostOfItIs", {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}},
     SWP{0, 44, 248, 800, 1850, 0, 0, 0, 0}, 1},
    {"FirstStartOnThePrimary", {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}}, std::nullopt, 0},
    // Primary on the right, not at the desktop's left edge; the other one left of it.
    {"FirstStartOnAPrimaryNotAtTheOrigin", {{0, 0, 1024, 768}, {-1280, 0, 1280, 1024}}, std::nullopt, 0},
    {"SavedOnTheLeftOneStaysThere", {{0, 0, 1024, 768}, {-1280, 0, 1280, 1024}},
     SWP{0, 44, 248, 900, 100, 0, 0, 0, 0}, 1},
    // Stacked: the second one above the primary.
    {"SavedOnTheUpperOneStaysThere", {{0, 1024, 1280, 1024}, {0, 0, 1280, 1024}},
     SWP{0, 44, 248, 1900, 500, 0, 0, 0, 0}, 1},
    // Saved on a right-hand monitor unplugged since: the primary alone is left.
    {"UnpluggedSinceComesOntoTheNearest", {{0, 0, 1920, 1080}}, SWP{0, 44, 248, 800, 3000, 0, 0, 0, 0}, 0},
    {"UnpluggedBelowComesOntoTheNearest", {{0, 0, 1920, 1080}}, SWP{0, 44, 248, -600, 300, 0, 0, 0, 0}, 0},
};

class MonitorPlacement : public TempDirTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    void SetUp() override
    {
        if (QApplication::instance() != nullptr)
            GTEST_SKIP() << "the screen layout is read once per process: run each case alone";
        TempDirTest::SetUp();
        const std::string config = (Dir() / "screens.json").string();
        std::ofstream json(config);
        json << R"({ "screens": [)";
        // Qt takes the screens in the order of their names: "s0", the primary one, comes first.
        const char* separator = "";
        int number = 0;
        for (const Screen& s : GetParam().screens) {
            json << separator << R"({ "name": "s)" << number++ << R"(", "x": )" << s.x << R"(, "y": )" << s.y
                 << R"(, "width": )" << s.width << R"(, "height": )" << s.height
                 << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": )" << s.dpr << " }";
            separator = ", ";
        }
        json << "] }";
        json.close();
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
        StartMainThread();
        if (GetParam().saved)
            settings.winPos = *GetParam().saved;
    }
    void TearDown() override
    {
        if (mainHmq == NULLHANDLE)
            return;
        EndMainThread();
        TempDirTest::TearDown();
    }
};

TEST_P(MonitorPlacement, TheFrameStandsWhollyOnItsMonitor)
{
    CreateMainWindow();
    WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
    QWidget* frame = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            frame = top;
    ASSERT_NE(frame, nullptr);
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), static_cast<qsizetype>(GetParam().screens.size()));
    const QRect expected = screens[GetParam().expectedScreen]->geometry();
    EXPECT_TRUE(expected.contains(frame->frameGeometry()))
        << "frame at " << frame->frameGeometry().x() << "," << frame->frameGeometry().y() << " "
        << frame->frameGeometry().width() << "x" << frame->frameGeometry().height();
    if (!GetParam().saved) {
        // A first start stands in the primary monitor's top-left corner.
        EXPECT_LE(frame->frameGeometry().top() - expected.top(), 2 * kDesktopMargin);
        EXPECT_LE(frame->frameGeometry().left() - expected.left(), 2 * kDesktopMargin);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, MonitorPlacement, ::testing::ValuesIn(kLayouts),
                         [](const auto& test) { return std::string(test.param.name); });

// A place is saved in the screen's own pixels: a window at the top of a desktop scaled to
// double size is saved at the top of the 768 pixels the screen has, so it comes back at the
// top when the desktop is not scaled, not halfway down.
class ScaledDesktop : public MonitorPlacement {};

TEST_P(ScaledDesktop, SavesThePlaceInTheScreensOwnPixels)
{
    CreateMainWindow();
    WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
    SaveSettings();
    std::array<BYTE, 36> stored{};
    ULONG size = stored.size();
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "zelquorbit", "Winpos", stored.data(), &size));
    const auto word = [&](std::size_t i) { return LoadLe<LONG>(&stored[4 * i]); };
    const LONG cy = word(1);
    const LONG cx = word(2);
    const LONG y = word(3);
    SWP now{};
    WinQueryWindowPos(hwndFrame, &now);
    EXPECT_EQ(cx, 2 * now.cx);
    EXPECT_EQ(cy, 2 * now.cy);
    EXPECT_LE(768 - (y + cy), 4 * kDesktopMargin) << "top edge saved at " << y + cy << " of 768";
}

const LayoutCase kScaled[] = {{"DoubleSize", {{0, 0, 1024, 768, 2}}, std::nullopt, 0}};
INSTANTIATE_TEST_SUITE_P(HiDpi, ScaledDesktop, ::testing::ValuesIn(kScaled),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
