#include "monitor/monitor_cycle.h"

#include "monitor/connection_notices.h"
#include "monitor/rate_history.h"
#include "monitor/usage_writes.h"
#include "platform/byte_order.h"
#include "state/settings.h"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

namespace {

namespace field = tcpip::statsfield;

constexpr std::array<BYTE, 4> kLoopbackAddress{127, 0, 0, 1};

using ShownSlots = std::bitset<kMaxInterfaces>;

struct CycleTally {
    ShownSlots shownBefore;             // the slots the previous cycle showed
    std::chrono::nanoseconds sampled{}; // when this cycle's counters were read
    LONG shown = 0;                     // rows displayed so far in this cycle
    bool repaintNeeded = false;
    bool titled = false;          // a row of this cycle gave the title
    bool dialupTitled = false;    // a dial-up row of this cycle gave the title
    bool rowTextsChanged = false; // a row shows other texts than in the previous cycle
    bool restyled = false;        // the rate texts change their form in this cycle
    ShownSlots connections;       // the slots that are connections in this cycle
};

ShownSlots SlotsShown()
{
    ShownSlots shown;
    for (std::size_t slot = 0; slot < kMaxInterfaces; ++slot)
        shown[slot] = interfaceTable[slot].shown == 1;
    return shown;
}

// Both requests are made whatever the first returned. A failure of either is reported in one
// line with both results when a run of failures begins, and the next cycle asks again: a
// passing fault (a stack being reconfigured) must not end the monitoring for the whole run.
// The result is the time the counters were read, or none when a request failed.
std::optional<std::chrono::nanoseconds> QueryTables(MonitorState& s, const MonitorInputs& in)
{
    const int statsResult = in.query(s.sock, tcpip::SIOSTATIF, s.stats.data(), static_cast<int>(s.stats.size()));
    // Timed as soon as the counters are in, so the time between two samples is the time
    // between the two readings, however late the cycle ran.
    const std::chrono::nanoseconds sampled = in.clock();
    const int addressResult = in.query(s.sock, tcpip::SIOSTATAT, s.addresses.data(), tcpip::kAddressRequestLength);
    const bool failed = statsResult != 0 || addressResult != 0;
    if (failed && !s.queryFailing)
        std::fprintf(stderr, "ioctl SIOSTATAT rc = %04x, SIOSTATIF rc = %04x\n", static_cast<unsigned>(addressResult),
                     static_cast<unsigned>(statsResult));
    s.queryFailing = failed;
    if (failed)
        return std::nullopt;
    return sampled;
}

void ClearCycleMarks()
{
    for (InterfaceSlot& slot : interfaceTable) {
        slot.shown = 0;
        slot.changed = 0;
    }
}

const char* Record(const MonitorState& s, int slot)
{
    return tcpip::StatsRecord(s.stats.data(), slot);
}

SHORT RecordType(const MonitorState& s, int slot)
{
    return LoadLe<std::int16_t>(Record(s, slot) + field::kInterfaceType);
}

// A text field of the record at offset, cut to N - 1 characters and NUL-terminated, even when
// the stack filled the field to its end.
template <std::size_t N>
std::array<char, N> RecordText(const char* record, std::size_t offset)
{
    std::array<char, N> text{};
    const char* source = record + offset;
    std::copy_n(source, strnlen(source, N - 1), text.begin());
    return text;
}

// The kernel's name of the link, as the record holds it.
std::string_view RecordName(const char* record)
{
    return {record + field::kName, strnlen(record + field::kName, field::kNameSize)};
}

// Bits per second, whole: the old field up to what it holds, and beyond it the whole figure in
// megabits; 0 when neither knows.
std::uint64_t RecordSpeed(const char* record)
{
    const auto word = LoadLe<std::uint32_t>(record + field::kSpeed);
    if (word != std::numeric_limits<std::uint32_t>::max())
        return word;
    return std::uint64_t{LoadLe<std::uint32_t>(record + field::kSpeedMegabits)} * 1'000'000;
}

bool LostCarrier(const char* record)
{
    return (static_cast<BYTE>(record[field::kLinkState]) & field::kLinkNoCarrier) != 0;
}

// A changed list of hidden links is copied, and the stack told, once; a steady cycle only
// looks at the generation.
void TakeHiddenNames(MonitorState& s, const MonitorInputs& in)
{
    const ULONG generation = in.hiddenGeneration->load(std::memory_order_relaxed);
    if (generation == s.hiddenGeneration)
        return;
    s.hiddenGeneration = generation;
    s.hidden = in.hiddenNames();
    std::array<std::string_view, kMaxHiddenNames> names{};
    for (std::size_t i = 0; i < s.hidden.count; ++i)
        names[i] = NameAt(s.hidden, i);
    tcpip::HideInterfaceNames(s.sock, std::span(names.data(), s.hidden.count));
}

// Entries the buffer cannot hold, or that name no slot, are left out.
int AddressCount(const MonitorState& s)
{
    return std::clamp<int>(LoadLe<std::int16_t>(s.addresses.data() + tcpip::kAddressCountOffset), 0, tcpip::kPositions);
}

// Loopback's address reported on interface 0 belongs to loopback's slot. -1 when the index
// names no slot.
int SlotOf(bool loopbackAddress, SHORT interfaceIndex)
{
    if (loopbackAddress && interfaceIndex == 0)
        return tcpip::kLoopbackPosition;
    return interfaceIndex >= 0 && interfaceIndex < tcpip::kPositions ? interfaceIndex : -1;
}

void ShowEntry(const TableTextsLock& lock, MonitorState& s, const MonitorInputs& in, int slot,
               const std::array<BYTE, 4>& address, bool loopbackAddress, CycleTally& tally)
{
    const char* record = Record(s, slot);
    InterfaceSlot& row = interfaceTable[static_cast<std::size_t>(slot)];
    // A further address of an interface already shown in this cycle belongs to the same row,
    // which keeps the interface's primary address, the first the stack lists; its rate was
    // taken moments ago and is not taken again.
    const bool again = row.shown == 1;
    row.shown = 1;
    const SHORT type = LoadLe<std::int16_t>(record + field::kInterfaceType);
    const PCSZ kind = KindLabel(type, s.typeText);
    const auto description = RecordText<field::kDescriptionSize + 1>(record, field::kDescription);
    const PCSZ titleName = description[0] != '\0' ? description.data() : loopbackAddress ? "Loopback" : "Undefined";
    const CounterSample sample{LoadLe<std::uint64_t>(record + field::kInOctetsWhole),
                               LoadLe<std::uint64_t>(record + field::kOutOctetsWhole),
                               LoadLe<std::uint32_t>(record + field::kCounterEpoch), tally.sampled};
    // A link that lost its carrier keeps its row but is no connection: it carries nothing.
    const bool down = LostCarrier(record);
    // The title is for the connection: a tunnel or a LAN listed after the dial-up link must not
    // take it over.
    const bool dialup = IsDialupType(type, in.display) && !down;
    if (*in.titleFollows != 0 && !down && (dialup || !tally.dialupTitled)) {
        SetTitleText(lock, titleName, RecordSpeed(record));
        tally.titled = true;
        tally.dialupTitled |= dialup;
    }
    if (!again) {
        const auto index = static_cast<std::size_t>(slot);
        // An idle link whose address or MTU changed has figures that did not move.
        tally.rowTextsChanged |=
            SetLineText(lock, index, kind, address, LoadLe<std::uint32_t>(record + field::kMtuWhole), down);
        if (dialup) {
            tally.connections.set(index);
            // Timed only when it comes, so a steady cycle reads no clock for it.
            if (!s.connections.test(index)) {
                s.connectedSince[index] = in.usage.wallClock();
                s.connectedAtLeast[index] = !s.queried;
            }
        }
        RateFigures& figures = s.figures[index];
        RateUpdate update = UpdateRate(figures, sample);
        // Counters that started again belong to a link made anew: what it moved since is its own.
        if (dialup && (!s.connections.test(index) || update == RateUpdate::FirstSighting))
            s.connectionStarts[index] = update == RateUpdate::FirstSighting
                                            ? ConnectionStart{address, 0, 0}
                                            : ConnectionStart{address, sample.inOctets, sample.outOctets};
        // Whatever a link without its carrier still counts (frames dropped on the way out) moves
        // no traffic.
        if (down && (figures.inRate != 0 || figures.outRate != 0)) {
            figures.rate = figures.inRate = figures.outRate = 0;
            update = RateUpdate::Recomputed;
        }
        // A link new to the row, or back after a cycle without it, starts an empty graph.
        if (update == RateUpdate::FirstSighting || !tally.shownBefore.test(index))
            RestartHistory(lock, index);
        if (figures.latest.seconds > 0) {
            AppendSample(lock, index, figures.latest);
            // A graph moves on with every sample, an idle one too, unless it shows a flat line
            // from edge to edge that the sample only lengthens.
            tally.repaintNeeded |= *in.graphShown != 0 && !LeavesStripAsItWas(lock, index, StripColumns());
        }
        if (update != RateUpdate::Unchanged) {
            MarkSlotChanged(index);
            tally.repaintNeeded = true;
        }
        // The figure texts are written from the counters and rates alone, so a row shown in the
        // previous cycle whose counters stood still already shows them: an idle link costs no
        // formatting.
        if (update != RateUpdate::Unchanged || !tally.shownBefore.test(index) || tally.restyled) {
            const FigureUnit unit = *in.display.showBits == 1 ? FigureUnit::Bits : FigureUnit::Bytes;
            SetOctetTexts(lock, index, sample.inOctets, sample.outOctets);
            if (s.eachWayShown)
                SetEachWayRateText(lock, index, figures.inRate, figures.outRate, unit);
            else
                SetRateText(lock, index, figures.rate, figures.maxRate, unit);
        }
        SetSlotFacts(lock, index,
                     {RecordText<field::kNameSize>(record, field::kName), sample.inOctets, sample.outOctets,
                      figures.rate, figures.inRate, figures.outRate, figures.maxInRate, figures.maxOutRate,
                      dialup ? s.connectedSince[index] : 0, dialup && s.connectedAtLeast.test(index)});
        ++tally.shown;
    }
    s.lastShownIndex = slot;
}

void WalkAddresses(const TableTextsLock& lock, MonitorState& s, const MonitorInputs& in, CycleTally& tally)
{
    const int count = AddressCount(s);
    for (int i = 0; i < count; ++i) {
        const char* entry = tcpip::AddressEntry(s.addresses.data(), i);
        std::array<BYTE, 4> address{};
        std::memcpy(address.data(), entry + tcpip::addressfield::kAddress, address.size());
        const bool loopbackAddress = address == kLoopbackAddress;
        const int slot = SlotOf(loopbackAddress, LoadLe<std::int16_t>(entry + tcpip::addressfield::kInterfaceIndex));
        if (slot >= 0 && PassesDisplayFilters(in.display, RecordType(s, slot), loopbackAddress) &&
            !IsHidden(s.hidden, RecordName(Record(s, slot))))
            ShowEntry(lock, s, in, slot, address, loopbackAddress, tally);
    }
}

// The first connection whose figures were set in this cycle, or that was none in the previous
// one, starts the launcher; one launch per cycle at most. A link set down and up again, or
// whose carrier went and came back, keeps its counters, so only its return as a connection
// tells that it came up.
void LaunchForNewDialup(const MonitorState& s, const MonitorInputs& in, const ShownSlots& connections)
{
    for (std::size_t slot = 0; slot < kMaxInterfaces; ++slot) {
        if (connections.test(slot) && (interfaceTable[slot].changed != 0 || !s.connections.test(slot))) {
            in.launch();
            return;
        }
    }
}

// A connection that came or went, told as its record and the monitor's notes have it.
ConnectionChange ChangeOf(const MonitorState& s, std::size_t slot, bool up)
{
    const char* record = Record(s, static_cast<int>(slot));
    const ConnectionStart& start = s.connectionStarts[slot];
    ConnectionChange change{.up = up, .address = start.address};
    const auto description = RecordText<field::kDescriptionSize + 1>(record, field::kDescription);
    const std::string_view name = description[0] != '\0' ? std::string_view(description.data()) : RecordName(record);
    std::copy_n(name.begin(), std::min(name.size(), change.name.size() - 1), change.name.begin());
    if (!up) {
        // A link gone keeps its record's last counters.
        const auto in = LoadLe<std::uint64_t>(record + field::kInOctetsWhole);
        const auto out = LoadLe<std::uint64_t>(record + field::kOutOctetsWhole);
        change.received = in >= start.inOctets ? in - start.inOctets : in;
        change.sent = out >= start.outOctets ? out - start.outOctets : out;
        change.atLeast = s.connectedAtLeast.test(slot);
    }
    return change;
}

// Each connection that came in this cycle, or that the previous cycle had and this one has not,
// is queued for the window's thread, which is told once. The wall clock is read only when one
// went.
void TellConnectionChanges(const MonitorState& s, const MonitorInputs& in, const ShownSlots& connections)
{
    std::optional<std::int64_t> now;
    bool told = false;
    for (std::size_t slot = 0; slot < kMaxInterfaces; ++slot) {
        const bool up = connections.test(slot);
        if (up == s.connections.test(slot))
            continue;
        ConnectionChange change = ChangeOf(s, slot, up);
        if (!up) {
            if (!now)
                now = in.usage.wallClock();
            change.seconds = std::max<std::int64_t>(*now - s.connectedSince[slot], 0);
        }
        QueueConnectionChange(change);
        told = true;
    }
    if (told)
        WinPostMsg(*in.frame, UM_CONNECTIONNOTICE, 0, 0);
}

} // namespace

LONG MonitorInterval(const MonitorInputs& in)
{
    return ClampedInterval(in.interval->load());
}

void MonitorCycle(MonitorState& s, const MonitorInputs& in)
{
    // Only this thread writes the title, so this is the one the previous cycle left.
    const TitleBuffer titleBefore = CopyTitleText(LockTableTexts());
    const LONG countBefore = shownCount;
    CycleTally tally;
    TakeHiddenNames(s, in);
    const bool eachWay = in.eachWay->load(std::memory_order_relaxed) != 0;
    tally.restyled = eachWay != s.eachWayShown;
    s.eachWayShown = eachWay;
    const std::optional<std::chrono::nanoseconds> sampled = QueryTables(s, in);
    const bool queried = sampled.has_value();
    TakeDeviceAnswers(s, in.devices);
    tally.shownBefore = SlotsShown();
    {
        // The rows are rebuilt under one hold of the text lock, so a paint sees the previous
        // cycle's rows or this one's, never a table half cleared and half filled. The
        // no-connection texts belong to the rows too, so the relayout measures them.
        const TableTextsLock lock = LockTableTexts();
        if (queried) {
            tally.sampled = *sampled;
            ClearCycleMarks();
            WalkAddresses(lock, s, in, tally);
        }
        DeviceRowsTally devices;
        ShowDeviceRows(lock, s, tally.shownBefore, *in.display.showBits == 1 ? FigureUnit::Bits : FigureUnit::Bytes,
                       *in.graphShown != 0, devices);
        tally.shown += devices.shown;
        tally.repaintNeeded |= devices.repaintNeeded;
        tally.rowTextsChanged |= devices.textsChanged;
        // After a failed query the title stays as the previous cycle left it.
        if (*in.titleFollows != 0 && !tally.titled && (queried || tally.shown == 0))
            SetNoDialupTitle(lock);
        if (tally.shown == 0)
            SetNoConnectionTexts(lock);
        shownCount = tally.shown;
    }

    // Rates each way take another width than combined ones.
    const bool relayout = tally.shown != countBefore || forceRelayout != 0 || tally.restyled;
    const bool rowsMoved = SlotsShown() != tally.shownBefore;
    if (relayout) {
        forceRelayout = 0;
        WinSendMsg(*in.frame, UM_RELAYOUT, 0, 0);
    }
    // After a failed query the markers and records are the previous cycle's: nothing came up in
    // this one. A link may come back in the cycle another goes, leaving the count as it was.
    if (queried && (relayout || rowsMoved || tally.connections != s.connections))
        LaunchForNewDialup(s, in, tally.connections);
    if (queried && tally.connections != s.connections && in.notices->load(std::memory_order_relaxed) != 0)
        TellConnectionChanges(s, in, tally.connections);
    if (queried) {
        s.connections = tally.connections;
        s.queried = true;
    }

    // The last-displayed interface is gone and a lower slot is last now: its figures start
    // afresh when it returns.
    if (s.lastShownIndex < s.prevLastShownIndex) {
        ForgetRate(s.figures[static_cast<std::size_t>(s.prevLastShownIndex)]);
        tally.repaintNeeded = true;
    }
    s.prevLastShownIndex = s.lastShownIndex;

    // A relayout repaints the whole client. Without one, the window still has to repaint the
    // rows whose texts changed, and those that moved up or down when another link went and a
    // new one came in the same interval.
    if (!relayout && (tally.rowTextsChanged || rowsMoved))
        tally.repaintNeeded = true;

    // The frame takes a new title only with UM_REPAINT, and a cycle that lost the connection
    // marks no slot.
    if (CopyTitleText(LockTableTexts()) != titleBefore)
        tally.repaintNeeded = true;
    if (tally.repaintNeeded)
        WinPostMsg(*in.frame, UM_REPAINT, 0, 0);
    // Last, so the window's rows never wait for the store.
    if (queried)
        CountUsage(s, in, *sampled);
}
