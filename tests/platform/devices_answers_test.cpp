// What the devices' answers are read as: UPnP's texts, SNMP's variables, the 32-bit wrap
// carried, a restart told from a wrap, and hostile answers dropped rather than trusted; and the
// SNMP library kept quiet.
#include "platform/devices.h"

#include "platform/devices/counter_carry.h"
#include "platform/devices/device_poller.h"
#include "platform/devices/snmp_agent.h"
#include "platform/devices/snmp_answers.h"
#include "platform/devices/upnp_answers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace devices;
using namespace std::chrono_literals;

using Address = std::array<std::uint8_t, 4>;

// A row for ParseCount: the text and the number it must give. An expected nullopt is a refusal,
// which keeps a refused text apart from the valid count 0 in the first row.
struct CountCase {
    const char* text;
    std::optional<std::uint64_t> value;
};

TEST(UpnpAnswers, CountsAreDecimalDigitsAloneWithinSixtyFourBits)
{
    // 18446744073709551615 is the last value that fits, and one more has to be refused rather than
    // wrap to 0. The rows with blanks, signs, trailing letters and "0x10" rule out a plain
    // strtoull, which skips leading blanks, takes a sign and stops at the first character it
    // cannot use.
    const CountCase cases[] = {
        {"0", 0},
        {"4294967295", 4294967295u},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt}, // one past 64 bits
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"12abc", std::nullopt},
        {"0x10", std::nullopt},
        {"99999999999999999999999999999999999999", std::nullopt},
    };
    for (const CountCase& c : cases)
        EXPECT_EQ(ParseCount(c.text), c.value) << '"' << c.text << '"';
}

struct AddressCase {
    const char* text;
    std::optional<Address> address;
};

TEST(UpnpAnswers, AnExternalAddressIsFourDecimalPartsOrNone)
{
    const AddressCase cases[] = {
        {"203.0.113.7", Address{203, 0, 113, 7}},
        {"0.0.0.0", Address{0, 0, 0, 0}},
        {"255.255.255.255", Address{255, 255, 255, 255}},
        {"", std::nullopt}, // a router whose WAN address is reserved names none
        {"256.1.1.1", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1..3.4", std::nullopt},
        {"1.2.3.4 ", std::nullopt},
        {"0001.2.3.4", std::nullopt},
        {"a.b.c.d", std::nullopt},
    };
    for (const AddressCase& c : cases)
        EXPECT_EQ(ParseIpv4(c.text), c.address) << '"' << c.text << '"';
}

TEST(UpnpAnswers, ConnectionStatusWords)
{
    // The match is exact and covers the whole text. "connected" in lower case is Unknown, not Up,
    // and "Connected" followed by a control byte is Unknown too, which a comparison of the prefix
    // alone would report as Up. The words that are recognised but mean no connection all give
    // Down.
    const std::pair<const char*, LinkState> cases[] = {
        {"Connected", LinkState::Up},          {"Disconnected", LinkState::Down},
        {"Unconfigured", LinkState::Down},     {"Connecting", LinkState::Down},
        {"PendingDisconnect", LinkState::Down}, {"Disconnecting", LinkState::Down},
        {"connected", LinkState::Unknown},     {"", LinkState::Unknown},
        {"Connected\x01", LinkState::Unknown},
    };
    for (const auto& [text, state] : cases)
        EXPECT_EQ(ParseConnectionStatus(text), state) << '"' << text << '"';
}

struct AskCase {
    const char* description;
    const char* control;
    bool allowed;
};

TEST(UpnpAnswers, OnlyTheDescriptionsOwnLocalHostIsAsked)
{
    const AskCase cases[] = {
        {"http://192.168.1.1:5000/rootDesc.xml", "http://192.168.1.1:5000/ctl/IPConn", true},
        {"http://10.0.0.1/desc", "http://10.0.0.1:80/ctl", true},
        {"http://172.20.0.1/desc", "http://172.20.0.1/ctl", true},
        {"http://169.254.3.4/desc", "http://169.254.3.4/ctl", true},
        {"http://100.64.0.1/desc", "http://100.64.0.1/ctl", true},
        {"http://127.0.0.9:5000/desc", "http://127.0.0.9:5000/ctl", true},
        // A description that sends its control elsewhere, even to another local host.
        {"http://192.168.1.1:5000/rootDesc.xml", "http://203.0.113.9/ctl", false},
        {"http://192.168.1.1:5000/rootDesc.xml", "http://192.168.1.2:5000/ctl", false},
        // Not a local network, a name to resolve, another scheme, no host.
        {"http://8.8.8.8/desc", "http://8.8.8.8/ctl", false},
        {"http://172.32.0.1/desc", "http://172.32.0.1/ctl", false},
        {"http://router.example/desc", "http://router.example/ctl", false},
        {"https://192.168.1.1/desc", "https://192.168.1.1/ctl", false},
        {"http:///desc", "http:///ctl", false},
        {"", "", false},
    };
    for (const AskCase& c : cases)
        EXPECT_EQ(MayAsk(c.description, c.control), c.allowed) << c.description << " then " << c.control;
}

// One call of Carry: the first three fields go in, the last two are its result and the counter's
// total afterwards.
struct CarryStep {
    std::uint64_t raw;
    unsigned bits;
    bool restarted;
    CarryOutcome outcome;
    // The total in 64 bits, which exceeds raw once a wrap has been carried.
    std::uint64_t whole;
};

struct CarryCase {
    const char* name;
    // The steps run in order on one counter, so each expectation depends on all the steps before
    // it.
    std::vector<CarryStep> steps;
};

TEST(CounterCarry, WrapsAreCarriedAndRestartsStartAgain)
{
    constexpr std::uint64_t kTop = 0xFFFFFFFFu;
    // From kTop - 99 to 50 the counter moves 99 to its top, 1 to zero and 50 more, hence the 150
    // added to the total. The same fall counts differently by circumstance: 5000 to 40 with the
    // restart flag starts again at 40, and a 64-bit counter that goes back starts again even
    // without the flag.
    const CarryCase cases[] = {
        {"first answer starts", {{1000, 32, false, CarryOutcome::Started, 1000}}},
        {"moves on", {{1000, 32, false, CarryOutcome::Started, 1000}, {1500, 32, false, CarryOutcome::Moved, 1500}}},
        {"stands still", {{7, 32, false, CarryOutcome::Started, 7}, {7, 32, false, CarryOutcome::Moved, 7}}},
        {"32-bit wrap carried",
         {{kTop - 99, 32, false, CarryOutcome::Started, kTop - 99},
          {50, 32, false, CarryOutcome::Wrapped, kTop - 99 + 150}}},
        {"two wraps add up",
         {{kTop, 32, false, CarryOutcome::Started, kTop},
          {0, 32, false, CarryOutcome::Wrapped, kTop + 1},
          {kTop, 32, false, CarryOutcome::Moved, 2 * kTop + 1},
          {9, 32, false, CarryOutcome::Wrapped, 2 * kTop + 11}}},
        {"lower after a restart is a new start",
         {{5000, 32, false, CarryOutcome::Started, 5000}, {40, 32, true, CarryOutcome::Started, 40}}},
        {"a 64-bit counter going back is a new start",
         {{kTop * 4, 64, false, CarryOutcome::Started, kTop * 4}, {10, 64, false, CarryOutcome::Started, 10}}},
        {"a value beyond 32 bits is no 32-bit counter",
         {{10, 32, false, CarryOutcome::Started, 10}, {kTop + 5, 32, false, CarryOutcome::Started, kTop + 5}}},
    };
    for (const CarryCase& c : cases) {
        // A new counter for each case, because a first answer is Started only while nothing has
        // been carried yet.
        CarriedCounter counter;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const CarryStep& step = c.steps[i];
            // Carry updates the counter as well as returning the outcome, so the total is compared
            // after this call.
            EXPECT_EQ(Carry(counter, step.raw, step.bits, step.restarted), step.outcome) << c.name << ", step " << i;
            EXPECT_EQ(counter.whole, step.whole) << c.name << ", step " << i;
        }
    }
}

// An agent's answer to InterfaceOids(index) as a well-behaved agent gives it.
std::vector<VarBind> AgentAnswer(std::int32_t index, bool wide)
{
    // The places in this list are relied on twice: here each name is paired with its value, and
    // the spoilers in the hostile table below reach values by the same places. Places 4 and 5 are
    // the 32-bit counters in and out, 7 and 8 the 64-bit ones.
    const std::vector<Oid> names = InterfaceOids(index);
    // The wide values are chosen so that their low 32 bits are 1 and 2. A reader that cut them to
    // 32 bits, or took the narrow 1111 and 2222, could not pass. Without wide counters the two
    // names are still answered, with kind Missing.
    std::vector<VarBind> answer{
        {names[0], ValueKind::OctetString, 0, "eth1"},
        {names[1], ValueKind::Integer, 6, ""},
        {names[2], ValueKind::Integer, 1500, ""},
        {names[3], ValueKind::Integer, 1, ""},
        {names[4], ValueKind::Counter32, 1111, ""},
        {names[5], ValueKind::Counter32, 2222, ""},
        {names[6], ValueKind::OctetString, 0, "uplink"},
        {names[7], wide ? ValueKind::Counter64 : ValueKind::Missing, wide ? 0x100000001ull : 0, ""},
        {names[8], wide ? ValueKind::Counter64 : ValueKind::Missing, wide ? 0x200000002ull : 0, ""},
    };
    return answer;
}

TEST(SnmpAnswers, AnInterfaceRowTakesTheWideCountersWhereTheAgentHasThem)
{
    // This answer holds both pairs of counters, so the values expected below show that the wide
    // pair is preferred and not merely accepted.
    const std::optional<InterfaceRow> wide = ReadInterface(AgentAnswer(3, true), 3);
    ASSERT_TRUE(wide);
    EXPECT_TRUE(wide->wide);
    EXPECT_EQ(wide->inOctets, 0x100000001ull);
    EXPECT_EQ(wide->outOctets, 0x200000002ull);
    EXPECT_EQ(wide->facts.description, "eth1");
    EXPECT_EQ(wide->facts.alias, "uplink");
    EXPECT_EQ(wide->facts.type, 6);
    EXPECT_EQ(wide->facts.mtu, 1500u);
    EXPECT_EQ(wide->facts.state, LinkState::Up);

    // With the wide pair Missing the row is still read, from the 32-bit pair, and says so through
    // its wide flag.
    const std::optional<InterfaceRow> narrow = ReadInterface(AgentAnswer(3, false), 3);
    ASSERT_TRUE(narrow);
    EXPECT_FALSE(narrow->wide);
    EXPECT_EQ(narrow->inOctets, 1111u);
    EXPECT_EQ(narrow->outOctets, 2222u);
}

struct HostileCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table can capture nothing and work on the
    // answer they are given alone.
    void (*spoil)(std::vector<VarBind>& answer);
    bool dropped;
    // The default 6 is the type AgentAnswer gives, so only a case that spoils the type has to name
    // another.
    std::int16_t type = 6; // the kind a row kept reads as
};

TEST(SnmpAnswers, HostileOrMalformedAnswersAreDroppedOrCut)
{
    // Each case spoils an otherwise good narrow answer for interface 5. The type 70000 would
    // become 4464 if it were cut to 16 bits, but the row has to read 1 instead. The MTU of -1
    // arrives as a number with all bits set, and may not show as a huge size.
    const HostileCase cases[] = {
        {"no description", [](std::vector<VarBind>& a) { a.erase(a.begin()); }, true},
        {"description of another interface", [](std::vector<VarBind>& a) { a[0].oid.back() = 4; }, true},
        {"description as a number", [](std::vector<VarBind>& a) { a[0].kind = ValueKind::Integer; }, true},
        {"no counters of either width",
         [](std::vector<VarBind>& a) {
             // Place 8 is already Missing in the narrow answer, and place 5 still holds a good
             // counter. The row is dropped all the same: half a pair is not enough.
             a[4].kind = ValueKind::Missing;
             a[7].kind = ValueKind::Missing;
         },
         true},
        {"counters typed as gauges", [](std::vector<VarBind>& a) { a[4].kind = a[5].kind = ValueKind::Gauge32; }, true},
        {"a 32-bit counter beyond 32 bits", [](std::vector<VarBind>& a) { a[5].number = 0x1'0000'0000ull; }, true},
        {"only one wide counter: the narrow pair is taken", [](std::vector<VarBind>& a) {
             // Place 8 stays Missing, so the 99 has to be ignored and the loop below still finds
             // 1111 received.
             a[7].kind = ValueKind::Counter64;
             a[7].number = 99;
         },
         false},
        {"a type beyond 16 bits", [](std::vector<VarBind>& a) { a[1].number = 70000; }, false, 1},
        {"a negative MTU", [](std::vector<VarBind>& a) { a[2].number = static_cast<std::uint64_t>(-1); }, false},
        {"an empty answer", [](std::vector<VarBind>& a) { a.clear(); }, true},
    };
    for (const HostileCase& c : cases) {
        // Built anew for each case, because the spoiler changes it in place.
        std::vector<VarBind> answer = AgentAnswer(5, false);
        c.spoil(answer);
        const std::optional<InterfaceRow> row = ReadInterface(answer, 5);
        EXPECT_EQ(!row, c.dropped) << c.name;
        // The fields are looked at only where a row exists, so a row wrongly dropped is reported
        // by the line above instead of being dereferenced here.
        if (row) {
            EXPECT_EQ(row->inOctets, 1111u) << c.name;
            EXPECT_EQ(row->facts.type, c.type) << c.name;
            EXPECT_LE(row->facts.mtu, 1500u) << c.name;
        }
    }
    // Nothing else is wrong with this answer: the index 0 alone has it refused.
    EXPECT_FALSE(ReadInterface(AgentAnswer(0, false), 0));
}

TEST(SnmpAnswers, TextsAreCutAndShownAsPrintableCharacters)
{
    // The length 10 is given because a string built from the literal alone would end at the zero
    // byte and never test the cut. The accented letter is two bytes in UTF-8, and with the newline
    // that makes three bytes, each shown as one question mark.
    const std::pair<std::string, std::string> cases[] = {
        {"eth0", "eth0"},
        {std::string("wan\0hidden", 10), "wan"},
        {"caf\xC3\xA9\n", "caf???"},
        {std::string(1000, 'x'), std::string(kMaxTextBytes, 'x')},
    };
    for (const auto& [bytes, shown] : cases)
        EXPECT_EQ(ShownText(bytes), shown);
}

TEST(SnmpAnswers, AddressRowsNameTheirInterfaceAndAddress)
{
    // The address is carried in the name, as four numbers after the column's own, and the value
    // holds the interface index.
    Oid name = AddressColumn();
    name.insert(name.end(), {192, 168, 7, 1});
    const std::optional<AddressOfInterface> found = ReadAddress({name, ValueKind::Integer, 2, ""});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->index, 2);
    EXPECT_EQ(found->address, (Address{192, 168, 7, 1}));

    Oid tooLong = name;
    tooLong.push_back(9);
    // 300 does not fit a byte, and a bare cast would turn it into 44 and give a believable
    // address.
    Oid partOver = AddressColumn();
    partOver.insert(partOver.end(), {192, 168, 300, 1});
    // The length and the last four numbers stay good, so only a comparison with the column's own
    // name can refuse it.
    Oid elsewhere = name;
    elsewhere[5] = 9;
    const VarBind hostile[] = {{tooLong, ValueKind::Integer, 2, ""},
                               {partOver, ValueKind::Integer, 2, ""},
                               {elsewhere, ValueKind::Integer, 2, ""},
                               {name, ValueKind::OctetString, 2, ""},
                               {name, ValueKind::Integer, 0, ""}};
    for (const VarBind& value : hostile)
        EXPECT_FALSE(ReadAddress(value));
}

// The uptime is the host's hrSystemUptime where the agent answers it as TimeTicks, else the
// agent's own sysUpTime.
TEST(SnmpAnswers, UptimeIsTimeTicksOfTheHostElseOfTheAgent)
{
    const VarBind agent{UptimeOid(), ValueKind::TimeTicks, 4200, ""};
    // The two sources hold different numbers, so the result tells which one was used. The host's
    // value wins in either order, and one of the wrong kind counts as absent. The ticks come back
    // unconverted.
    const struct {
        std::vector<VarBind> answer;
        std::optional<std::uint32_t> uptime;
    } cases[] = {
        {{{HostUptimeOid(), ValueKind::TimeTicks, 9'000'000, ""}, agent}, 9'000'000u},
        {{agent, {HostUptimeOid(), ValueKind::TimeTicks, 9'000'000, ""}}, 9'000'000u},
        {{{HostUptimeOid(), ValueKind::Missing, 0, ""}, agent}, 4200u},
        {{{HostUptimeOid(), ValueKind::Integer, 9'000'000, ""}, agent}, 4200u},
        {{agent}, 4200u},
        {{{HostUptimeOid(), ValueKind::TimeTicks, 9'000'000, ""}}, 9'000'000u},
        {{{UptimeOid(), ValueKind::Integer, 4200, ""}}, std::nullopt},
        {{{HostUptimeOid(), ValueKind::Missing, 0, ""}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadUptime(c.answer), c.uptime) << c.answer.size() << " values, the first of kind "
                                                  << (c.answer.empty() ? -1 : static_cast<int>(c.answer[0].kind));
}

// A link's answer through rounds of readings, as a device's thread takes them.
class DeviceRounds : public ::testing::Test {
protected:
    // Plays one round: the clock moves on, a reading is built, or left empty when received is
    // nullopt, and TakeReading works it into the state the fixture keeps between rounds.
    void Round(std::optional<std::uint64_t> received, std::chrono::nanoseconds took,
               std::optional<std::uint32_t> deviceUptime = std::nullopt, bool wide = false)
    {
        now += 5s;
        std::optional<DeviceReading> reading;
        if (received) {
            LinkReading link;
            link.received = *received;
            link.sent = *received / 2;
            link.wide = wide;
            link.state = LinkState::Up;
            reading = DeviceReading{{link}, deviceUptime};
        }
        // The last argument is the wall clock in seconds, the same in every round, while now moves
        // on by 5 seconds each time.
        TakeReading(answers, carries, uptime, reading, took, kLimit, now, 1'800'000'000);
    }

    static constexpr std::chrono::nanoseconds kLimit = 5s;
    std::array<LinkAnswer, 1> answers{};
    std::array<LinkCarry, 1> carries{};
    std::optional<std::uint32_t> uptime;
    std::chrono::nanoseconds now{100s};
};

TEST_F(DeviceRounds, AnAnswerLaterThanItsLimitIsDropped)
{
    Round(1000, 1s);
    ASSERT_TRUE(answers[0].answering);
    // Kept to show that a dropped answer leaves the time of the last good one alone.
    const std::chrono::nanoseconds answered = answers[0].answeredAt;
    Round(5000, kLimit + 1ms);
    EXPECT_FALSE(answers[0].answering);
    EXPECT_EQ(answers[0].inOctets, 1000u);
    EXPECT_EQ(answers[0].answeredAt, answered);
    Round(std::nullopt, 1s);
    EXPECT_FALSE(answers[0].answering);
    // Exactly the limit is still in time, unlike the millisecond more above.
    Round(6000, kLimit);
    EXPECT_TRUE(answers[0].answering);
    EXPECT_EQ(answers[0].inOctets, 6000u);
}

TEST_F(DeviceRounds, ARestartedDeviceStartsAnotherEpochAndAWrapDoesNot)
{
    // The uptime goes from 500 to 1000 while the counter falls, which makes it a wrap: 0x100 up to
    // 2^32 and 0x100 after it. In the third round the uptime falls to 20, so 0x50 is a new start
    // and nothing is carried.
    Round(0xFFFFFF00u, 1s, 500);
    const std::uint32_t epoch = answers[0].counterEpoch;
    Round(0x100u, 1s, 1000);
    EXPECT_EQ(answers[0].counterEpoch, epoch);
    EXPECT_EQ(answers[0].inOctets, 0x100000000ull + 0x100u);
    Round(0x50u, 1s, 20);
    EXPECT_NE(answers[0].counterEpoch, epoch);
    EXPECT_EQ(answers[0].inOctets, 0x50u);
}

// The moment the usage store tells a device's starts apart by: the same for every answer of
// one start, though each is read some time into its request, and another after a restart.
TEST_F(DeviceRounds, TheBootMomentStaysWhileTheUptimeGoesOnAndMovesAtARestart)
{
    Round(1000, 1s, 100'000);
    const std::int64_t first = answers[0].bootMoment;
    EXPECT_EQ(first % kBootMomentGrain, 0);
    // The start is 1'799'900'000, and rounding to the nearest grain can move it by half a grain at
    // most.
    EXPECT_LE(std::abs(first - (1'800'000'000 - 100'000)), kBootMomentGrain / 2);
    EXPECT_EQ(answers[0].uptime, 100'000s);
    // Against a wall clock that stood still, this uptime alone would round to the grain before.
    Round(2000, 1s, 100'600);
    // The uptime has only grown, so the moment found first is kept rather than worked out again.
    EXPECT_EQ(answers[0].bootMoment, first);
    Round(50, 1s, 20);
    EXPECT_NE(answers[0].bootMoment, first);
    EXPECT_EQ(answers[0].bootMoment % kBootMomentGrain, 0);
    EXPECT_EQ(answers[0].uptime, 20s);
}

TEST_F(DeviceRounds, ADeviceWithoutUptimeHasNoBootMoment)
{
    Round(1000, 1s);
    EXPECT_TRUE(answers[0].answering);
    // Zero stands for no known start here, so it may not be read as a time.
    EXPECT_EQ(answers[0].bootMoment, 0);
    EXPECT_EQ(answers[0].uptime, 0s);
}

TEST_F(DeviceRounds, AnAnswerCountsForTwoIntervalsAtMost)
{
    Round(1000, 1s);
    // Two intervals of 5 seconds make 10: an age of exactly that still counts, a nanosecond more
    // does not.
    EXPECT_TRUE(StillAnswering(answers[0], now + 10s, 5s));
    EXPECT_FALSE(StillAnswering(answers[0], now + 10s + 1ns, 5s));
}

// The library's first session sets it up, which on a system without the MIB files it would
// otherwise read fills standard error with their absence; nothing of it, and no secret, may
// reach the user's terminal. Asked on loopback, where no agent listens.
TEST(SnmpLibrary, SaysNothingOnStandardError)
{
    for (const SnmpVersion version : {SnmpVersion::V3, SnmpVersion::V2c}) {
        testing::internal::CaptureStderr();
        {
            // The agent lives in a block inside the capture, so whatever its construction, request
            // or destruction writes is caught before the text is compared.
            SnmpAgent agent({Protocol::Snmp, "udp:127.0.0.1:9", version, "watcher", "secret-passphrase", {}}, 200ms);
            const std::array<Oid, 1> uptime{UptimeOid()};
            EXPECT_FALSE(agent.Get(uptime).has_value());
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

} // namespace
