// The text of a row's tip: the facts a row has no room for.
#include "window/rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The facts hold the bytes received, the bytes sent and the rate in bytes per second, while the
// details hold the name, the addresses and the speed in bits per second, where 0 reads as unknown.
struct TipCase {
    const char* name;
    SlotFacts facts;
    tcpip::LinkDetails details;
    const char* text;
};

// The rate is shown twice, in bytes by powers of 1024 and in bits by powers of 1000: 257,000 B/s
// is 251 KiB/s, and times 8 it is 2.06 Mbit/s. Scaled values keep three significant digits, while
// the byte totals are written out in full, with a singular for 1 byte.
const TipCase kTips[] = {
    {"EveryAddressWithItsPrefix",
     {{}, 5'270'110'390ULL, 975'143'094ULL, 257'000},
     {"eth0", {"10.0.1.1/24", "10.0.1.7/24", "fe80::1/64"}, 1'000'000'000},
     "eth0\n10.0.1.1/24\n10.0.1.7/24\nfe80::1/64\nReceived 5,270,110,390 bytes\nSent 975,143,094 bytes\n"
     "Speed 1.00 Gbit/s\nRate 251 KiB/s = 2.06 Mbit/s"},
    {"UnknownSpeedAndNothingMoved",
     {{}, 0, 999, 0},
     {"ppp0", {"10.64.0.9/32"}, 0},
     "ppp0\n10.64.0.9/32\nReceived 0 bytes\nSent 999 bytes\nSpeed unknown\nRate 0 B/s = 0 bit/s"},
    {"CountersPast2To40AndFastLinks",
     {{}, 1'234'567'890'123'456ULL, 1'000ULL, 1.25e9},
     {"enp1s0", {"192.168.1.2/24"}, 100'000'000'000ULL},
     "enp1s0\n192.168.1.2/24\nReceived 1,234,567,890,123,456 bytes\nSent 1,000 bytes\nSpeed 100 Gbit/s\n"
     "Rate 1.16 GiB/s = 10.0 Gbit/s"},
    {"ALinkGoneSinceTheCycle",
     {{}, 1, 2, 3},
     {"veth7", {}, 0},
     "veth7\nNo address now\nReceived 1 byte\nSent 2 bytes\nSpeed unknown\nRate 3 B/s = 24 bit/s"},
};

class RowTip : public ::testing::TestWithParam<TipCase> {};

TEST_P(RowTip, TellsWhatTheRowCannotHold)
{
    // Without a usage line the text ends at the rate, with no trailing newline.
    EXPECT_EQ(RowTipText(GetParam().facts, GetParam().details, std::nullopt), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Tips, RowTip, ::testing::ValuesIn(kTips),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(RowTipUsage, ALinkTheStoreCountedEndsWithItsUsageLine)
{
    // The usage line is appended as given after a newline. Both sides use the same entry of kTips,
    // so the check does not depend on which link stands at index 1.
    EXPECT_EQ(RowTipText(kTips[1].facts, kTips[1].details, "Today received 1 KiB"),
              std::string(kTips[1].text) + "\nToday received 1 KiB");
}

// 5 Jan 2027: today, this month from the 1st, and the day counting began.
constexpr std::int64_t kJanuaryFifth = 20823;

struct UsageLineCase {
    const char* name;
    usage::InterfaceUsage link;
    const char* line;
};

// Each day entry is a day number, the bytes received and the bytes sent; 20819 is 1 Jan 2027 and
// 20821 is 3 Jan. The first case's month adds up three days: 999 + 14,000,000,000 + 1,300,000,000
// bytes is 14.2 GiB. The percentage is rounded down, 69.8 giving 69, and may pass 100: 1,500 +
// 1,000 of 1,000 bytes is 250 %. The space after each \xFA also ends the escape, which would
// otherwise swallow a following hex digit.
const UsageLineCase kUsageLines[] = {
    {"TodayAndThisMonth",
     {"eth0", "eth0", 6, {1'798'981'380, 3600}, 1, std::nullopt, false,
      {{20819, 999, 1}, {20821, 14'000'000'000, 1'100'000'000}, {20823, 1'300'000'000, 92'274'688}}},
     "Today received 1.21 GiB, sent 88.0 MiB \xFA this month received 14.2 GiB, sent 1.11 GiB \xFA counted since "
     "3 Jan 2027"},
    {"NothingYetToday",
     {"ppp0", "ppp0", 28, {1'798'981'380, 3600}, 1, std::nullopt, false, {{20821, 10, 20}}},
     "Today received 0 B, sent 0 B \xFA this month received 10 B, sent 20 B \xFA counted since 3 Jan 2027"},
    // A month from the 14th began on 14 Dec, so 19 Dec counts in it and 13 Dec does not.
    {"MonthFromTheFourteenth",
     {"wlan0", "wlan0", 71, {1'797'000'000, 0}, 14, std::nullopt, false,
      {{20800, 5, 5}, {20806, 7, 7}, {20823, 1, 1}}},
     "Today received 1 B, sent 1 B \xFA this month received 8 B, sent 8 B \xFA counted since 11 Dec 2026"},
    // 16.4 GB of 20 GiB is 76.4 %; 13 Dec is last month's.
    {"ShareOfTheAllowance",
     {"wlan0", "wlan0", 71, {1'797'000'000, 0}, 14, 21'474'836'480, false,
      {{20800, 5'000'000'000, 5}, {20823, 15'000'000'000, 1'400'000'000}}},
     "Today received 14.0 GiB, sent 1.30 GiB \xFA this month received 14.0 GiB, sent 1.30 GiB (76 % of 20 GiB, "
     "resets on the 14th) \xFA counted since 11 Dec 2026"},
    // 15 GB received of 20 GiB is 69.8 %, whatever was sent.
    {"ShareOfAnAllowanceOfReceivedBytes",
     {"wlan0", "wlan0", 71, {1'797'000'000, 0}, 14, 21'474'836'480, true,
      {{20823, 15'000'000'000, 1'400'000'000}}},
     "Today received 14.0 GiB, sent 1.30 GiB \xFA this month received 14.0 GiB, sent 1.30 GiB (69 % of 20 GiB "
     "received, resets on the 14th) \xFA counted since 11 Dec 2026"},
    {"BeyondTheAllowance",
     {"ppp0", "ppp0", 28, {1'798'981'380, 3600}, 1, 1'000, false, {{20821, 1'500, 1'000}}},
     "Today received 0 B, sent 0 B \xFA this month received 1.46 KiB, sent 0.977 KiB (250 % of 0.977 KiB, resets on "
     "the 1st) \xFA counted since 3 Jan 2027"},
};

class RowTipUsageLine : public ::testing::TestWithParam<UsageLineCase> {};

TEST_P(RowTipUsageLine, TellsTodayThisMonthAndSinceWhen)
{
    // Today is passed in as a day number, so the expected lines do not change with the clock of
    // the machine running the test.
    EXPECT_EQ(UsageTipLine(GetParam().link, kJanuaryFifth), GetParam().line);
}

// The case names become test names, so they must be unique and contain only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Links, RowTipUsageLine, ::testing::ValuesIn(kUsageLines),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
