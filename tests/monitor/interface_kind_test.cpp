/*
 * Feeds TypesToRank one set of option counters per table row and checks both lists it returns. The
 * vectors compare element by element, so the order of the types counts too.
 */
#include "monitor/interface_kind.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

struct RankCase {
    const char* what{};
    LONG lan{};
    LONG loopback{};
    LONG vpn{};
    LONG cellular{};
    std::vector<SHORT> connections{};
    std::vector<SHORT> hidden{};
};

// Setting lan takes 6 and 71 off the hidden list and loopback takes off 24, while vpn appends 131
// and cellular 243 to the connections.
const RankCase kRankCases[] = {
    {"no options", 0, 0, 0, 0, {28, 51}, {24, 6, 71}},
    {"/lan", 1, 0, 0, 0, {28, 51}, {24}},
    {"/loopback", 0, 1, 0, 0, {28, 51}, {6, 71}},
    {"/all", 1, 1, 0, 0, {28, 51}, {}},
    {"/vpn", 0, 0, 1, 0, {28, 51, 131}, {24, 6, 71}},
    {"/cellular /lan", 1, 0, 0, 1, {28, 51, 243}, {24}},
};

TEST(InterfaceKind, OptionsNameTheConnectionAndHiddenTypes)
{
    for (const RankCase& c : kRankCases) {
        SCOPED_TRACE(c.what);
        const std::atomic<LONG> lan{c.lan};
        const std::atomic<LONG> loopback{c.loopback};
        const std::atomic<LONG> bits{0};
        const std::atomic<LONG> vpn{c.vpn};
        const std::atomic<LONG> cellular{c.cellular};
        const RankedTypes ranked = TypesToRank({&lan, &loopback, &bits, &vpn, &cellular});
        EXPECT_EQ(ranked.connections, c.connections);
        EXPECT_EQ(ranked.hidden, c.hidden);
    }
}

} // namespace
