// The text of a row's tip: the facts a row has no room for.
#include "window/rows.h"

#include <gtest/gtest.h>

namespace {

// One tip to build and the text expected for it. After the braced first member, facts holds bytes
// received, bytes sent and the rate in bytes per second; details holds name, addresses and speed
// in bits per second.
struct TipCase {
    const char* name;
    SlotFacts facts;
    tcpip::LinkDetails details;
    const char* text;
};

// The rate is scaled by 1024 as bytes and by 1000 as bits: 257,000 / 1024 gives 251 KiB/s, and
// 257,000 * 8 gives 2.06 Mbit/s. A speed of 0 reads as unknown.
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
    EXPECT_EQ(RowTipText(GetParam().facts, GetParam().details), GetParam().text);
}

// The name becomes part of the test's name, so it must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Tips, RowTip, ::testing::ValuesIn(kTips),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
