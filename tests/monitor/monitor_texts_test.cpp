// The texts one cycle leaves in the table: interface lines, counters, rates, the title, the
// display filters and the no-connection texts.
#include "recording_frame.h"

#include "state/globals.h"
#include "state/settings.h"

#include <cstdint>
#include <ostream>

namespace {

using namespace fixture;

// An ordinary address, for cases where the link type alone should decide how the row is treated.
constexpr Ip kIpA{10, 1, 2, 3};
// The loopback address brings in rules of its own: the loopback filter applies to it whatever the
// link type, and on index 0 it is moved to slot 9.
constexpr Ip kLocal{127, 0, 0, 1};

struct LineCase {
    const char* name;
    Link link;
    Address address;
    std::size_t slot;
    std::string line;

    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

// The type is a signed 16-bit value: 0x8000 is -32768, which widens to 0xffff8000 in the text,
// while an unnamed type 9 gives 0x00000009. The MTU must survive beyond 16 bits: 40000 would turn
// negative in a signed 16-bit field, and 65536 would become 0 even in an unsigned one.
const LineCase kLines[] = {
    {"TypeZeroIsLoopback", {2, 0, "x"}, {2, kIpA}, 2, "Loopback 10.1.2.3 MTU=1500"},
    {"Ethernet", {2, kEthernet, "eth0"}, {2, {192, 168, 1, 20}}, 2, "Ethernet 192.168.1.20 MTU=1500"},
    {"SoftwareLoopback", {5, kLoopback, "lo"}, {5, kIpA}, 5, "Loopback 10.1.2.3 MTU=1500"},
    {"Dialup", {3, kDialup, "ppp0", 0, 0, 1, 576}, {3, {10, 64, 0, 7}}, 3, "Dialup 10.64.0.7 MTU=576"},
    {"Injoy", {4, kInjoy, "ij"}, {4, kIpA}, 4, "Injoy 10.1.2.3 MTU=1500"},
    {"WiFi", {5, kWifi, "wlan0"}, {5, {192, 168, 1, 21}}, 5, "Wi-Fi 192.168.1.21 MTU=1500"},
    {"Tunnel", {6, kTunnel, "tun0"}, {6, kIpA}, 6, "Tunnel 10.1.2.3 MTU=1500"},
    {"Cellular", {7, kCellular, "wwan0"}, {7, kIpA}, 7, "Cellular 10.1.2.3 MTU=1500"},
    {"OtherTypeShowsItsCode", {6, 9, "tr0"}, {6, kIpA}, 6, "0x00000009 10.1.2.3 MTU=1500"},
    {"HighTypeIsSignExtended", {7, static_cast<SHORT>(0x8000), "x"}, {7, kIpA}, 7, "0xffff8000 10.1.2.3 MTU=1500"},
    {"MtuAbove32767", {8, kTunnel, "x", 0, 0, 1, 40000}, {8, kIpA}, 8, "Tunnel 10.1.2.3 MTU=40000"},
    {"VethMtu65000", {8, kTunnel, "veth", 0, 0, 1, 65000}, {8, kIpA}, 8, "Tunnel 10.1.2.3 MTU=65000"},
    {"LoopbackMtu65536", {9, kLoopback, "lo", 0, 0, 1, 65536}, {0, kLocal}, 9, "Loopback 127.0.0.1 MTU=65536"},
    {"LoopbackAddressOnIndexZeroIsSlotNine", {9, kLoopback, "lo", 0, 0, 1, 16436}, {0, kLocal}, 9,
     "Loopback 127.0.0.1 MTU=16436"},
    {"LoopbackAddressOnAnotherIndexKeepsIt", {4, kTunnel, "x"}, {4, kLocal}, 4, "Tunnel 127.0.0.1 MTU=1500"},
    {"FirstAndLastSlot", {41, kTunnel, "x"}, {41, {255, 255, 255, 255}}, 41, "Tunnel 255.255.255.255 MTU=1500"},
};

class MonitorLine : public MonitorTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(MonitorLine, ShowsKindAddressAndMtu)
{
    // Both filters are opened, since the Ethernet, Wi-Fi and loopback cases would otherwise be
    // hidden and leave an empty line.
    showLan = 1;
    showLoopback = 1;
    const LineCase& c = GetParam();
    // Record 0 is another interface, so slot 9 must take loopback's own record.
    RunCycle({{{0, kDialup, "not this one"}, c.link}, {c.address}});
    EXPECT_EQ(LineText(c.slot), c.line);
    EXPECT_EQ(interfaceTable[c.slot].shown, 1);
    // The mark is the slot number plus one, so slot 2 holds 3 and even slot 0 would hold a value
    // other than 0.
    EXPECT_EQ(interfaceTable[c.slot].changed, static_cast<LONG>(c.slot + 1));
    // The dial-up in record 0 has no address, so it gets no row and the count stays at one.
    EXPECT_EQ(shownCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorLine, ::testing::ValuesIn(kLines),
                         [](const auto& test) { return std::string(test.param.name); });

// The counters are 64 bits wide so that cases can go past 2^32, where a 32-bit counter would start
// again from 0.
struct CounterCase {
    const char* name;
    std::uint64_t in;
    std::uint64_t out;
    std::string inText;
    std::string outText;

    friend void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.name; }
};

// The texts hold three significant digits in units of 1024: 4,000,000,000 / 2^30 is 3.725, shown
// as 3.73 GiB. Cut to 32 bits, 5,270,110,390 would become 975,143,094 and read about 930 MiB, so
// the expected 4.91 GiB shows that the high half is kept.
const CounterCase kCounters[] = {
    {"Below2To32", 4'000'000'000, 17, "3.73 GiB", "17 B"},
    {"SentPast2To32", 17, 5'270'110'390, "17 B", "4.91 GiB"},
    {"ReceivedPast2To40", 1'234'567'890'123, 0, "1.12 TiB", "0 B"},
};

class MonitorCounters : public MonitorTest, public ::testing::WithParamInterface<CounterCase> {};

// The row's facts keep what the texts round: the counters whole, and the link by its kernel
// name, whatever its description says.
TEST_P(MonitorCounters, ShowScaledWithTheFirstRateAsZero)
{
    const CounterCase& c = GetParam();
    // The description and the kernel name differ on purpose, so the check on facts.name can tell
    // which of the two was stored.
    RunCycle({{{2, kTunnel, "Office VPN", c.in, c.out, 1, 1500, 0, "tun0"}}, {{2, kIpA}}});
    EXPECT_EQ(InOctetsText(2), c.inText);
    EXPECT_EQ(OutOctetsText(2), c.outText);
    // A first sighting has no earlier sample to subtract, so its rate is 0 however large the
    // counters are. Taking 0 as the earlier sample would report all the bytes so far as one burst.
    EXPECT_EQ(RateText(2), "0 B/s, Max 0 B/s");
    // The temporary lock lives until the end of this statement, so the copy is made while it is
    // held. The checks below read the copy and need no lock.
    const SlotFacts facts = CopySlotFacts(LockTableTexts(), 2);
    EXPECT_STREQ(facts.name.data(), "tun0");
    EXPECT_EQ(facts.inOctets, c.in);
    EXPECT_EQ(facts.outOctets, c.out);
    EXPECT_EQ(facts.rate, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorCounters, ::testing::ValuesIn(kCounters),
                         [](const auto& test) { return std::string(test.param.name); });

// An idle row is not formatted again while it stays shown; one that comes back shows its
// figures again, though they did not move, over whatever its slot showed meanwhile.
TEST_F(MonitorTest, IdleRowsKeepTheirFiguresAndRowsThatComeBackShowThemAgain)
{
    // Slot 0 is used because the no-connection line is written there, so the row's texts are
    // really overwritten while it is away.
    const Tables idle{{{0, kTunnel, "t", 5'270'110'390, 1024}}, {{0, kIpA}}};
    RunCycle(idle);
    RunCycle(idle);
    EXPECT_EQ(InOctetsText(0), "4.91 GiB");
    EXPECT_EQ(RateText(0), "0 B/s, Max 0 B/s");

    // The link keeps its record and counters and loses only its address, which is enough to take
    // its row away.
    RunCycle({{{0, kTunnel, "t", 5'270'110'390, 1024}}, {}});
    ASSERT_EQ(shownCount, 0);
    ASSERT_EQ(InOctetsText(0), "") << "slot 0 shows the no-connection line meanwhile";
    // The counters equal the last ones seen, so a cycle that formats only on movement would leave
    // the blanks of the no-connection line in place. The return of the row must itself cause the
    // formatting.
    RunCycle(idle);
    EXPECT_EQ(InOctetsText(0), "4.91 GiB");
    EXPECT_EQ(OutOctetsText(0), "1.00 KiB");
    EXPECT_EQ(RateText(0), "0 B/s, Max 0 B/s");
}

struct UnitCase {
    const char* name;
    // Only the value 1 selects bits. The case with 2 must read the same as 0.
    LONG bits;
    std::string rate;

    friend void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }
};

class MonitorRateUnit : public MonitorTest, public ::testing::WithParamInterface<UnitCase> {};

// The counters are bytes either way; only the rates follow "/bits".
TEST_P(MonitorRateUnit, RatesFollowTheBitsOption)
{
    showBits = GetParam().bits;
    // This cycle supplies the base sample. The next one moves 200,000 bytes in and 57,500 out in
    // the fixture's one second, 257,500 bytes a second together: divided by 1024 that is 251
    // KiB/s, and times 8 it is 2,060,000 bits, shown in decimal units as 2.06 Mbit/s.
    RunCycle({{{2, kTunnel, "t", 1'000'000, 30'000}}, {{2, kIpA}}});
    RunCycle({{{2, kTunnel, "t", 1'200'000, 87'500}}, {{2, kIpA}}});
    EXPECT_EQ(RateText(2), GetParam().rate);
    // 1,200,000 / 1024^2 is 1.144 and 87,500 / 1024 is 85.45, and both stay in bytes in the bits
    // case too.
    EXPECT_EQ(InOctetsText(2), "1.14 MiB");
    EXPECT_EQ(OutOctetsText(2), "85.4 KiB");
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorRateUnit,
                         ::testing::Values(UnitCase{"Bytes", 0, "251 KiB/s, Max 251 KiB/s"},
                                           UnitCase{"Bits", 1, "2.06 Mbit/s, Max 2.06 Mbit/s"},
                                           UnitCase{"BitsTwoCountsAsBytes", 2, "251 KiB/s, Max 251 KiB/s"}),
                         [](const auto& test) { return std::string(test.param.name); });

// Each case puts a single link in the table, so shown decides the slot's flag, the row count and
// whether a line is written.
struct FilterCase {
    const char* name;
    SHORT type;
    Ip address;
    LONG lan;
    LONG loopback;
    bool shown;

    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
};

const FilterCase kFilters[] = {
    {"EthernetHidden", kEthernet, kIpA, 0, 1, false},
    {"EthernetWithLan", kEthernet, kIpA, 1, 0, true},
    {"EthernetWithLanTwoIsHidden", kEthernet, kIpA, 2, 0, false},
    {"WiFiHidden", kWifi, kIpA, 0, 1, false},
    {"WiFiWithLan", kWifi, kIpA, 1, 0, true},
    {"WiFiWithLanTwoIsHidden", kWifi, kIpA, 2, 0, false},
    {"CellularAlwaysShown", kCellular, kIpA, 0, 0, true},
    {"SoftwareLoopbackHidden", kLoopback, kIpA, 1, 0, false},
    {"SoftwareLoopbackWithLoopback", kLoopback, kIpA, 0, 1, true},
    {"SoftwareLoopbackWithLoopbackTwoIsHidden", kLoopback, kIpA, 0, 2, false},
    {"LoopbackAddressHidden", kTunnel, kLocal, 1, 0, false},
    {"LoopbackAddressWithLoopback", kTunnel, kLocal, 0, 1, true},
    {"LoopbackAddressWithLoopbackTwoIsHidden", kTunnel, kLocal, 0, 2, false},
    {"DialupOnLoopbackAddressHidden", kDialup, kLocal, 0, 0, false},
    {"DialupAlwaysShown", kDialup, kIpA, 0, 0, true},
    {"TypeZeroAlwaysShown", 0, kIpA, 0, 0, true},
    {"OtherTypeAlwaysShown", kTunnel, kIpA, 0, 0, true},
};

class MonitorFilter : public MonitorTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(MonitorFilter, ShowsOnlyWhatTheOptionsAllow)
{
    const FilterCase& c = GetParam();
    showLan = c.lan;
    showLoopback = c.loopback;
    // The link sits in slot 3, away from slot 0, which receives the no-connection line when
    // nothing is shown. A hidden entry therefore leaves its own line empty, as checked below.
    RunCycle({{{3, c.type, "if"}}, {{3, c.address}}});
    EXPECT_EQ(interfaceTable[3].shown, c.shown ? 1 : 0);
    EXPECT_EQ(shownCount, c.shown ? 1 : 0);
    EXPECT_EQ(LineText(3).empty(), !c.shown) << "nothing is written for a hidden entry";
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorFilter, ::testing::ValuesIn(kFilters),
                         [](const auto& test) { return std::string(test.param.name); });

struct TitleCase {
    const char* name;
    std::string description;
    Ip address;
    LONG winList;
    ULONG speed;
    std::string title;
    ULONG speedMegabits = 0;

    friend void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }
};

const TitleCase kTitles[] = {
    {"Description", "Modem on COM2", kIpA, 1, 28800, "I/Face Modem on COM2 28800 bps"},
    {"LoopbackWithoutDescription", "", kLocal, 1, 28800, "I/Face Loopback 28800 bps"},
    {"UndefinedWithoutDescription", "", kIpA, 1, 28800, "I/Face Undefined 28800 bps"},
    // A PPP link has no speed: the title names the link alone.
    {"UnknownSpeedIsLeftOut", "ppp0", kIpA, 1, 0, "I/Face ppp0"},
    // 2^32 - 1 is any speed from 4.29 Gb/s up, which the record cannot tell.
    {"SpeedBeyondTheFieldIsLeftOut", "eth0", kIpA, 1, 4'294'967'295, "I/Face eth0"},
    {"SpeedJustWithinTheField", "eth0", kIpA, 1, 4'294'967'294, "I/Face eth0 4294967294 bps"},
    // The whole figure beside the old field: a 10 Gb/s link, a veth's nominal speed.
    {"SpeedBeyondTheFieldIsWrittenWhole", "eth0", kIpA, 1, 4'294'967'295, "I/Face eth0 10000000000 bps", 10'000},
    // The field holds 60 characters; the description fills its 45 bytes without a NUL and
    // must not run into the type code behind it.
    {"UnterminatedDescriptionStopsAtItsField", std::string(45, 'd'), kIpA, 1, 28800,
     "I/Face " + std::string(45, 'd') + " 28800 b"},
    {"WindowListOffLeavesTheTitle", "Modem", kIpA, 0, 28800, "Tarnwick"},
};

class MonitorTitle : public MonitorTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(MonitorTitle, FollowsTheDisplayedInterface)
{
    const TitleCase& c = GetParam();
    showLoopback = 1;
    settings.winList = c.winList;
    RunCycle({{{3, kDialup, c.description, 0, 0, 1, 1500, c.speed, "", c.speedMegabits}}, {{3, c.address}}});
    EXPECT_EQ(Title(), c.title);
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorTitle, ::testing::ValuesIn(kTitles),
                         [](const auto& test) { return std::string(test.param.name); });

// The order of the addresses is the input here. The links behind them are the same five in each
// case, and vpn and cellular change which of them count as dial-up.
struct TitleOrderCase {
    const char* name;
    std::vector<int> order; // positions in address-table order
    std::string title;
    LONG vpn = 0;
    LONG cellular = 0;

    friend void PrintTo(const TitleOrderCase& c, std::ostream* os) { *os << c.name; }
};

// A dial-up row keeps the title from the rows listed after it; among the others, and among
// dial-up rows, the last one names it.
const TitleOrderCase kTitleOrders[] = {
    {"DialupWinsOverALaterTunnel", {3, 5}, "I/Face ppp0"},
    {"DialupWinsOverLaterRowsOfAnyKind", {3, 5, 7, 9}, "I/Face ppp0"},
    {"DialupAfterATunnelNamesIt", {5, 3}, "I/Face ppp0"},
    {"LaterDialupNamesIt", {3, 9, 5, 4}, "I/Face ppp1"},
    {"WithoutDialupTheLastRowNamesIt", {5, 7}, "I/Face wwan0 100000000 bps"},
    // "/vpn" makes the tunnel a dial-up connection, "/cellular" the cellular link.
    {"VpnWinsOverALaterCellularLink", {5, 7}, "I/Face tun0 10000000 bps", 1, 0},
    {"CellularWinsOverALaterWifi", {7, 9}, "I/Face wwan0 100000000 bps", 0, 1},
    {"LaterDialupNamesItAmongVpnAndCellular", {5, 7}, "I/Face wwan0 100000000 bps", 1, 1},
};

class MonitorTitleOrder : public MonitorTest, public ::testing::WithParamInterface<TitleOrderCase> {};

TEST_P(MonitorTitleOrder, DialupLinkNamesTheTitle)
{
    // The Wi-Fi link in slot 9 is hidden without this, and the cases that list it after another
    // row would no longer test a later row.
    showLan = 1;
    vpnDialup = GetParam().vpn;
    cellularDialup = GetParam().cellular;
    // All five links are present in each case, but one without an address gets no row and cannot
    // name the title. The zero speeds of the ppp links explain why their titles end at the name.
    Tables tables{{{3, kDialup, "ppp0", 0, 0, 1, 1500, 0},
                   {4, kInjoy, "ppp1", 0, 0, 1, 1500, 0},
                   {5, kTunnel, "tun0", 0, 0, 1, 1500, 10'000'000},
                   {7, kCellular, "wwan0", 0, 0, 1, 1500, 100'000'000},
                   {9, kWifi, "wlan0", 0, 0, 1, 1500, 54'000'000}},
                  {}};
    // Addresses are added in the order of the case, which makes "later" mean later in the address
    // table, not a higher slot. For 3, 9, 5, 4 the title goes to ppp0 first, stays there past the
    // Wi-Fi and the tunnel, and moves to ppp1 at the second dial-up.
    for (const int position : GetParam().order)
        tables.addresses.push_back({position, {10, 0, 0, static_cast<BYTE>(position)}});
    RunCycle(tables);
    EXPECT_EQ(Title(), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorTitleOrder, ::testing::ValuesIn(kTitleOrders),
                         [](const auto& test) { return std::string(test.param.name); });

// The link and address tables disagree in order: record 3 comes first among the links while its
// address comes last. The title must follow the address table.
TEST_F(MonitorTest, LastDisplayedEntryNamesTheTitle)
{
    RunCycle({{{3, kDialup, "first", 0, 0, 1, 1500, 9600}, {5, kTunnel, "second", 0, 0, 1, 1500, 0}},
              {{5, kIpA}, {3, {10, 9, 9, 9}}}});
    EXPECT_EQ(Title(), "I/Face first 9600 bps");
}

TEST_F(MonitorTest, NothingDisplayedShowsTheNoConnectionTextsAndKeepsOldRows)
{
    // One row is in slot 0, which the no-connection line will overwrite, and one in slot 4, which
    // it will not touch.
    RunCycle({{{0, kTunnel, "t0", 10, 20}, {4, kDialup, "d", 30, 40}}, {{0, kIpA}, {4, {10, 4, 4, 4}}}});
    ASSERT_EQ(shownCount, 2);
    // Held as a string of its own, so the next cycle cannot change the text it is compared with.
    const std::string oldLine = LineText(4);

    EXPECT_EQ(RunCycle({{}, {}}), (Sequence{"relayout 0", "repaint"}));
    EXPECT_EQ(shownCount, 0);
    EXPECT_EQ(Title(), "No dialup IP connection");
    // The message borrows slot 0, so the counters and rate of the row that was there are blanked.
    // Left in place, they would stand beside a line saying that nothing is connected.
    EXPECT_EQ(LineText(0), "Inactive - No active IP I/F found");
    EXPECT_EQ(InOctetsText(0), "");
    EXPECT_EQ(OutOctetsText(0), "");
    EXPECT_EQ(RateText(0), "");
    // Slot 0 is included: it carries the message but is not flagged as a shown interface, in
    // keeping with a count of 0.
    for (const InterfaceSlot& slot : interfaceTable)
        EXPECT_EQ(slot.shown, 0);
    EXPECT_EQ(LineText(4), oldLine) << "a vanished interface keeps its texts";
    EXPECT_EQ(InOctetsText(4), "30 B");
}

TEST_F(MonitorTest, RowsAreCountedOnceWhenTheRelayoutArrives)
{
    // Slot 2 carries two addresses: one row, showing the primary address, the first listed.
    EXPECT_EQ(RunCycle({{{2, kTunnel, "a"}, {7, kTunnel, "b"}}, {{2, kIpA}, {7, {10, 7, 7, 7}}, {2, {10, 2, 2, 2}}}}),
              (Sequence{"relayout 2", "repaint"}));
    // The shown field is a flag, not a tally of addresses: counting the second address of slot 2
    // would make the sum 3.
    EXPECT_EQ(interfaceTable[2].shown + interfaceTable[7].shown, 2);
    EXPECT_EQ(LineText(2), "Tunnel 10.1.2.3 MTU=1500") << "the primary address is shown";
}

struct OutOfRangeCase {
    const char* name;
    std::vector<Address> addresses;
    // Left empty, the table reports as many entries as it lists. A value replaces that number, so
    // the reported count can disagree with the entries really there.
    std::optional<SHORT> count;
    // Compared with both the row count and the flag of slot 2, so it can be only 0 or 1.
    LONG shown;

    friend void PrintTo(const OutOfRangeCase& c, std::ostream* os) { *os << c.name; }
};

// Slot 41 is the last one, so 42 is the first index without a slot. The bad entry stands before
// the good one, which shows that it is skipped and the walk goes on to slot 2. With a count of -3
// nothing is read, so even the good entry stays hidden.
const OutOfRangeCase kOutOfRange[] = {
    {"IndexPastTheLastSlot", {{42, kIpA}, {2, kIpA}}, std::nullopt, 1},
    {"NegativeIndex", {{-1, kIpA}, {2, kIpA}}, std::nullopt, 1},
    {"LargeIndex", {{30000, kIpA}, {2, kIpA}}, std::nullopt, 1},
    {"CountPastTheBuffer", {{2, kIpA}}, 1000, 1},
    {"NegativeCount", {{2, kIpA}}, -3, 0},
};

class MonitorOutOfRange : public MonitorTest, public ::testing::WithParamInterface<OutOfRangeCase> {};

TEST_P(MonitorOutOfRange, EntriesWithoutASlotAreLeftOut)
{
    const OutOfRangeCase& c = GetParam();
    // Entries the stack did not write are zero: index 0, whose record is a hidden Ethernet.
    RunCycle({{{0, kEthernet, "e"}, {2, kTunnel, "t"}}, c.addresses, 0, 0, c.count});
    // This relies on the LAN option being off: with it on, a zeroed entry past the listed ones
    // could show the Ethernet in record 0 and raise the count.
    EXPECT_EQ(shownCount, c.shown);
    EXPECT_EQ(interfaceTable[2].shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorOutOfRange, ::testing::ValuesIn(kOutOfRange),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
