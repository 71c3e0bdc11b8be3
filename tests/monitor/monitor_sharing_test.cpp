// The cycle writing the table on its own thread while the main thread paints from it: every
// text a paint copies is whole, and the sanitizers see no race.
#include "recording_frame.h"

#include "state/globals.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <string_view>
#include <thread>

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
                !rate.ends_with("/s"))
                ++torn;
        }
        CopyTitleText(lock);
        ++paints;
    };
    RunBesideFrame([this] {
        for (ULONG cycle = 1; cycle <= kCycles; ++cycle) {
            fixture::Serve(Moving(cycle));
            MonitorCycle(state, ProgramInputs(fixture::Query, fixture::Clock, RecordLaunch, fixture::Usage()));
        }
    });
    EXPECT_GT(paints, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(shownCount, kInterfaces);
}

// Odd cycles show slots 1 to 3, even ones slots 4 and 5; counters move in every cycle.
Tables Alternating(ULONG cycle)
{
    Tables t;
    for (int position = 1; position <= 5; ++position) {
        t.links.push_back({position, kTunnel, "tun", cycle * 1000, cycle * 1000});
        if ((cycle % 2 == 1) == (position <= 3))
            t.addresses.push_back({position, {10, 0, static_cast<BYTE>(position), 1}});
    }
    return t;
}

TEST_F(MonitorTest, ReadersSeeOneCyclesRowsNeverAMix)
{
    const std::bitset<kMaxInterfaces> oddRows(0b1110);
    const std::bitset<kMaxInterfaces> evenRows(0b110000);
    std::atomic<bool> writing{true};
    int mixed = 0;
    int reads = 0;
    std::thread reader([&] {
        while (writing) {
            const TableTextsLock lock = LockTableTexts();
            std::bitset<kMaxInterfaces> rows;
            for (std::size_t slot = 0; slot < kMaxInterfaces; ++slot)
                rows[slot] = interfaceTable[slot].shown != 0;
            const LONG count = shownCount;
            ++reads;
            // Before the first cycle no slot is shown.
            if (rows.none())
                continue;
            const bool whole = (rows == oddRows && count == 3) || (rows == evenRows && count == 2);
            mixed += whole ? 0 : 1;
        }
    });
    RunBesideFrame([this] {
        for (ULONG cycle = 1; cycle <= kCycles; ++cycle) {
            fixture::Serve(Alternating(cycle));
            MonitorCycle(state, ProgramInputs(fixture::Query, fixture::Clock, RecordLaunch, fixture::Usage()));
        }
    });
    writing = false;
    reader.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(mixed, 0);
}

} // namespace
