// The rows of the devices' links: after the machine's own, their texts, rates over the times of
// the devices' answers, "not answering" without a rate, a restart starting the rates again, and
// a device that never answers holding back no cycle.
#include "monitor/device_rows.h"
#include "recording_frame.h"
#include "silent_agent.h"

#include "state/globals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string_view>
#include <vector>

namespace {

using namespace fixture;
using namespace std::chrono_literals;

// The answers ServedAnswers hands to the cycles. It stands at namespace scope because that
// function captures nothing and so cannot reach the fixture; Cycle replaces the whole list each
// time.
std::vector<devices::LinkAnswer> served;

// Stands in for the source of device answers in MonitorInputs. It writes no more than the caller's
// span holds and returns how many it wrote, so an empty list means no device at all.
std::size_t ServedAnswers(std::span<devices::LinkAnswer> answers)
{
    const std::size_t count = std::min(served.size(), answers.size());
    std::copy_n(served.begin(), count, answers.begin());
    return count;
}

// Fills a fixed-size field from a text. The array starts zeroed and at most N - 1 characters are
// copied, so the last byte stays zero however long the text is.
template <std::size_t N>
std::array<char, N> Text(std::string_view text)
{
    std::array<char, N> field{};
    std::copy_n(text.begin(), std::min(text.size(), N - 1), field.begin());
    return field;
}

// The base answer that the cases vary: a router's link that is up and answering. The time passed
// as at is the moment that rates are measured between, while answeredWall is a fixed nonzero
// value, so the link counts as having answered before.
devices::LinkAnswer Router(std::uint64_t in, std::uint64_t out, std::chrono::nanoseconds at)
{
    devices::LinkAnswer answer;
    answer.protocol = devices::Protocol::Upnp;
    answer.deviceName = Text<devices::kDeviceNameSize>("192.168.1.1");
    answer.description = Text<devices::kLinkDescriptionSize>("WAN");
    answer.address = {203, 0, 113, 7};
    answer.state = devices::LinkState::Up;
    answer.answering = true;
    answer.inOctets = in;
    answer.outOctets = out;
    answer.answeredAt = at;
    answer.answeredWall = 1'800'000'000;
    return answer;
}

class DeviceRowsTest : public MonitorTest {
protected:
    void TearDown() override
    {
        // The list outlives the fixture, so it is emptied here to keep one test's devices out of
        // the next.
        served.clear();
        MonitorTest::TearDown();
    }

    // Runs one monitor cycle over the given local interfaces and device answers. The fixture's
    // state carries over between calls, so two calls in a row give the second one an earlier
    // answer to measure a rate against.
    void Cycle(const Tables& tables, const std::vector<devices::LinkAnswer>& answers)
    {
        served = answers;
        Serve(tables);
        RunBesideFrame([this] {
            MonitorInputs inputs = ProgramInputs(fixture::Query, fixture::Clock, RecordLaunch, fixture::Usage());
            inputs.devices = ServedAnswers;
            MonitorCycle(state, inputs);
        });
    }

    // The slot of the first device; the device at position n in the answers is expected at kFirst
    // + n.
    static constexpr std::size_t kFirst = kFirstDeviceSlot;
    const Tables dialup{{{3, kDialup, "ppp0", 1000, 2000}}, {{3, {10, 64, 0, 7}}}};
};

// One answer and the three texts its row shows after a single cycle.
struct RowCase {
    const char* name;
    devices::LinkAnswer answer;
    std::string line;
    std::string inOctets;
    std::string rate;

    // GoogleTest finds this by argument-dependent lookup and names the case in its output, instead
    // of dumping the struct's bytes.
    friend void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }
};

// Takes the answer by value and returns the altered copy, so a case can be written in one
// expression. The change is a plain function pointer, so the lambdas passed here must not capture.
devices::LinkAnswer Changed(devices::LinkAnswer answer, void (*change)(devices::LinkAnswer&))
{
    change(answer);
    return answer;
}

// Each case is the first answer seen for its link. With nothing earlier to compare, even 4096
// received bytes give a rate and a maximum of 0 B/s, while the counter itself reads 4.00 KiB.
const RowCase kRows[] = {
    {"RouterWithItsExternalAddress", Router(4096, 0, 1s), "Router 203.0.113.7", "4.00 KiB", "0 B/s, Max 0 B/s"},
    {"RouterWithoutAnExternalAddress",
     Changed(Router(4096, 0, 1s), [](devices::LinkAnswer& a) { a.address = {}; }), "Router", "4.00 KiB",
     "0 B/s, Max 0 B/s"},
    {"RouterLineDown", Changed(Router(0, 0, 1s), [](devices::LinkAnswer& a) { a.state = devices::LinkState::Down; }),
     "Router 203.0.113.7 down", "0 B", "0 B/s, Max 0 B/s"},
    {"AgentEthernet",
     Changed(Router(5 * 1024 * 1024, 0, 1s),
             [](devices::LinkAnswer& a) {
                 a.protocol = devices::Protocol::Snmp;
                 a.type = 6;
                 a.address = {10, 9, 0, 1};
                 // The router's answers leave the MTU unset and show none; setting it adds the
                 // "MTU=" part.
                 a.mtu = 1500;
             }),
     "Ethernet 10.9.0.1 MTU=1500", "5.00 MiB", "0 B/s, Max 0 B/s"},
    {"AgentWiFiWithoutAddress",
     Changed(Router(1, 0, 1s),
             [](devices::LinkAnswer& a) {
                 a.protocol = devices::Protocol::Snmp;
                 a.type = 71;
                 a.address = {};
                 a.mtu = 2304;
             }),
     "Wi-Fi MTU=2304", "1 B", "0 B/s, Max 0 B/s"},
    {"AgentKindWithoutAWord",
     Changed(Router(0, 0, 1s),
             [](devices::LinkAnswer& a) {
                 a.protocol = devices::Protocol::Snmp;
                 // A type with no word of its own is shown as eight hex digits: 117 is 7 * 16 + 5,
                 // hence 0x00000075.
                 a.type = 117;
             }),
     "0x00000075 203.0.113.7", "0 B", "0 B/s, Max 0 B/s"},
    {"NotAnsweringKeepsItsCounters",
     Changed(Router(4096, 0, 1s), [](devices::LinkAnswer& a) { a.answering = false; }), "Router 203.0.113.7",
     "4.00 KiB", "not answering"},
    {"NeverAnsweredShowsNoCounters",
     Changed(Router(0, 0, 0s),
             [](devices::LinkAnswer& a) {
                 a.answering = false;
                 // Without a wall time of an answer the counter text is empty, not "0 B", unlike
                 // the case above, where a link that answered once keeps its 4.00 KiB.
                 a.answeredWall = 0;
                 a.address = {};
             }),
     "Router", "", "not answering"},
};

class DeviceRowTexts : public DeviceRowsTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(DeviceRowTexts, ShowTheDevicesWords)
{
    const RowCase& c = GetParam();
    Cycle(dialup, {c.answer});
    EXPECT_EQ(LineText(kFirst), c.line);
    EXPECT_EQ(InOctetsText(kFirst), c.inOctets);
    EXPECT_EQ(RateText(kFirst), c.rate);
    // A row is shown whether or not its device answers.
    EXPECT_EQ(interfaceTable[kFirst].shown, 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, DeviceRowTexts, ::testing::ValuesIn(kRows),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(DeviceRowsTest, ComeAfterTheMachinesOwnRowsAndTakeNoPositionOfTheirs)
{
    const Tables full{{{3, kDialup, "ppp0"}, {41, kDialup, "ppp9"}}, {{3, {10, 0, 0, 3}}, {41, {10, 0, 0, 41}}}};
    Cycle(full, {Router(0, 0, 1s), Router(0, 0, 1s)});
    // Two dial-up interfaces and two devices.
    EXPECT_EQ(shownCount, 4);
    EXPECT_EQ(LineText(41), "Dialup 10.0.0.41 MTU=1500");
    EXPECT_EQ(interfaceTable[41].shown, 1);
    EXPECT_EQ(interfaceTable[kFirst].shown, 1);
    EXPECT_EQ(interfaceTable[kFirst + 1].shown, 1);
    EXPECT_EQ(interfaceTable[kFirst + 2].shown, 0);
    // The title stays the connection's.
    EXPECT_EQ(Title(), "I/Face ppp9 28800 bps");
}

TEST_F(DeviceRowsTest, RatesAreTheBytesBetweenTwoAnswersOverTheTimeBetweenThem)
{
    // The first answer only sets the starting point for the rates.
    Cycle(dialup, {Router(1000, 0, 10s)});
    // The device answered 4 s after its previous answer, whatever the cycles did meanwhile.
    Cycle(dialup, {Router(1000 + 4 * 2048, 4 * 1024, 14s)});
    // 8192 bytes in and 4096 out make 12288 in both directions; over the 4 s from 10 s to 14 s
    // that is 3072 B/s.
    EXPECT_EQ(RateText(kFirst), "3.00 KiB/s, Max 3.00 KiB/s");
    // No newer answer: the rate stands.
    Cycle(dialup, {Router(1000 + 4 * 2048, 4 * 1024, 14s)});
    EXPECT_EQ(RateText(kFirst), "3.00 KiB/s, Max 3.00 KiB/s");
    devices::LinkAnswer silent = Router(1000 + 4 * 2048, 4 * 1024, 14s);
    silent.answering = false;
    Cycle(dialup, {silent});
    EXPECT_EQ(RateText(kFirst), "not answering");
    // The number behind the text falls to zero as well, so a reader of the facts sees no leftover
    // 3072.
    EXPECT_EQ(CopySlotFacts(LockTableTexts(), kFirst).rate, 0);
    // Back: the rate covers the bytes moved while it was silent, over the whole time.
    Cycle(dialup, {Router(1000 + 4 * 2048 + 10 * 1024, 4 * 1024, 24s)});
    // 10240 bytes over the 10 s from 14 s to 24 s. The maximum from before the silence is kept.
    EXPECT_EQ(RateText(kFirst), "1.00 KiB/s, Max 3.00 KiB/s");
}

TEST_F(DeviceRowsTest, CountersLowerStartTheRatesAgain)
{
    Cycle(dialup, {Router(1'000'000, 0, 10s)});
    Cycle(dialup, {Router(1'000'000 + 10 * 1024, 0, 11s)});
    EXPECT_EQ(RateText(kFirst), "10.0 KiB/s, Max 10.0 KiB/s");
    devices::LinkAnswer restarted = Router(500, 0, 12s);
    // The restart is told by a changed epoch as well as by the lower counter. Subtracting
    // 1,010,240 from 500 in unsigned arithmetic would wrap to a huge rate; instead both the rate
    // and its maximum start again from zero.
    restarted.counterEpoch = 1;
    Cycle(dialup, {restarted});
    EXPECT_EQ(RateText(kFirst), "0 B/s, Max 0 B/s");
    EXPECT_EQ(InOctetsText(kFirst), "500 B");
}

TEST_F(DeviceRowsTest, TheLocalRowsReadTheSameBesideADeviceThatDoesNotAnswer)
{
    Cycle(dialup, {});
    // The local texts and the title without any device, kept to compare with the same tables
    // beside a silent one.
    const std::string alone = LineText(3) + InOctetsText(3) + RateText(3) + Title();
    devices::LinkAnswer silent = Router(0, 0, 0s);
    silent.answering = false;
    silent.answeredWall = 0;
    Cycle(dialup, {silent});
    EXPECT_EQ(LineText(3) + InOctetsText(3) + RateText(3) + Title(), alone);
    EXPECT_EQ(shownCount, 2);
}

TEST_F(DeviceRowsTest, GoneDevicesLeaveTheirRows)
{
    Cycle(dialup, {Router(0, 0, 1s), Router(0, 0, 1s)});
    Cycle(dialup, {Router(0, 0, 2s)});
    EXPECT_EQ(shownCount, 2);
    EXPECT_EQ(interfaceTable[kFirst + 1].shown, 0);
    // Facts about a device exist only while its row does, and slot 3, a local interface, has none.
    EXPECT_FALSE(CopyDeviceFacts(LockTableTexts(), kFirst + 1));
    EXPECT_TRUE(CopyDeviceFacts(LockTableTexts(), kFirst));
    EXPECT_FALSE(CopyDeviceFacts(LockTableTexts(), 3));
}

// A real device's thread asking an agent that takes the request and never answers: the cycles
// run on while the request waits, since each only copies the latest answers.
TEST_F(DeviceRowsTest, ADeviceThatNeverAnswersHoldsBackNoCycle)
{
    SilentAgent agent;
    devices::DeviceConfig config;
    config.protocol = devices::Protocol::Snmp;
    config.address = agent.Address();
    config.version = devices::SnmpVersion::V2c;
    config.secret = "public";
    config.links = {2};
    // A limit far beyond what the cycles below take: were a cycle to wait for the device, the
    // request would run out and the next round's request would have arrived by its end. The
    // stop at the end waits for the request to run out.
    devices::StartPolling({config}, 20s);
    // The cycles must start only once a request is waiting; otherwise they could finish before the
    // device's thread had asked anything, and the test would prove nothing.
    ASSERT_TRUE(agent.AwaitRequest());
    for (int i = 0; i < 5; ++i) {
        Serve(dialup);
        RunBesideFrame([this] {
            // The device source is left as ProgramInputs sets it, not replaced by ServedAnswers,
            // so the rows come from the polling started above.
            MonitorCycle(state, ProgramInputs(fixture::Query, fixture::Clock, RecordLaunch, fixture::Usage()));
        });
        EXPECT_EQ(LineText(3), "Dialup 10.64.0.7 MTU=1500");
        EXPECT_EQ(RateText(kFirst), "not answering");
        // With no answer yet there is no type or address to show, so the line is the plain word.
        EXPECT_EQ(LineText(kFirst), "Device");
    }
    // Counted before polling stops: still the one request, so the five cycles ran while it was
    // waiting.
    EXPECT_EQ(agent.TakeArrived(), 1);
    devices::StopPolling();
}

} // namespace
