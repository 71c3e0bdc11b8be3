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
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>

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
    // queue, which must still be there afterwards; this thread serves that thread's calls
    // meanwhile. The run itself shows no box: it returns what it could not open.
    std::optional<PmMessage> RunLauncherOnMonitorThread()
    {
        std::optional<PmMessage> message;
        std::thread monitor([&] {
            const HAB own = WinInitialize(0);
            const HMQ queue = WinCreateMsgQueue(own, 0);
            message = DialupLauncher();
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
        EXPECT_TRUE(boxes.empty()) << "a run shows no box of its own";
        return message;
    }

    // Serves the main queue, and so the launcher's boxes, until the condition holds or 20
    // seconds passed.
    static void ServeUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
    std::vector<platform::MessageBoxRequest> boxes; // main thread only
    std::function<void()> onBox;
};

const PmMessage kNotFound{kNotFoundText, MB_OK | MB_INFORMATION | MB_MOVEABLE};

TEST_F(DialupLauncherTest, OpensEveryListedObjectAndThenReportsTheUnknownOne)
{
    WriteObjectIds({"<APP:alpha>", "<APP:unknown>", "<APP:gamma>"});
    EXPECT_EQ(RunLauncherOnMonitorThread(), kNotFound);
    EXPECT_TRUE(WaitForFile(Marker("alpha")));
    EXPECT_TRUE(WaitForFile(Marker("gamma")));
    EXPECT_FALSE(std::filesystem::exists(Marker("evil")));
}

// One box for a run, however many IDs failed: the unknown ones named (twenty of them, the rest
// counted), then each object that exists but could not be opened, with its reason.
TEST_F(DialupLauncherTest, ARunsFailuresMakeOneMessage)
{
    WriteEntry("console", "Name=console\nTerminal=true\nExec=/usr/bin/touch " + Marker("console").string() + "\n");
    std::vector<std::string> ids = {"<APP:console>", "<APP:alpha>"};
    std::string named;
    for (int i = 0; i < 25; ++i) {
        ids.push_back("<APP:unknown" + std::to_string(100 + i) + ">");
        if (i < 20)
            named += "\n" + ids.back();
    }
    WriteObjectIds(ids);
    ::setenv("PATH", Dir().c_str(), 1);
    const std::optional<PmMessage> message = RunLauncherOnMonitorThread();
    ASSERT_TRUE(message.has_value());
    const std::string unknown = "Hmm, according to PM these objects don't exist!" + named + "\n... and 5 more\n\n";
    EXPECT_EQ(message->text.substr(0, unknown.size()), unknown);
    const std::string failed = "<APP:console> could not be opened: ";
    EXPECT_EQ(message->text.substr(unknown.size(), failed.size()), failed);
    EXPECT_EQ(message->style, MB_OK | MB_ERROR | MB_MOVEABLE);
    EXPECT_TRUE(WaitForFile(Marker("alpha")));
}

// A damaged list is told in the first run's box, and the objects it could be read to name
// open; a later run reads the same damaged list and tells nothing again.
TEST_F(DialupLauncherTest, ADamagedListIsToldOnceAndItsReadableIdsOpen)
{
    const std::string damaged = "[Objectids]\n<APP:alpha> = \"\\x80\\x80\\x80\\x00\"\n\x01\x02 junk\n";
    WriteFile(ObjectListFile(), damaged);
    const std::string list = ObjectListFile().string();
    EXPECT_EQ(RunLauncherOnMonitorThread(),
              (PmMessage{"The profile " + list + " is damaged: what could be read of it is used, and the file as it "
                                                 "was is kept as " + list + ".damaged-1.",
                         MB_OK | MB_WARNING | MB_MOVEABLE}));
    EXPECT_TRUE(WaitForFile(Marker("alpha")));
    EXPECT_EQ(ReadFile(list + ".damaged-1"), damaged);

    std::filesystem::remove(Marker("alpha"));
    EXPECT_EQ(RunLauncherOnMonitorThread(), std::nullopt);
    EXPECT_TRUE(WaitForFile(Marker("alpha")));
    EXPECT_FALSE(std::filesystem::exists(list + ".damaged-2"));
}

// As the monitor asks for it: the request returns at once, and while the first run's box
// waits for its OK a later connection's run opens its objects, not held back by the box.
TEST_F(DialupLauncherTest, ABoxWaitingForItsOkHoldsBackNeitherTheMonitorNorTheNextRun)
{
    WriteObjectIds({"<APP:alpha>", "<APP:unknown>"});
    std::atomic<bool> secondAsked{false};
    bool secondRunOpenedWhileBoxOpen = false;
    onBox = [&] {
        if (boxes.size() != 1)
            return;
        std::filesystem::remove(Marker("alpha"));
        secondAsked = true;
        secondRunOpenedWhileBoxOpen = WaitForFile(Marker("alpha"));
    };
    std::thread monitor([&] {
        RequestLaunch();
        while (!secondAsked)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        RequestLaunch();
    });
    ServeUntil([&] { return boxes.size() >= 2; });
    monitor.join();
    EndLauncher();
    EXPECT_TRUE(secondRunOpenedWhileBoxOpen);
    ASSERT_EQ(boxes.size(), 2u) << "each run reports once";
    for (const platform::MessageBoxRequest& box : boxes) {
        EXPECT_EQ(box.text, kNotFoundText);
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.style, MB_OK | MB_INFORMATION | MB_MOVEABLE);
        EXPECT_EQ(box.owner, HWND_DESKTOP);
    }
}

// The program ends while a box is open and further runs wait: once the box goes, no box is
// asked for again and no run begins.
TEST_F(DialupLauncherTest, StoppedWhileABoxIsOpenNothingFollows)
{
    WriteObjectIds({"<APP:unknown>", "<APP:alpha>"});
    onBox = [&] {
        for (int i = 0; i < 3; ++i)
            RequestLaunch();
        StopLaunches();
        // The first run's opening may still be under way.
        WaitForFile(Marker("alpha"));
        std::filesystem::remove(Marker("alpha"));
    };
    RequestLaunch();
    ServeUntil([&] { return !boxes.empty(); });
    EndLauncher();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(Marker("alpha"))) << "a run began after the stop";
}

// Whether every program this process opened has ended, reaping those that have. GLib starts a
// program through an intermediate child that ends at once, so the program is an orphan: with
// this process the subreaper of its descendants, the orphans are its children.
bool EveryOpenedProgramEnded()
{
    pid_t ended = 0;
    while ((ended = ::waitpid(-1, nullptr, WNOHANG)) > 0) {
    }
    return ended < 0 && errno == ECHILD;
}

TEST_F(DialupLauncherTest, ARunStopsBeforeItsNextObjectOnceTheProgramEnds)
{
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    WriteObjectIds({"<APP:alpha>", "<APP:gamma>"});
    int asked = 0;
    EXPECT_EQ(DialupLauncher([&] { return ++asked > 1; }), std::nullopt);
    EXPECT_TRUE(WaitForFile(Marker("alpha")));
    // Once every program opened has ended, an opening of gamma would have left its marker.
    EXPECT_TRUE(WaitUntil(EveryOpenedProgramEnded));
    EXPECT_FALSE(std::filesystem::exists(Marker("gamma")));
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
            MonitorCycle(state, ProgramInputs(fixture::Query, fixture::Clock, RequestLaunch, fixture::Usage()));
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
    const std::optional<PmMessage> message = RunLauncherOnMonitorThread();
    ASSERT_TRUE(message.has_value());
    const std::string said = "<APP:console> could not be opened: ";
    EXPECT_EQ(message->text.substr(0, said.size()), said);
    EXPECT_GT(message->text.size(), said.size()) << "no reason given";
    EXPECT_EQ(message->style, MB_OK | MB_ERROR | MB_MOVEABLE);
    EXPECT_TRUE(WaitForFile(Marker("gamma")));
    EXPECT_FALSE(std::filesystem::exists(Marker("console")));
}

TEST_F(DialupLauncherTest, NothingListedOpensNothingAndSaysNothing)
{
    EXPECT_EQ(RunLauncherOnMonitorThread(), std::nullopt) << "no private profile yet";
    EXPECT_FALSE(std::filesystem::exists(ObjectListFile())) << "nothing to read makes no file";
    EXPECT_FALSE(std::filesystem::exists(Dir() / "QUARLOX.INI")) << "nothing to read makes no file";

    const HINI hini = PrfOpenProfile(NULLHANDLE, ObjectListToWrite().c_str());
    const std::array<BYTE, 4> value{};
    ASSERT_TRUE(PrfWriteProfileData(hini, "Other", "<APP:alpha>", value.data(), value.size()));
    ASSERT_TRUE(PrfCloseProfile(hini));
    EXPECT_EQ(RunLauncherOnMonitorThread(), std::nullopt) << "no Objectids application";
    EXPECT_TRUE(Markers().empty());
}

TEST_F(DialupLauncherTest, AProfileThatCannotBeOpenedIsReported)
{
    std::filesystem::create_directories(ObjectListFile());
    EXPECT_EQ(RunLauncherOnMonitorThread(),
              (PmMessage{"PrfOpenProfile failed with errorid 0x00081104", MB_OK | MB_ERROR | MB_MOVEABLE}));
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
    std::string named;
    for (const std::string& id : hostile)
        named += "\n" + id;
    EXPECT_EQ(RunLauncherOnMonitorThread(),
              (PmMessage{"Hmm, according to PM these objects don't exist!" + named, MB_OK | MB_INFORMATION | MB_MOVEABLE}));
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
    EXPECT_EQ(RunLauncherOnMonitorThread(), kNotFound);
    EXPECT_TRUE(WaitForFile(Marker(longStem)));
    EXPECT_FALSE(std::filesystem::exists(Marker(shortStem)));
}

// The box shows IDs in the code page, whose bytes are the host's UTF-8, and a long one as its
// first 38 and last 39 characters around "...", while the launcher looks every ID up whole: the
// long entry that fails to open is found, and the one that opens does.
TEST_F(DialupLauncherTest, TheBoxShowsIdsInTheCodePageAndLongOnesShortenedInTheMiddle)
{
    const std::string failing = "console-" + std::string(180, 'c') + "-tail";
    const std::string opening = "opens-" + std::string(180, 'o') + "-tail";
    WriteEntry(failing, "Name=console\nTerminal=true\nExec=/usr/bin/touch " + Marker("console").string() + "\n");
    WriteMarkerEntry(opening, "Opens");
    const std::string overridden = "<APP:caf\u00e9-\u202eRTL>";
    const std::string huge = "<APP:head-" + std::string(100'000 - 15, 'x') + "-end>";
    ASSERT_EQ(huge.size(), 100'000u);
    const std::string failingId = "<APP:" + failing + ">";
    WriteObjectIds({overridden, huge, failingId, "<APP:" + opening + ">"});
    ::setenv("PATH", Dir().c_str(), 1);

    const std::optional<PmMessage> message = RunLauncherOnMonitorThread();
    ASSERT_TRUE(message.has_value());
    const std::string said = "Hmm, according to PM these objects don't exist!\n<APP:caf\x82-?RTL>\n<APP:head-" +
                             std::string(28, 'x') + "..." + std::string(34, 'x') + "-end>\n\n<APP:console-" +
                             std::string(25, 'c') + "..." + std::string(33, 'c') + "-tail> could not be opened: ";
    EXPECT_EQ(message->text.substr(0, said.size()), said);
    EXPECT_TRUE(WaitForFile(Marker(opening)));
    EXPECT_FALSE(std::filesystem::exists(Marker("console")));
}

} // namespace
