// The dial-up launcher on a thread of its own, as the monitor runs it, while the main thread
// serves its boxes: which objects open, in what order, and what is reported.
#include "monitor/dialup_launcher.h"
#include "monitor/launcher_thread.h"
#include "monitor/monitor_state.h"
#include "monitor/monitor_thread.h"
#include "state/globals.h"
#include "state/object_list.h"
#include "statistics_fixture.h"

#include <QCoreApplication>
#include "platform/pmerr.h"
#include "platform/pmwin.h"
#include "platform/prf.h"
#include "platform/testing/message_box_hook.h"
#include "support/desktop_entries.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kNotFoundText = "Hmm, according to PM this object doesn't exist!";

// Repaints the window stand-in was asked for, as the monitor posts them.
std::atomic<int> repaintsServed{0};

MRESULT LoopProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    repaintsServed += msg == UM_REPAINT;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class DialupLauncherTest : public DesktopEntriesTest {
protected:
    void SetUp() override
    {
        DesktopEntriesTest::SetUp();
        for (const char* stem : {"alpha", "gamma", "evil"})
            WriteMarkerEntry(stem, stem);
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_NE(hmq, NULLHANDLE);
        ASSERT_TRUE(WinRegisterClass(hab, "LOOP", LoopProc, 0, 0));
        hwnd = WinCreateWindow(HWND_OBJECT, "LOOP", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
        ASSERT_NE(hwnd, NULLHANDLE);
        platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& request) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread) << "boxes are shown by the main thread";
            boxes.push_back(request);
            if (onBox)
                onBox();
            return MBID_OK;
        });
    }

    void TearDown() override
    {
        platform::SetMessageBoxHook(nullptr);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        DesktopEntriesTest::TearDown();
    }

    static void WriteObjectIds(const std::vector<std::string>& ids)
    {
        const HINI hini = PrfOpenProfile(NULLHANDLE, ObjectListToWrite().c_str());
        ASSERT_NE(hini, NULLHANDLE);
        const std::array<BYTE, 4> colour{0x80, 0x80, 0x80, 0x00};
        for (const std::string& id : ids)
            ASSERT_TRUE(PrfWriteProfileData(hini, "Objectids", id.c_str(), colour.data(), colour.size())) << id;
        ASSERT_TRUE(PrfCloseProfile(hini));
    }

    // Runs the launcher on a thread that, like the monitor, holds its own anchor block and
    // queue, which must still be there afterwards; this thread serves the boxes meanwhile.
    void RunLauncherOnMonitorThread()
    {
        std::thread monitor([this] {
            monitorThread = std::this_thread::get_id();
            const HAB own = WinInitialize(0);
            const HMQ queue = WinCreateMsgQueue(own, 0);
            DialupLauncher();
            EXPECT_EQ(WinCreateMsgQueue(own, 0), NULLHANDLE);
            EXPECT_EQ(ERRORIDERROR(WinGetLastError(own)), PMERR_MSG_QUEUE_ALREADY_EXISTS) << "the queue stays";
            WinPostMsg(hwnd, WM_CLOSE, 0, 0);
            EXPECT_TRUE(WinDestroyMsgQueue(queue));
            EXPECT_TRUE(WinTerminate(own));
        });
        QMSG qmsg{};
        while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
            WinDispatchMsg(hab, &qmsg);
        monitor.join();
    }

    void ExpectNotFoundBoxes(std::size_t count) const
    {
        ASSERT_EQ(boxes.size(), count);
        for (const platform::MessageBoxRequest& box : boxes) {
            EXPECT_EQ(box.text, kNotFoundText);
            EXPECT_EQ(box.caption, "Error");
            EXPECT_EQ(box.style, MB_OK | MB_INFORMATION | MB_MOVEABLE);
            EXPECT_EQ(box.owner, HWND_DESKTOP);
            EXPECT_EQ(box.caller, monitorThread) << "modal on the monitor thread";
        }
    }

    std::vector<std::filesystem::path> Markers() const
    {
        std::vector<std::filesystem::path> markers;
        for (const auto& entry : std::filesystem::directory_iterator(Dir())) {
            if (entry.path().filename().string().starts_with("marker-"))
                markers.push_back(entry.path());
        }
        return markers;
    }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    HWND hwnd = NULLHANDLE;
    std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id monitorThread;
    std::vector<platform::MessageBoxRequest> boxes; // main thread only
    std::function<void()> onBox;
};

TEST_F(DialupLauncherTest, OpensTheListedObjectsInOrderAndReportsTheUnknownOneBetween)
{
    WriteObjectIds({"<APP:alpha>", "<APP:unknown>", "<APP:gamma>"});
    bool alphaOpenedBefore = false;
    bool gammaOpenedBefore = true;
    onBox = [&] {
        alphaOpenedBefore = WaitForFile(Marker("alpha"));
        gammaOpenedBefore = std::filesystem::exists(Marker("gamma"));
    };
    RunLauncherOnMonitorThread();
    ExpectNotFoundBoxes(1);
    EXPECT_TRUE(alphaOpenedBefore);
    EXPECT_FALSE(gammaOpenedBefore);
    EXPECT_TRUE(WaitForFile(Marker("gamma")));
    EXPECT_FALSE(std::filesystem::exists(Marker("evil")));
}

// As the monitor asks for it: the request returns at once, so the monitor cycles on while the
// box waits, and the launcher thread keeps the list's order.
TEST_F(DialupLauncherTest, ARequestReturnsWhileItsBoxWaitsAndTheOrderIsKept)
{
    WriteObjectIds({"<APP:alpha>", "<APP:unknown>", "<APP:gamma>"});
    std::atomic<bool> requested{false};
    bool requestReturnedWhileBoxOpen = false;
    bool alphaOpenedBefore = false;
    bool gammaOpenedBefore = true;
    onBox = [&] {
        alphaOpenedBefore = WaitForFile(Marker("alpha"));
        gammaOpenedBefore = std::filesystem::exists(Marker("gamma"));
        requestReturnedWhileBoxOpen = WaitUntil([&] { return requested.load(); });
    };
    std::thread monitor([&] {
        RequestLaunch();
        requested = true;
        // The window closes once the last object opened.
        WaitForFile(Marker("gamma"));
        WinPostMsg(hwnd, WM_CLOSE, 0, 0);
    });
    QMSG qmsg{};
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
        WinDispatchMsg(hab, &qmsg);
    monitor.join();
    EndLauncher();
    EXPECT_TRUE(requestReturnedWhileBoxOpen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kNotFoundText);
    EXPECT_TRUE(alphaOpenedBefore);
    EXPECT_FALSE(gammaOpenedBefore);
    EXPECT_TRUE(std::filesystem::exists(Marker("gamma")));
}

std::string Title()
{
    const TitleBuffer title = CopyTitleText(LockTableTexts());
    return title.data();
}

// The received counter of the first row shown; empty with none.
std::string Received()
{
    for (std::size_t slot = 0; slot < kMaxInterfaces; ++slot)
        if (interfaceTable[slot].shown == 1)
            return CopySlotTexts(LockTableTexts(), slot).inOctets.data();
    return {};
}

// The monitor cycles on while the launcher's box waits for OK: the dial-up row's figures keep
// changing, and the title follows the link as it goes away, all while the box is open.
TEST_F(DialupLauncherTest, RowsAndTitleKeepChangingWhileTheBoxWaits)
{
    WriteObjectIds({"<APP:unknown>"});
    hwndFrame = hwnd;
    std::atomic<bool> dialupGone{false};
    std::atomic<bool> boxAnswered{false};
    std::vector<std::string> receivedWhileOpen;
    std::vector<std::string> titlesWhileOpen;
    // Stands for the user who leaves the box open: the box's own event loop serves the window
    // meanwhile, and the test looks at what the rows and title show after each repaint.
    onBox = [&] {
        const auto look = [&] {
            receivedWhileOpen.push_back(Received());
            titlesWhileOpen.push_back(Title());
        };
        look();
        const int first = repaintsServed;
        int seen = first;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (seen < first + 4 && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (repaintsServed != seen) {
                seen = repaintsServed;
                look();
                dialupGone = seen - first >= 3;
            }
        }
        boxAnswered = true;
    };
    std::thread monitor([&] {
        const HAB own = WinInitialize(0);
        const HMQ queue = WinCreateMsgQueue(own, 0);
        MonitorState state;
        constexpr fixture::Ip kDialupIp{10, 64, 0, 7};
        for (ULONG cycle = 1; !boxAnswered && cycle < 1000; ++cycle) {
            fixture::Tables tables;
            if (!dialupGone) {
                // A rate that grows every cycle, so every cycle has the row repainted.
                tables.links.push_back({3, fixture::kDialup, "PPP", 100 * cycle * cycle, 50 * cycle * cycle});
                tables.addresses.push_back({3, kDialupIp});
            }
            fixture::Serve(tables);
            MonitorCycle(state, ProgramInputs(fixture::Query, fixture::Clock, RequestLaunch));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        WinPostMsg(hwnd, WM_CLOSE, 0, 0);
        WinDestroyMsgQueue(queue);
        WinTerminate(own);
    });
    QMSG qmsg{};
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
        WinDispatchMsg(hab, &qmsg);
    monitor.join();
    EndLauncher();
    hwndFrame = NULLHANDLE;

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kNotFoundText);
    ASSERT_GE(receivedWhileOpen.size(), 3u) << "the rows were not repainted while the box was open";
    EXPECT_FALSE(receivedWhileOpen[0].empty()) << "the dial-up row is shown when the box opens";
    EXPECT_NE(receivedWhileOpen[0], receivedWhileOpen[2]) << "the row's counter stood still";
    EXPECT_NE(titlesWhileOpen[0].find("PPP"), std::string::npos) << titlesWhileOpen[0];
    EXPECT_EQ(titlesWhileOpen.back().find("PPP"), std::string::npos) << "the title kept the link gone";
}

// An object that exists but cannot be opened: a terminal application where no terminal can be
// found. The box says it could not be opened, and the desktop's reason, not that it is missing.
TEST_F(DialupLauncherTest, AnObjectThatFailsToOpenIsReportedWithTheReason)
{
    WriteEntry("console", "Name=console\nTerminal=true\nExec=/usr/bin/touch " + Marker("console").string() + "\n");
    WriteObjectIds({"<APP:console>", "<APP:gamma>"});
    ::setenv("PATH", Dir().c_str(), 1);
    RunLauncherOnMonitorThread();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string said = "<APP:console> could not be opened: ";
    EXPECT_EQ(boxes[0].text.substr(0, said.size()), said);
    EXPECT_GT(boxes[0].text.size(), said.size()) << "no reason given";
    EXPECT_EQ(boxes[0].style, MB_OK | MB_ERROR | MB_MOVEABLE);
    EXPECT_TRUE(WaitForFile(Marker("gamma")));
    EXPECT_FALSE(std::filesystem::exists(Marker("console")));
}

TEST_F(DialupLauncherTest, NothingListedOpensNothingAndSaysNothing)
{
    RunLauncherOnMonitorThread();
    EXPECT_TRUE(boxes.empty()) << "no private profile yet";
    EXPECT_FALSE(std::filesystem::exists(ObjectListFile())) << "nothing to read makes no file";
    EXPECT_FALSE(std::filesystem::exists(Dir() / "QUARLOX.INI")) << "nothing to read makes no file";

    const HINI hini = PrfOpenProfile(NULLHANDLE, ObjectListToWrite().c_str());
    const std::array<BYTE, 4> value{};
    ASSERT_TRUE(PrfWriteProfileData(hini, "Other", "<APP:alpha>", value.data(), value.size()));
    ASSERT_TRUE(PrfCloseProfile(hini));
    RunLauncherOnMonitorThread();
    EXPECT_TRUE(boxes.empty()) << "no Objectids application";
    EXPECT_TRUE(Markers().empty());
}

TEST_F(DialupLauncherTest, AProfileThatCannotBeOpenedIsReported)
{
    std::filesystem::create_directories(ObjectListFile());
    RunLauncherOnMonitorThread();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "PrfOpenProfile failed with errorid 0x00081104");
    EXPECT_EQ(boxes[0].style, MB_OK | MB_ERROR | MB_MOVEABLE);
    EXPECT_TRUE(Markers().empty());
}

TEST_F(DialupLauncherTest, IdsOpenOnlyTheObjectTheyNameExactly)
{
    const std::string pwned = (Dir() / "marker-pwned").string();
    const std::vector<std::string> hostile = {
        "<APP:evil> ; /usr/bin/touch " + pwned,
        "<APP:evil>;/usr/bin/touch " + pwned,
        "$(/usr/bin/touch " + pwned + ")",
        "`/usr/bin/touch " + pwned + "`",
        "<APP:$(/usr/bin/touch " + pwned + ")>",
        "-<APP:evil>",
        "--help",
        "\"<APP:evil>\"",
        "'<APP:evil>'",
        "<APP:ev il>",
        " <APP:evil>",
        "<APP:evil> ",
        "<APP:evil.desktop>",
        "<APP:../applications/evil>",
        "<APP:/usr/bin/touch " + pwned + ">",
        "evil",
    };
    std::vector<std::string> ids = hostile;
    ids.emplace_back("<APP:alpha>");
    WriteObjectIds(ids);
    RunLauncherOnMonitorThread();
    ExpectNotFoundBoxes(hostile.size());
    ASSERT_TRUE(WaitForFile(Marker("alpha")));
    EXPECT_EQ(Markers(), std::vector<std::filesystem::path>{Marker("alpha")});
}

TEST_F(DialupLauncherTest, LongIdsAreLookedUpWhole)
{
    // Cut to a 100-byte buffer, the second ID would name the short entry.
    const std::string longStem(150, 'l');
    const std::string shortStem(93, 's');
    WriteMarkerEntry(longStem, "Long");
    WriteMarkerEntry(shortStem, "Short");
    WriteObjectIds({"<APP:" + longStem + ">", "<APP:" + shortStem + ">-and-more"});
    RunLauncherOnMonitorThread();
    ExpectNotFoundBoxes(1);
    EXPECT_TRUE(WaitForFile(Marker(longStem)));
    EXPECT_FALSE(std::filesystem::exists(Marker(shortStem)));
}

} // namespace
