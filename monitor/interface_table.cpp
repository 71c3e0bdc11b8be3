#include "monitor/interface_table.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace {

// Slot 0's line while no interface is displayed, from the start until a cycle shows one.
constexpr std::string_view kNoConnectionText = "Inactive - No active IP I/F found";

} // namespace

std::array<InterfaceSlot, kMaxInterfaces> interfaceTable{InterfaceSlot(kNoConnectionText)};
std::atomic<LONG> shownCount{1};
std::atomic<LONG> forceRelayout{1};
std::atomic<LONG> monitorRunning{1};
char titleText[61] = "Tarnwick";

namespace {

std::mutex tableTextsMutex;

void ExpectHeld([[maybe_unused]] const TableTextsLock& lock)
{
    assert(lock.owns_lock() && lock.mutex() == &tableTextsMutex);
}

template <std::size_t N>
std::array<char, N> Copy(const char (&field)[N])
{
    std::array<char, N> copy{};
    std::copy_n(field, N, copy.begin());
    return copy;
}

} // namespace

TableTextsLock LockTableTexts()
{
    return TableTextsLock(tableTextsMutex);
}

void SetLineText(const TableTextsLock& lock, std::size_t slot, PCSZ kind, const std::array<BYTE, 4>& address,
                 ULONG mtu)
{
    ExpectHeld(lock);
    auto& text = interfaceTable.at(slot).lineText;
    std::snprintf(text, sizeof text, "%s %d.%d.%d.%d MTU=%u", kind, address[0], address[1], address[2], address[3],
                  static_cast<unsigned>(mtu));
}

void SetOctetTexts(const TableTextsLock& lock, std::size_t slot, ULONG inOctets, ULONG outOctets)
{
    ExpectHeld(lock);
    InterfaceSlot& target = interfaceTable.at(slot);
    std::snprintf(target.inOctetsText, sizeof target.inOctetsText, "%u", static_cast<unsigned>(inOctets));
    std::snprintf(target.outOctetsText, sizeof target.outOctetsText, "%u", static_cast<unsigned>(outOctets));
}

void SetRateText(const TableTextsLock& lock, std::size_t slot, double rate, double maxRate)
{
    ExpectHeld(lock);
    // Only rates beyond 10^12 bytes per second do not fit; the text is then cut at the end of
    // the field.
    auto& text = interfaceTable.at(slot).rateText;
    std::snprintf(text, sizeof text, "% 8.0fb/s, Max %4.2fKb/s", rate, maxRate / 1024);
}

void SetTitleText(const TableTextsLock& lock, PCSZ description, ULONG speed)
{
    ExpectHeld(lock);
    std::snprintf(titleText, sizeof titleText, "I/Face %s %u bps", description, static_cast<unsigned>(speed));
}

void SetNoDialupTitle(const TableTextsLock& lock)
{
    ExpectHeld(lock);
    std::snprintf(titleText, sizeof titleText, "No dialup IP connection");
}

void SetNoConnectionTexts(const TableTextsLock& lock)
{
    ExpectHeld(lock);
    InterfaceSlot& first = interfaceTable[0];
    std::snprintf(first.lineText, sizeof first.lineText, "%.*s", static_cast<int>(kNoConnectionText.size()),
                  kNoConnectionText.data());
    first.inOctetsText[0] = '\0';
    first.outOctetsText[0] = '\0';
    first.rateText[0] = '\0';
}

void MarkSlotChanged(std::size_t slot)
{
    interfaceTable.at(slot).changed.store(static_cast<LONG>(slot + 1), std::memory_order_relaxed);
}

SlotTexts CopySlotTexts(const TableTextsLock& lock, std::size_t slot)
{
    ExpectHeld(lock);
    const InterfaceSlot& source = interfaceTable.at(slot);
    return {Copy(source.lineText), Copy(source.inOctetsText), Copy(source.outOctetsText), Copy(source.rateText)};
}

TitleBuffer CopyTitleText(const TableTextsLock& lock)
{
    ExpectHeld(lock);
    return Copy(titleText);
}
