/*
 * Turns the answers of the devices' links into rows of the interface table. TakeDeviceAnswers
 * fills the state first; ShowDeviceRows then clears the device slots, rewrites one per answer and
 * reports in the tally what changed. It also keeps a copy of each answer shown, from which
 * CopyDeviceFacts serves the tip under the same lock.
 */
#include "monitor/device_rows.h"

#include "monitor/interface_kind.h"
#include "monitor/rate_history.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdio>

namespace {

// What each device row showed when the cycle last wrote it, for its tip; guarded by the
// table's text lock as the rows' texts are.
std::array<std::optional<devices::LinkAnswer>, devices::kMaxDeviceLinks> shownAnswers;

} // namespace

std::int16_t DeviceLinkType(const devices::LinkAnswer& answer)
{
    // A router's WAN connection is the line to the Internet; an agent's interfaces are named
    // as the machine's own kinds are, once the agent told them (no interface type is 0).
    if (answer.protocol == devices::Protocol::Upnp)
        return devices::kRouterType;
    return answer.type == 0 ? devices::kUntypedDeviceType : answer.type;
}

DeviceUsageName DeviceUsageNameOf(const devices::LinkAnswer& answer)
{
    // Beyond the device's name there is room for 24 characters: "agent ", " #" and a signed index
    // of up to 11 take 19, the NUL one more.
    DeviceUsageName name{};
    if (answer.protocol == devices::Protocol::Upnp)
        std::snprintf(name.data(), name.size(), "router %s", answer.deviceName.data());
    else
        std::snprintf(name.data(), name.size(), "agent %s #%d", answer.deviceName.data(), static_cast<int>(answer.index));
    return name;
}

void TakeDeviceAnswers(MonitorState& s, DeviceAnswers answers)
{
    // The row loops stop at this count, so entries past it are not read.
    s.deviceCount = answers(s.deviceAnswers);
}

void ShowDeviceRows([[maybe_unused]] const TableTextsLock& lock, MonitorState& s, const std::bitset<kMaxInterfaces>& shownBefore,
                    FigureUnit unit, bool graphShown, DeviceRowsTally& tally)
{
    assert(lock.owns_lock());
    // Clearing all device slots first keeps a row hidden when fewer links answer than before.
    for (std::size_t i = 0; i < devices::kMaxDeviceLinks; ++i) {
        InterfaceSlot& row = interfaceTable[kFirstDeviceSlot + i];
        row.shown = 0;
        row.changed = 0;
        if (i >= s.deviceCount)
            shownAnswers[i].reset();
    }
    for (std::size_t i = 0; i < s.deviceCount; ++i) {
        const devices::LinkAnswer& answer = s.deviceAnswers[i];
        const std::size_t slot = kFirstDeviceSlot + i;
        interfaceTable[slot].shown = 1;
        // Asked of the previous cycle's set, because the loop above has already cleared the flag
        // in the table.
        const bool wasShown = shownBefore.test(slot);
        const PCSZ kind = KindLabel(DeviceLinkType(answer), s.typeText);
        tally.textsChanged |= SetDeviceLineText(lock, slot, kind, answer.address, answer.mtu,
                                                answer.state == devices::LinkState::Down);
        const bool answeredEver = answer.answeredWall != 0;
        RateFigures& figures = s.figures[slot];
        if (answeredEver) {
            const RateUpdate update =
                UpdateRate(figures, {answer.inOctets, answer.outOctets, answer.counterEpoch, answer.answeredAt});
            if (update == RateUpdate::FirstSighting || !wasShown)
                RestartHistory(lock, slot);
            // The sample is kept even while the graph is hidden; graphShown decides only whether
            // it calls for a repaint.
            if (figures.latest.seconds > 0) {
                AppendSample(lock, slot, figures.latest);
                tally.repaintNeeded |= graphShown;
            }
            if (update != RateUpdate::Unchanged) {
                MarkSlotChanged(slot);
                tally.repaintNeeded = true;
            }
            SetOctetTexts(lock, slot, answer.inOctets, answer.outOctets);
        } else {
            // Without any answer yet there are no counters to take a rate from.
            ForgetRate(figures);
        }
        if (answer.answering)
            SetRateText(lock, slot, figures.rate, figures.maxRate, unit);
        else
            SetNotAnsweringText(lock, slot, answeredEver);
        // SetRateText and SetNotAnsweringText report no change, so the switch between them is
        // noticed here, once per flip.
        if (answer.answering != s.deviceAnswering.test(i)) {
            s.deviceAnswering.set(i, answer.answering);
            tally.textsChanged = true;
        }
        SlotFacts facts;
        // One character short of the field, so the zeroed last byte stays as the NUL.
        std::copy_n(answer.description.begin(), facts.name.size() - 1, facts.name.begin());
        facts.inOctets = answer.inOctets;
        facts.outOctets = answer.outOctets;
        // A silent device keeps its last counters but shows no rate.
        facts.rate = answer.answering ? figures.rate : 0;
        SetSlotFacts(lock, slot, facts);
        shownAnswers[i] = answer;
        ++tally.shown;
    }
}

std::optional<devices::LinkAnswer> CopyDeviceFacts([[maybe_unused]] const TableTextsLock& lock, std::size_t slot)
{
    assert(lock.owns_lock());
    if (slot < kFirstDeviceSlot || slot >= kMaxInterfaces)
        return std::nullopt;
    return shownAnswers[slot - kFirstDeviceSlot];
}
