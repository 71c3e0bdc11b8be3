// The status icon as the window drives it: the lamps and the tip from a cycle's rows, a click
// that hides and shows the window, the pop-up menu as the icon's menu with its commands, and
// the greyed item on a display without a status area (the offscreen display has none).
#include "dialogs/resource_ids.h"
#include "monitor/interface_table.h"
#include "platform/resources.h"
#include "platform/status_icon.h"
#include "platform/testing/message_box_hook.h"
#include "state/globals.h"
#include "state/graph_colours.h"
#include "state/settings.h"
#include "support/client_widget.h"
#include "support/main_thread.h"
#include "support/temp_dir.h"
#include "window/main_window.h"
#include "window/status_icon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The copy stops one short of the array, leaving its last byte as SlotFacts set it up, so an
// overlong name is cut rather than run on into the next field.
SlotFacts Row(const char* name, double inRate, double outRate)
{
    SlotFacts facts;
    std::strncpy(facts.name.data(), name, facts.name.size() - 1);
    facts.inRate = inRate;
    facts.outRate = outRate;
    return facts;
}

struct TipCase {
    const char* name;
    std::vector<SlotFacts> rows;
    // Applies to the whole tip, so the rows of one case share a unit.
    FigureUnit unit;
    std::string tip;
};

class Tips : public testing::TestWithParam<TipCase> {};

TEST_P(Tips, TitleThenEachRowsRatesEachWayInTheRowsUnit)
{
    // The title is the same in each case, so the expected texts differ only by rows and unit; with
    // no rows the tip is the title alone, without a trailing line break.
    EXPECT_EQ(StatusIconTip("I/Face ppp0", GetParam().rows, GetParam().unit), GetParam().tip);
}

// Bytes scale by 1024 and bits by 1000: 1228.8 / 1024 gives 1.20 KiB/s, while 1000 bytes a second
// are 8000 bits, 8.00 kbit/s. Figures below the first prefix, zero included, carry no decimals.
INSTANTIATE_TEST_SUITE_P(
    Rows, Tips,
    testing::Values(TipCase{"NoRows", {}, FigureUnit::Bytes, "I/Face ppp0"},
                    TipCase{"OneRow", {Row("ppp0", 1228.8, 300)}, FigureUnit::Bytes,
                            "I/Face ppp0\nppp0: received 1.20 KiB/s, sent 300 B/s"},
                    TipCase{"Bits", {Row("ppp0", 1000, 0)}, FigureUnit::Bits,
                            "I/Face ppp0\nppp0: received 8.00 kbit/s, sent 0 bit/s"},
                    TipCase{"RowsInOrder", {Row("ppp0", 0, 0), Row("eth0", 2048, 1048576)}, FigureUnit::Bytes,
                            "I/Face ppp0\nppp0: received 0 B/s, sent 0 B/s\neth0: received 2.00 KiB/s, sent 1.00 MiB/s"}),
    [](const testing::TestParamInfo<TipCase>& param) { return param.param.name; });

struct LampCase {
    const char* name;
    std::vector<SlotFacts> rows;
    bool receivedLit;
    bool sentLit;
};

class Lamps : public testing::TestWithParam<LampCase> {};

TEST_P(Lamps, EachLampLightsInItsGraphColourWhenBytesMovedThatWay)
{
    // The expected colours are worked out against the icon's body, since the graph's colours
    // depend on the background they are drawn on.
    const GraphColours lit = GraphColoursOn(desktop::kStatusIconBody);
    const desktop::StatusLamps lamps = LampsOf(GetParam().rows);
    EXPECT_EQ(lamps.received, GetParam().receivedLit ? static_cast<ULONG>(lit.received) : desktop::kStatusLampDark);
    EXPECT_EQ(lamps.sent, GetParam().sentLit ? static_cast<ULONG>(lit.sent) : desktop::kStatusLampDark);
}

// Any rate above zero lights a lamp, even the half byte a second of Received, and the lamps sum up
// all rows: eth0 lights one and ppp0 the other in the last case.
INSTANTIATE_TEST_SUITE_P(
    Rows, Lamps,
    testing::Values(LampCase{"NoRows", {}, false, false}, LampCase{"Idle", {Row("eth0", 0, 0)}, false, false},
                    LampCase{"Received", {Row("eth0", 0.5, 0)}, true, false},
                    LampCase{"Sent", {Row("eth0", 0, 40)}, false, true},
                    LampCase{"EachWayOnAnotherRow", {Row("eth0", 10, 0), Row("ppp0", 0, 10)}, true, true}),
    [](const testing::TestParamInfo<LampCase>& param) { return param.param.name; });

// The lit lamps stand out from the body the picture puts behind them, as the graph's colours
// do from the window's background.
TEST(LampColours, LitLampsDifferFromADarkOneAndFromEachOther)
{
    // One row moving both ways lights both lamps at once, so the two lit colours can be compared
    // with each other.
    const desktop::StatusLamps lamps = LampsOf(std::vector{Row("eth0", 1, 1)});
    EXPECT_NE(lamps.received, desktop::kStatusLampDark);
    EXPECT_NE(lamps.sent, desktop::kStatusLampDark);
    EXPECT_NE(lamps.received, lamps.sent);
}

class StatusIconWindow : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        StartMainThread();
        // Answers a message box with OK, so that a test does not wait for someone to press a
        // button.
        platform::SetMessageBoxHook([](const platform::MessageBoxRequest&) { return MBID_OK; });
    }
    void TearDown() override
    {
        // A test may end with its menu still open, as the greyed item's does, so the menu is
        // closed while the application is still there.
        if (QMenu* menu = VisiblePopup())
            menu->hide();
        EndMainThread();
        TempDirTest::TearDown();
    }

    // Finds the menu among Qt's top-level widgets, as the window hands out no pointer to it; null
    // when no menu is showing.
    static QMenu* VisiblePopup()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
                return menu;
        return nullptr;
    }

    // Finds a command by the id kept in the action's data, in submenus too. An action without data
    // reads as 0, so an id of 0 would match the wrong one. The action belongs to the menu.
    static QAction* Item(QMenu* menu, ULONG id)
    {
        for (QAction* action : menu->findChildren<QAction*>())
            if (action->data().toInt() == static_cast<int>(id))
                return action;
        return nullptr;
    }

    // Serves what the window posted itself, up to a message of the test's own.
    static void ServePosted()
    {
        // The marker queues behind what is already posted, so reaching it means that all of that
        // was dispatched. The marker itself is not dispatched, and what the handlers post
        // meanwhile stays queued behind it.
        constexpr ULONG kServed = WM_USER + 99;
        WinPostMsg(hwndFrame, kServed, 0, 0);
        for (QMSG qmsg{}; WinGetMsg(mainHab, &qmsg, NULLHANDLE, 0, 0) && qmsg.msg != kServed;)
            WinDispatchMsg(mainHab, &qmsg);
    }
};

TEST_F(StatusIconWindow, AClickHidesAShownWindowAndBringsAHiddenOneBack)
{
    CreateMainWindow();
    QWidget* frame = ClientWidget()->window();
    ASSERT_TRUE(frame->isVisible());
    // Sent, not posted: the window has handled the click when the call returns, so its state can
    // be checked at once. Qt's widget and the window handle must agree on it.
    WinSendMsg(hwndFrame, UM_STATUSICON, MPFROMLONG(desktop::kStatusIconActivated), 0);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(WinIsWindowVisible(hwndFrame));
    WinSendMsg(hwndFrame, UM_STATUSICON, MPFROMLONG(desktop::kStatusIconActivated), 0);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(WinIsWindowVisible(hwndFrame));
    // A minimised window counts as shown: the click hides it, the next one brings it back whole.
    frame->showMinimized();
    WinSendMsg(hwndFrame, UM_STATUSICON, MPFROMLONG(desktop::kStatusIconActivated), 0);
    WinSendMsg(hwndFrame, UM_STATUSICON, MPFROMLONG(desktop::kStatusIconActivated), 0);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->isMinimized());
}

// The icon's menu is the pop-up menu, whether the frame has a menu bar or is hidden, and its
// items run the window's commands.
TEST_F(StatusIconWindow, TheIconsMenuIsThePopupMenuAndRunsItsCommands)
{
    for (const LONG framed : {0, 1}) {
        settings.winFramed = framed;
        // The command flips this setting, so each pass starts from 0; the 1 left by the first pass
        // would otherwise be flipped back by the second.
        settings.winGraph = 0;
        CreateMainWindow();
        // Hides the window first, so the menu has to open without a visible frame.
        WinSendMsg(hwndFrame, UM_STATUSICON, MPFROMLONG(desktop::kStatusIconActivated), 0);
        ASSERT_FALSE(WinIsWindowVisible(hwndFrame));
        WinSendMsg(hwndFrame, UM_STATUSICON, MPFROMLONG(desktop::kStatusIconMenu), 0);
        QMenu* menu = VisiblePopup();
        ASSERT_NE(menu, nullptr) << "framed " << framed;
        ASSERT_NE(Item(menu, kCmdStatusIcon), nullptr);
        ASSERT_NE(Item(menu, kCmdExit), nullptr);
        QAction* graph = Item(menu, kCmdGraph);
        ASSERT_NE(graph, nullptr);
        // Triggering the action stands for the user's choice. The setting is read only after
        // ServePosted, since the command may still wait in the queue.
        graph->trigger();
        menu->hide();
        ServePosted();
        EXPECT_EQ(settings.winGraph, 1) << "framed " << framed;
        // The next pass needs a window built anew with the other framing.
        WinDestroyWindow(hwndFrame);
    }
}

TEST_F(StatusIconWindow, WithoutAStatusAreaTheItemIsGreyedAndSaysWhy)
{
    // The rest of the test holds only where a reason is given for the missing status area.
    ASSERT_FALSE(desktop::StatusAreaMissing().empty()) << "the offscreen display has no status area";
    settings.winFramed = 1;
    settings.winIcon = 1;
    // Capturing starts before the window exists, because the message may already come while it is
    // created with the icon switched on.
    testing::internal::CaptureStderr();
    CreateMainWindow();
    // Two more requests for the icon: the text captured must still hold the message exactly once.
    WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdStatusIcon), 0);
    WinSendMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdStatusIcon), 0);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "tarnwick: the status icon is not shown: the desktop has no status area\n") << "once a run";
    EXPECT_EQ(settings.winIcon, 1) << "the setting is kept for a desktop that has one";

    // The menu bar is there to ask because winFramed is 1.
    const HWND bar = WinWindowFromID(hwndFrame, FID_MENU);
    // TRUE extends the search to submenus, and the mask limits the answer to the disabled bit.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(bar, MM_QUERYITEMATTR, MPFROM2SHORT(kCmdStatusIcon, TRUE),
                                    MPFROM2SHORT(MIA_DISABLED, 0))),
              MIA_DISABLED);
    WinSendMsg(hwndFrame, UM_STATUSICON, MPFROMLONG(desktop::kStatusIconMenu), 0);
    QMenu* menu = VisiblePopup();
    ASSERT_NE(menu, nullptr);
    QAction* item = Item(menu, kCmdStatusIcon);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());
    // Greyed but still ticked: the tick follows the setting, not whether an icon is showing.
    EXPECT_TRUE(item->isChecked());
    // The reason is appended to the item's own text, whose ampersand marks the mnemonic.
    EXPECT_EQ(item->text(), "Status ic&on: the desktop has no status area");
}

} // namespace
