// The notices of connections coming and going: each connection told once as it comes, with its
// address, and once as it goes, with how long it was up and what it moved each way; nothing
// while the notices are off.
#include "recording_frame.h"

#include "monitor/connection_notices.h"
#include "state/globals.h"
#include "state/settings.h"

#include <string>
#include <vector>

namespace {

using namespace fixture;

constexpr Ip kIpLan{192, 168, 1, 2};
constexpr Ip kIpVpn{10, 8, 0, 2};
constexpr Ip kIpPpp{10, 0, 0, 1};

Link Lan()
{
    return {.position = 1, .type = kEthernet, .description = "eth0", .inOctets = 5, .outOctets = 5, .name = "eth0"};
}

Link Vpn(std::uint64_t in, std::uint64_t out, bool noCarrier = false)
{
    return {.position = 4, .type = kTunnel, .description = "office", .inOctets = in, .outOctets = out,
            .name = "tun0", .noCarrier = noCarrier};
}

Link Ppp(std::uint64_t in, std::uint64_t out, ULONG epoch = 1)
{
    return {.position = 3, .type = kDialup, .description = "", .inOctets = in, .outOctets = out, .epoch = epoch,
            .name = "ppp0"};
}

std::vector<ConnectionChange> Taken()
{
    std::vector<ConnectionChange> taken;
    while (const std::optional<ConnectionChange> change = TakeConnectionChange())
        taken.push_back(*change);
    return taken;
}

ConnectionChange Came(const std::string& name, Ip address)
{
    ConnectionChange change{.up = true, .address = address};
    name.copy(change.name.data(), name.size());
    return change;
}

ConnectionChange Went(const std::string& name, Ip address, std::int64_t seconds, bool atLeast,
                      std::uint64_t received, std::uint64_t sent)
{
    ConnectionChange change = Came(name, address);
    change.up = false;
    change.seconds = seconds;
    change.atLeast = atLeast;
    change.received = received;
    change.sent = sent;
    return change;
}

struct NoticeStep {
    Tables tables;
    std::vector<ConnectionChange> told;
};

class MonitorNotices : public MonitorTest {
protected:
    void Walk(const std::vector<NoticeStep>& steps)
    {
        int cycle = 0;
        for (const NoticeStep& step : steps) {
            SCOPED_TRACE(testing::Message() << "cycle " << ++cycle);
            const Sequence sequence = RunCycle(step.tables);
            EXPECT_EQ(std::ranges::count(sequence, "connection notice"), step.told.empty() ? 0 : 1);
            EXPECT_EQ(Taken(), step.told);
        }
    }
};

// A tunnel up at the first look is up "at least" since then and has moved all its counters
// count; its carrier's return is a connection of its own, counted from the counters it came
// back with, and the link's going ends it.
TEST_F(MonitorNotices, EachConnectionIsToldAsItComesAndAsItGoes)
{
    settings.winNotices = 1;
    vpnDialup = 1;
    showLan = 1;
    const Address lan{1, kIpLan};
    const Address vpn{4, kIpVpn};
    Walk({
        {{{Lan(), Vpn(100, 200)}, {lan, vpn}}, {Came("office", kIpVpn)}},
        {{{Lan(), Vpn(150, 250)}, {lan, vpn}}, {}},
        {{{Lan(), Vpn(150, 250, true)}, {lan, vpn}}, {Went("office", kIpVpn, 2, true, 150, 250)}},
        {{{Lan(), Vpn(160, 260, true)}, {lan, vpn}}, {}},
        {{{Lan(), Vpn(300, 500)}, {lan, vpn}}, {Came("office", kIpVpn)}},
        {{{Lan(), Vpn(1300, 2500)}, {lan, vpn}}, {}},
        {{{Lan()}, {lan}}, {Went("office", kIpVpn, 2, false, 1000, 2000)}},
        {{{Lan()}, {lan}}, {}},
    });
}

// A dial-up link made anew starts its counters again: what it moved is all of them, and a link
// without a description is named by the kernel's name. Two connections that go in one cycle
// are told together.
TEST_F(MonitorNotices, ALinkMadeAnewCountsFromNothing)
{
    settings.winNotices = 1;
    vpnDialup = 1;
    const Address ppp{3, kIpPpp};
    const Address vpn{4, kIpVpn};
    Walk({
        {{{}, {}}, {}},
        {{{Ppp(40, 60)}, {ppp}}, {Came("ppp0", kIpPpp)}},
        {{{Ppp(4000, 600)}, {ppp}}, {}},
        // Gone and back within one interval: the counters started again.
        {{{Ppp(10, 20, 2), Vpn(7, 9)}, {ppp, vpn}}, {Came("office", kIpVpn)}},
        {{{Ppp(30, 50, 2), Vpn(17, 19)}, {ppp, vpn}}, {}},
        {{{}, {}}, {Went("ppp0", kIpPpp, 4, false, 30, 50), Went("office", kIpVpn, 2, false, 17, 19)}},
    });
}

TEST_F(MonitorNotices, NothingIsToldWhileTheNoticesAreOff)
{
    const Address ppp{3, kIpPpp};
    Walk({
        {{{Ppp(40, 60)}, {ppp}}, {}},
        {{{}, {}}, {}},
        {{{Ppp(40, 60, 2)}, {ppp}}, {}},
    });
    settings.winNotices = 1;
    Walk({
        {{{Ppp(50, 70, 2)}, {ppp}}, {}},
        {{{}, {}}, {Went("ppp0", kIpPpp, 2, false, 50, 70)}},
    });
}

} // namespace
