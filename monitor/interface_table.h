// The InterfaceTable: one slot of display texts and flags per displayed TCP/IP interface, the
// displayed count, the window title text and the monitor's running flag.
//
// Writers and readers: the MonitorThread writes the slots, shownCount, forceRelayout and
// titleText. The main thread reads them all and clears monitorRunning when the program ends. The words are atomic. The texts are
// written and read only with the table's text lock held (LockTableTexts): the MonitorThread
// holds it while it rebuilds the rows of a cycle (marks, texts and shownCount), a paint while
// it copies them, and neither across a WinSendMsg, so a paint sees one cycle's rows whole.
#pragma once

#include "monitor/scaled_figure.h"
#include "platform/devices.h"
#include "platform/pmwin.h"
#include "platform/tcpip.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

// One slot per position of the stack's statistics table, then one per device link: a device's
// rows come after the machine's own and never take a position of theirs.
inline constexpr std::size_t kFirstDeviceSlot = tcpip::kPositions;
inline constexpr std::size_t kMaxInterfaces = kFirstDeviceSlot + devices::kMaxDeviceLinks;

// Both go to hwndFrame with both parameters 0. UM_REPAINT is posted at the end of a cycle in
// which figures changed; UM_RELAYOUT is sent, and waited for, when the displayed count changes.
inline constexpr ULONG UM_REPAINT = WM_USER + 1;
inline constexpr ULONG UM_RELAYOUT = WM_USER + 2;
// Posted to hwndFrame, both parameters 0, after a write of the usage store that kept a damaged
// store aside or found a link reaching a mark of its allowance: the notices wait for the
// window's thread (usage::TakeUsageNotice, usage::TakeAllowanceNotice).
inline constexpr ULONG UM_USAGENOTICE = WM_USER + 3;
// Posted to hwndFrame, both parameters 0, after a cycle in which a connection came or went with
// the notices on: the changes wait for the window's thread (TakeConnectionChange).
inline constexpr ULONG UM_CONNECTIONNOTICE = WM_USER + 4;

// What a row stands for beyond its texts: the link and its figures whole, for a person who
// asks for the exact facts behind the row.
struct SlotFacts {
    std::array<char, tcpip::statsfield::kNameSize> name{}; // the kernel's name, NUL-terminated
    std::uint64_t inOctets = 0;
    std::uint64_t outOctets = 0;
    double rate = 0; // bytes per second
    // Each way, bytes per second, and the highest of each since the row's first sighting.
    double inRate = 0;
    double outRate = 0;
    double maxInRate = 0;
    double maxOutRate = 0;
    // When the link came up as a connection, wall-clock seconds since 1970 UTC; 0 while it is
    // none. atLeast: it was up already when the program first looked.
    std::int64_t connectedSince = 0;
    bool connectedAtLeast = false;

    bool operator==(const SlotFacts&) const = default;
};

struct InterfaceSlot {
    InterfaceSlot() = default;
    // A slot whose line shows line from the start, cut to the field.
    explicit constexpr InterfaceSlot(std::string_view line)
    {
        std::copy_n(line.begin(), std::min(line.size(), sizeof lineText - 1), lineText);
    }

    std::atomic<LONG> shown{0};   // 1 while the interface is displayed in the current cycle
    std::atomic<LONG> changed{0}; // 0, or the slot number plus one when its figures changed
    char lineText[40] = "";       // kind, IPv4 address and MTU, and "down" for a lost carrier
    char inOctetsText[12] = "";   // received bytes, scaled: "4.91 GiB"
    char outOctetsText[12] = "";  // sent bytes, scaled
    // Current rate and the highest seen, scaled: "251 KiB/s, Max 256 KiB/s", or the current
    // rates each way: "\x19 249 KiB/s \x18 950 KiB/s" without the blanks after the arrows. Whole
    // for any rate below 1000 EiB/s, which no 64-bit counter can reach in a second.
    char rateText[32] = "";
    SlotFacts facts;
};

extern std::array<InterfaceSlot, kMaxInterfaces> interfaceTable;
extern std::atomic<LONG> shownCount;     // displayed entries in the last completed cycle
extern std::atomic<LONG> forceRelayout;  // the next cycle sends UM_RELAYOUT whatever the count
extern std::atomic<LONG> monitorRunning; // the MonitorThread cycles while this is non-zero
extern char titleText[61];               // the title the MonitorThread proposes

using TableTextsLock = std::unique_lock<std::mutex>;

[[nodiscard]] TableTextsLock LockTableTexts();

// Writing, with the text lock held. Each text is cut to its field, never written beyond it.
// SetLineText tells whether the line reads otherwise than before; down: the link lost its
// carrier.
bool SetLineText(const TableTextsLock& lock, std::size_t slot, PCSZ kind, const std::array<BYTE, 4>& address,
                 ULONG mtu, bool down = false);
void SetOctetTexts(const TableTextsLock& lock, std::size_t slot, std::uint64_t inOctets, std::uint64_t outOctets);
// rate and maxRate in bytes per second, both shown in unit.
void SetRateText(const TableTextsLock& lock, std::size_t slot, double rate, double maxRate, FigureUnit unit);
// inRate received, outRate sent, in bytes per second, both shown in unit after their arrows.
void SetEachWayRateText(const TableTextsLock& lock, std::size_t slot, double inRate, double outRate, FigureUnit unit);
void SetSlotFacts(const TableTextsLock& lock, std::size_t slot, const SlotFacts& facts);
// A device link's line: its kind, then the address and the MTU the device told, each left out
// when it told none, and "down" when the device says the link is. Tells whether the line reads
// otherwise than before.
bool SetDeviceLineText(const TableTextsLock& lock, std::size_t slot, PCSZ kind, const std::array<BYTE, 4>& address,
                       ULONG mtu, bool down);
// The rate of a device link whose device does not answer gives way to "not answering"; the
// counters of one that never answered are left empty.
void SetNotAnsweringText(const TableTextsLock& lock, std::size_t slot, bool countersKnown);
// speed in bits per second, whole; 0, a speed the stack does not know, is left out of the title.
void SetTitleText(const TableTextsLock& lock, PCSZ description, std::uint64_t speed);
void SetNoDialupTitle(const TableTextsLock& lock);
// Slot 0 shows that no interface is displayed.
void SetNoConnectionTexts(const TableTextsLock& lock);

// Marks the slot's figures as set or recomputed in this cycle.
void MarkSlotChanged(std::size_t slot);

// Reading: copies of the texts, taken with the text lock held.
struct SlotTexts {
    std::array<char, sizeof InterfaceSlot::lineText> line;
    std::array<char, sizeof InterfaceSlot::inOctetsText> inOctets;
    std::array<char, sizeof InterfaceSlot::outOctetsText> outOctets;
    std::array<char, sizeof InterfaceSlot::rateText> rate;

    bool operator==(const SlotTexts&) const = default;
};
using TitleBuffer = std::array<char, sizeof titleText>;

SlotTexts CopySlotTexts(const TableTextsLock& lock, std::size_t slot);
SlotFacts CopySlotFacts(const TableTextsLock& lock, std::size_t slot);
TitleBuffer CopyTitleText(const TableTextsLock& lock);
