// The trace switch: which channels TARNWICK_DEBUG turns on, and for each channel that its
// events are written while it is on, and that nothing is written while the switch is off or
// only other channels are on.
#include "platform/base/trace.h"
#include "platform/byte_order.h"
#include "platform/pmwin.h"
#include "platform/prf.h"
#include "platform/tcpip.h"
#include "platform/testing/stats_socket.h"
#include "platform/wpobject.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using platform::trace::Channel;
using platform::trace::On;

// Gives each test a way to set the switch, capture standard error and compare it with a pattern.
// The variable and the switch belong to the whole process, so a test that changes them affects
// whatever runs after it in that process.
class TraceTest : public TempDirTest {
protected:
    void TearDown() override
    {
        // Turns the switch off again, so that no later test in the process inherits this one's
        // channels.
        Switch(std::nullopt);
        TempDirTest::TearDown();
    }

    // Sets TARNWICK_DEBUG (none: unset) and has the switch read it again.
    static void Switch(const std::optional<std::string>& value)
    {
        // No value and an empty value are different settings: the first removes the variable, the
        // second leaves it set to nothing.
        if (value)
            ::setenv("TARNWICK_DEBUG", value->c_str(), 1);
        else
            ::unsetenv("TARNWICK_DEBUG");
        platform::trace::ReadSwitch();
    }

    // Runs event and returns what was written to standard error meanwhile, by other threads too,
    // so event has to join its threads before it returns. Captures cannot be nested. An ASSERT
    // that fails inside event leaves only event, so the capture is still ended.
    template <typename Event>
    static std::string StandardErrorOf(Event&& event)
    {
        testing::internal::CaptureStderr();
        event();
        return testing::internal::GetCapturedStderr();
    }

    // Whether text is pattern, where each '#' of pattern stands for one or more digits.
    static bool Matches(std::string_view text, std::string_view pattern)
    {
        // Consumes text from the front, one pattern character at a time. For "#.# ms" and "12.345
        // ms" the first '#' takes "12", the point matches itself, the second '#' takes "345" and
        // the rest is compared literally. A '#' takes all the digits it finds, so a pattern with a
        // digit or another '#' right after it can never match.
        for (const char want : pattern) {
            if (want != '#') {
                if (text.empty() || text.front() != want)
                    return false;
                text.remove_prefix(1);
                continue;
            }
            // When the rest of text is all digits the search finds nothing and returns npos; the
            // minimum turns that into the length left.
            const std::size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
            if (digits == 0)
                return false;
            text.remove_prefix(digits);
        }
        // Text left over is a mismatch, so the pattern has to cover the whole of it.
        return text.empty();
    }

    // Splits at line ends and drops them; a final line end adds no empty line.
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // The settings each channel's test goes through: its own name and "all" trace it; no
    // variable, and every other channel named, trace nothing of it.
    struct Setting {
        std::optional<std::string> value;
        bool traced;
    };
    static std::vector<Setting> SettingsFor(const std::string& channel)
    {
        std::string others;
        // These names have to follow the channels of the switch: one missing here is not among the
        // others that must leave a channel silent.
        for (const char* name : {"queue", "net", "profile", "objects"}) {
            if (name != channel)
                others += others.empty() ? name : std::string(",") + name;
        }
        // For "net" the last setting is "queue,profile,objects", which shows that other channels
        // do not turn it on.
        return {{channel, true}, {"all", true}, {std::nullopt, false}, {others, false}};
    }

    // Runs event under each setting of channel: with the channel traced its standard error
    // must be what expect accepts, otherwise empty.
    template <typename Event, typename Expect>
    static void ForEachSetting(const std::string& channel, Event&& event, Expect&& expect)
    {
        // event runs once per setting, four times in all, so it must leave things such that it can
        // run again with the same outcome. expect is called after event and may use what that run
        // recorded.
        for (const Setting& setting : SettingsFor(channel)) {
            Switch(setting.value);
            const std::string written = StandardErrorOf(event);
            SCOPED_TRACE("TARNWICK_DEBUG=" + setting.value.value_or("(unset)"));
            if (setting.traced)
                expect(written);
            else
                EXPECT_EQ(written, "");
        }
    }
};

TEST_F(TraceTest, TheVariableNamesTheChannelsThatAreOn)
{
    // One bit for each channel: queue 1, net 2, profile 4, objects 8.
    constexpr std::uint32_t kAll = 0xF;
    // Names are split at commas, blanks around them are dropped and empty ones skipped, and case
    // matters. Unknown names do not spoil the known ones beside them, and all of them go into one
    // line. There a line feed is shown as \x0A and a backslash as \x5C, so a name can neither
    // break the line nor imitate an escape.
    const struct {
        std::optional<std::string> value;
        std::uint32_t on; // Channel bits
        const char* said; // the line about unknown names, if any
    } cases[] = {
        {std::nullopt, 0, ""},
        {"", 0, ""},
        {"queue", 0x1, ""},
        {"net,profile", 0x6, ""},
        {"objects,,queue,", 0x9, ""},
        {" queue,\tnet ", 0x3, ""},
        {"all", kAll, ""},
        {"queue,all", kAll, ""},
        {"Queue", 0,
         "tarnwick: TARNWICK_DEBUG names no channel \"Queue\"; ignored (the channels are queue, net, profile, "
         "objects, all)\n"},
        {"net,bogus,a\nb,a\\b", 0x2,
         "tarnwick: TARNWICK_DEBUG names no channel \"bogus\", \"a\\x0Ab\", \"a\\x5Cb\"; ignored (the channels are "
         "queue, net, profile, objects, all)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("(unset)"));
        // The capture goes around the switch itself because the line about unknown names is
        // written while the variable is read, not when a channel is asked for.
        const std::string said = StandardErrorOf([&] { Switch(c.value); });
        EXPECT_EQ(said, c.said);
        for (const Channel channel : {Channel::Queue, Channel::Net, Channel::Profile, Channel::Objects})
            EXPECT_EQ(On(channel), (c.on & static_cast<std::uint32_t>(channel)) != 0)
                << static_cast<std::uint32_t>(channel);
    }
}

// Nothing reads the variable before a trace point does; from then on the channels stay as they
// were read.
TEST_F(TraceTest, TheVariableIsReadAtTheFirstTracePointAndOnlyThen)
{
    ::setenv("TARNWICK_DEBUG", "net", 1);
    // This question is what reads the variable. Switch is not called, as it would read at once, so
    // the test needs a process in which nothing has read the variable before.
    EXPECT_FALSE(On(Channel::Queue));
    EXPECT_TRUE(On(Channel::Net));
    ::setenv("TARNWICK_DEBUG", "queue", 1);
    // The variable now names queue, but the answers still come from the first reading.
    EXPECT_FALSE(On(Channel::Queue));
    EXPECT_TRUE(On(Channel::Net));
}

TEST_F(TraceTest, UnknownNamesAreSaidOnceHoweverManyThreadsMeetTheSwitchFirst)
{
    ::setenv("TARNWICK_DEBUG", "bogus,objects", 1);
    // Eight threads race to be the first to ask. Each must find the channel on, so none may get an
    // answer before the reading is complete, and the line must still appear once. Here too nothing
    // may have read the variable earlier in the process.
    const std::string said = StandardErrorOf([] {
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([] { EXPECT_TRUE(On(Channel::Objects)); });
        for (std::thread& thread : threads)
            thread.join();
    });
    EXPECT_EQ(said, "tarnwick: TARNWICK_DEBUG names no channel \"bogus\"; ignored (the channels are queue, net, "
                    "profile, objects, all)\n");
}

// The trace shows message numbers in hexadecimal: WM_USER is 0x1000, so these two appear as 0x1007
// and 0x1008.
constexpr ULONG UM_SENT = WM_USER + 7;
constexpr ULONG UM_POSTED = WM_USER + 8;

// Ends the message loop of the test once the posted message has arrived; the sent one goes to the
// default procedure.
MRESULT QuitOnPost(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == UM_POSTED) {
        // A post within the thread, which is no crossing to trace.
        WinPostMsg(hwnd, WM_QUIT, 0, 0);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A send and a post from another thread are traced with both threads' kernel ids; the window's
// own thread's send and post are plain calls and not traced.
TEST_F(TraceTest, QueueSendsAndPostsBetweenThreads)
{
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, NULLHANDLE);
    ASSERT_TRUE(WinRegisterClass(hab, "TRACED", QuitOnPost, 0, 0));
    // A child of HWND_OBJECT takes messages without ever being shown.
    const HWND hwnd =
        WinCreateWindow(HWND_OBJECT, "TRACED", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(hwnd, NULLHANDLE);
    const pid_t owner = ::gettid();
    pid_t sender = 0;
    const auto event = [&] {
        // Sent by the window's own thread, so it must leave no line.
        WinSendMsg(hwnd, UM_SENT, 0, 0);
        std::thread other([&] {
            sender = ::gettid();
            // Waits until the owner's message loop has handled it, so the post below comes second
            // and the order of the two traced lines is fixed.
            WinSendMsg(hwnd, UM_SENT, 0, 0);
            WinPostMsg(hwnd, UM_POSTED, 0, 0);
        });
        QMSG qmsg{};
        // Runs until QuitOnPost posts WM_QUIT. The loop has to come before the join: the other
        // thread waits in its send for this loop, and joining first would block both.
        while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
            WinDispatchMsg(hab, &qmsg);
        other.join();
    };
    ForEachSetting("queue", event, [&](const std::string& written) {
        // Built anew at each check, because each run of event starts a new thread with an id of
        // its own.
        const std::string from = " from thread " + std::to_string(sender) + " to thread " + std::to_string(owner);
        EXPECT_TRUE(Matches(written, "tarnwick:queue: send 0x1007" + from + ", waited #.# ms\n"
                                     "tarnwick:queue: post 0x1008" + from + "\n"))
            << written;
        // The first point in the output is the one in the waiting time. Three decimals put " ms"
        // four characters after it, which the pattern alone would not check.
        const std::size_t fraction = written.find('.');
        EXPECT_EQ(written.find(" ms", fraction), fraction + 4) << "three decimals: " << written;
    });
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

// The monitor's socket: its first counter request rebuilds the cache, the next ones ask for the
// counters alone, and the addresses come from the cache. The two-dump socket dumps both each time.
TEST_F(TraceTest, NetRequestsAndTheirAnswers)
{
    std::vector<char> links(tcpip::kStatsTableSize);
    std::vector<char> addresses(tcpip::kAddressRequestLength);
    // A table starts with the number of its entries, so the expected line can quote the count the
    // caller was given.
    const auto count = [](const std::vector<char>& table) {
        return std::to_string(LoadLe<std::uint16_t>(table.data()));
    };
    std::vector<std::string> expected;
    // Makes one link request and one address request and notes the line each should have written.
    // The notes are made after the calls, as the counts are known only then. Figures that depend
    // on the system stay '#', but the number of rebuilds is exact.
    const auto ask = [&](int sock, const std::string& linkRequest, const std::string& addressRequest,
                         const char* rebuilds) {
        const auto took = [](const std::string& rebuilt) {
            return "; datagrams #, interrupted #, rebuilds " + rebuilt + ", overruns #";
        };
        ASSERT_EQ(tcpip::os2_ioctl(sock, tcpip::SIOSTATIF, links.data(), static_cast<int>(links.size())), 0);
        expected.push_back("tarnwick:net: " + linkRequest + ": " + count(links) + " links" + took(rebuilds));
        ASSERT_EQ(tcpip::os2_ioctl(sock, tcpip::SIOSTATAT, addresses.data(), static_cast<int>(addresses.size())), 0);
        expected.push_back("tarnwick:net: " + addressRequest + ": " + count(addresses) + " addresses" + took("0"));
    };
    const auto event = [&] {
        // event runs once for each setting, and lines from an earlier run would spoil the
        // comparison.
        expected.clear();
        const int monitor = tcpip::socket(tcpip::AF_INET, tcpip::SOCK_STREAM, 0);
        ASSERT_GE(monitor, 0);
        ask(monitor, "counter request", "address request from the cache", "1");
        ask(monitor, "counter request", "address request from the cache", "0");
        tcpip::soclose(monitor);
        const int dumps = platform::OpenStatsSocket(platform::StatsSource::DumpsEachRequest);
        ASSERT_GE(dumps, 0);
        ask(dumps, "link request from a dump", "address request from a dump", "0");
        tcpip::soclose(dumps);
    };
    ForEachSetting("net", event, [&](const std::string& written) {
        const std::vector<std::string> lines = Lines(written);
        // An ASSERT, because the loop below uses the same index for both lists.
        ASSERT_EQ(lines.size(), expected.size()) << written;
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(Matches(lines[i], expected[i])) << lines[i] << "\n" << expected[i];
        // Without this, an empty table and a trace line of 0 links would agree with each other and
        // pass.
        EXPECT_NE(count(links), "0") << "loopback at least";
    });
}

// Each write names the file and the keys it set or deleted, never a value, and its result.
TEST_F(TraceTest, ProfileWritesWithTheirKeysAndResults)
{
    std::filesystem::create_directory("gone");
    const HINI hini = PrfOpenProfile(NULLHANDLE, "trace.ini");
    // Opened while its directory exists, which is then removed, so that opening succeeds and the
    // later write fails.
    const HINI lost = PrfOpenProfile(NULLHANDLE, "gone/trace.ini");
    ASSERT_NE(hini, NULLHANDLE);
    ASSERT_NE(lost, NULLHANDLE);
    std::filesystem::remove_all("gone");
    // Each call leads to one expected line below, in the same order. The sequence ends with App
    // deleted from trace.ini, so that each of the four runs starts from the same state.
    const auto event = [&] {
        ASSERT_TRUE(PrfWriteProfileData(hini, "App", "Key", "s3cret", 6));
        // The second key holds the code page byte 0x81, which the trace must show as the UTF-8
        // bytes C3 BC.
        const PRFKEYVALUE keys[] = {{"Key", "other", 5}, {"Gr\x81n", "green", 5}};
        ASSERT_TRUE(PrfWriteProfileKeys(hini, "App", keys, 2, 0));
        // The same keys and values again, which must be traced as no change rather than as set.
        ASSERT_TRUE(PrfWriteProfileKeys(hini, "App", keys, 2, 0));
        // Same keys and values in the other order: only the order differs, and the trace has to
        // say so.
        const PRFKEYVALUE reordered[] = {keys[1], keys[0]};
        ASSERT_TRUE(PrfWriteProfileKeys(hini, "App", reordered, 2, PRFWK_REPLACEAPP));
        const PRFKEYVALUE replaced[] = {{"Key", "third", 5}, {"New", "x", 1}};
        // PRFWK_REPLACEAPP drops the keys of App that are not given, so one write both sets keys
        // and deletes one.
        ASSERT_TRUE(PrfWriteProfileKeys(hini, "App", replaced, 2, PRFWK_REPLACEAPP));
        ASSERT_TRUE(PrfWriteProfileData(hini, "App", "Key", nullptr, 0));
        // A null key deletes the whole application, and the trace names the key it still held,
        // New.
        ASSERT_TRUE(PrfWriteProfileData(hini, "App", nullptr, nullptr, 0));
        ASSERT_TRUE(PrfWriteProfileData(hini, "Empty", nullptr, nullptr, 0));
        ASSERT_TRUE(PrfWriteProfileData(hini, "App", "Key", "s3cret", 6));
        ::chmod("trace.ini", 0444);
        // The refused write is traced with the key it tried to set and the reason it failed.
        EXPECT_FALSE(PrfWriteProfileData(hini, "App", "Key", "new", 3));
        ::chmod("trace.ini", 0644);
        ASSERT_TRUE(PrfWriteProfileData(hini, "App", nullptr, nullptr, 0));
        EXPECT_FALSE(PrfWriteProfileData(lost, "App", "Key", "s3cret", 6));
    };
    const auto isTrace = [](const std::string& line) { return line.starts_with("tarnwick:profile:"); };
    // Failed writes say so on standard error whatever the switch: only the trace lines count.
    for (const Setting& setting : SettingsFor("profile")) {
        Switch(setting.value);
        SCOPED_TRACE("TARNWICK_DEBUG=" + setting.value.value_or("(unset)"));
        std::vector<std::string> lines = Lines(StandardErrorOf(event));
        std::erase_if(lines, [&](const std::string& line) { return !isTrace(line); });
        if (!setting.traced) {
            EXPECT_EQ(lines, std::vector<std::string>{});
            continue;
        }
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "tarnwick:profile: write trace.ini: set [App] Key: ok",
                             "tarnwick:profile: write trace.ini: set [App] Key, Gr\xC3\xBCn: ok",
                             "tarnwick:profile: write trace.ini: nothing changed, not rewritten",
                             "tarnwick:profile: write trace.ini: keys reordered: ok",
                             "tarnwick:profile: write trace.ini: set [App] Key, New; deleted [App] Gr\xC3\xBCn: ok",
                             "tarnwick:profile: write trace.ini: deleted [App] Key: ok",
                             "tarnwick:profile: write trace.ini: deleted [App] New: ok",
                             "tarnwick:profile: write trace.ini: nothing changed, not rewritten",
                             "tarnwick:profile: write trace.ini: set [App] Key: ok",
                             "tarnwick:profile: write trace.ini: set [App] Key: failed: it is read-only",
                             "tarnwick:profile: write trace.ini: deleted [App] Key: ok",
                             "tarnwick:profile: write gone/trace.ini: failed: cannot be opened: No such file or "
                             "directory",
                         }));
    }
    PrfCloseProfile(hini);
    PrfCloseProfile(lost);
}

// Without desktop objects every open is still an attempt, traced with the reason it failed.
TEST_F(TraceTest, ObjectsLaunchAttempts)
{
    // The calls must fail under every setting, whether or not they are traced. Their reasons
    // differ: the first names an object that does not exist, the second a view that is not
    // offered.
    const auto event = [] {
        EXPECT_FALSE(WinOpenObject(0x00020001, OPEN_DEFAULT, TRUE));
        EXPECT_FALSE(WinOpenObject(0x00030002, 5, TRUE));
    };
    ForEachSetting("objects", event, [](const std::string& written) {
        EXPECT_EQ(written, "tarnwick:objects: open 0x00020001: no such object\n"
                           "tarnwick:objects: open 0x00030002: view 5 is not offered\n");
    });
}

} // namespace
