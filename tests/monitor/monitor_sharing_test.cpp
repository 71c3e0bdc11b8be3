// The cycle writing the table on its own thread while the main thread paints from it: every
// text a paint copies is whole, and the sanitizers see no race.
#include "recording_frame.h"

#include "state/globals.h"

#include <algorithm>
#include <string_view>

namespace {

using namespace fixture;

constexpr int kInterfaces = 5;
constexpr ULONG kCycles = 300;

// Counters move every cycle, received and sent alike; every tenth cycle one interface is
// missing, so relayouts are sent between the repaints.
Tables Moving(ULONG cycle)
{
    Tables t;
    for (int i = 0; i < kInterfaces; ++i) {
        t.links.push_back({1 + i, kTunnel, "tun", cycle * 1000, cycle * 1000});
        if (i != 0 || cycle % 10 != 5)
            t.addresses.push_back({1 + i, {10, 0, static_cast<BYTE>(i), 1}});
    }
    return t;
}

TEST_F(MonitorTest, PaintsCopyWholeTextsWhileTheCycleWrites)
{
    int paints = 0;
    int torn = 0;
    onRepaint = [&] {
        const TableTextsLock lock = LockTableTexts();
        for (std::size_t slot = 0; slot < kMaxInterfaces; ++slot) {
            if (interfaceTable[slot].shown == 0)
                continue;
            const SlotTexts texts = CopySlotTexts(lock, slot);
            const std::string_view rate(texts.rate.data());
            // One slot's texts are written under one hold of the lock: the two counters of
            // a copy come from the same cycle.
            if (std::string_view(texts.inOctets.data()) != std::string_view(texts.outOctets.data()) ||
                !rate.ends_with("Kb/s"))
                ++torn;
        }
        CopyTitleText(lock);
        ++paints;
    };
    RunBesideFrame([this] {
        for (ULONG cycle = 1; cycle <= kCycles; ++cycle) {
            fixture::Serve(Moving(cycle));
            MonitorCycle(state, ProgramInputs(fixture::Query, RecordLaunch));
        }
    });
    EXPECT_GT(paints, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(shownCount, kInterfaces);
}

} // namespace
