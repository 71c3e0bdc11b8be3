/*
 * Holds the interface table and the title, and builds the texts in them. A caller gets the lock
 * from LockTableTexts and passes it to the setters and copy functions, which assert that it is
 * held. The setters write through FieldWriter, which cuts a text to its field; the two line
 * setters build the line aside first, so that they can tell whether it changed. MarkSlotChanged
 * takes no lock, as it touches only an atomic word.
 */
#include "monitor/interface_table.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>
#include <limits>

namespace {

// Slot 0's line while no interface is displayed, from the start until a cycle shows one.
constexpr std::string_view kNoConnectionText = "Inactive - No active IP I/F found";

} // namespace

// Only slot 0 starts with a line; the other slots are default-built with empty texts.
std::array<InterfaceSlot, kMaxInterfaces> interfaceTable{InterfaceSlot(kNoConnectionText)};
std::atomic<LONG> shownCount{1};
std::atomic<LONG> forceRelayout{1};
std::atomic<LONG> monitorRunning{1};
char titleText[61] = "Tarnwick";

namespace {

std::mutex tableTextsMutex;

// Checks that the lock is held and that it is on this table's mutex, not some other one. With
// NDEBUG defined the check disappears.
void ExpectHeld([[maybe_unused]] const TableTextsLock& lock)
{
    assert(lock.owns_lock() && lock.mutex() == &tableTextsMutex);
}

// Builds a text into a field, cut to it with its NUL always inside, without the cost of a
// format string: a cycle writes every shown row's line and counters anew.
template <std::size_t N>
class FieldWriter {
public:
    explicit FieldWriter(char (&field)[N]) : field_(field) {}
    // The NUL is written only here, so a field must not be read as a string while its writer
    // lives. The setters use a temporary or an inner block to end it in time.
    ~FieldWriter() { field_[used_] = '\0'; }
    FieldWriter(const FieldWriter&) = delete;
    FieldWriter& operator=(const FieldWriter&) = delete;

    FieldWriter& operator<<(std::string_view text)
    {
        // One byte stays reserved for the NUL: in a 12-byte field with 8 used, at most 3 more
        // characters go in. Since used_ never exceeds N - 1, the subtraction cannot wrap.
        const std::size_t n = std::min(text.size(), N - 1 - used_);
        std::memcpy(field_ + used_, text.data(), n);
        used_ += n;
        return *this;
    }
    FieldWriter& operator<<(std::uint64_t value)
    {
        // digits10 is 19, but the largest value, 18446744073709551615, has 20 digits; with the
        // extra place to_chars cannot run out of room.
        std::array<char, std::numeric_limits<std::uint64_t>::digits10 + 1> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        return *this << std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data()));
    }

private:
    char (&field_)[N];
    std::size_t used_ = 0;
};

// A built-in array cannot be returned by value, so the whole field is copied into a std::array.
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

namespace {

using LineText = char[sizeof InterfaceSlot::lineText];

// Puts the line into the slot; tells whether it reads otherwise than before.
bool StoreLineText(std::size_t slot, const LineText& line)
{
    // at() throws std::out_of_range for a slot beyond the table instead of writing past it.
    LineText& field = interfaceTable.at(slot).lineText;
    if (std::strcmp(field, line) == 0)
        return false;
    std::memcpy(field, line, sizeof line);
    return true;
}

} // namespace

bool SetLineText(const TableTextsLock& lock, std::size_t slot, PCSZ kind, const std::array<BYTE, 4>& address,
                 ULONG mtu, bool down)
{
    ExpectHeld(lock);
    LineText line;
    {
        FieldWriter writer(line);
        writer << kind << " " << unsigned{address[0]} << "." << unsigned{address[1]} << "." << unsigned{address[2]}
               << "." << unsigned{address[3]} << " MTU=" << static_cast<unsigned>(mtu);
        // One short word at the end, so the longest kind and address still leave room for it.
        if (down)
            writer << " down";
    }
    return StoreLineText(slot, line);
}

void SetOctetTexts(const TableTextsLock& lock, std::size_t slot, std::uint64_t inOctets, std::uint64_t outOctets)
{
    ExpectHeld(lock);
    InterfaceSlot& target = interfaceTable.at(slot);
    // Counters are bytes whatever unit the rates are shown in.
    FieldWriter(target.inOctetsText) << ScaledFigure(static_cast<double>(inOctets), FigureUnit::Bytes).data();
    FieldWriter(target.outOctetsText) << ScaledFigure(static_cast<double>(outOctets), FigureUnit::Bytes).data();
}

void SetRateText(const TableTextsLock& lock, std::size_t slot, double rate, double maxRate, FigureUnit unit)
{
    ExpectHeld(lock);
    // The ScaledFigure results are temporaries, but they live until the end of the whole
    // statement, so the writer can still read their data.
    FieldWriter(interfaceTable.at(slot).rateText)
        << ScaledFigure(rate, unit).data() << "/s, Max " << ScaledFigure(maxRate, unit).data() << "/s";
}

void SetEachWayRateText(const TableTextsLock& lock, std::size_t slot, double inRate, double outRate, FigureUnit unit)
{
    ExpectHeld(lock);
    // Code page 850's arrows, as the counters' own rows have them: down received, up sent.
    FieldWriter(interfaceTable.at(slot).rateText)
        << "\x19" << ScaledFigure(inRate, unit).data() << "/s \x18" << ScaledFigure(outRate, unit).data() << "/s";
}

void SetSlotFacts(const TableTextsLock& lock, std::size_t slot, const SlotFacts& facts)
{
    ExpectHeld(lock);
    interfaceTable.at(slot).facts = facts;
}

bool SetDeviceLineText(const TableTextsLock& lock, std::size_t slot, PCSZ kind, const std::array<BYTE, 4>& address,
                       ULONG mtu, bool down)
{
    ExpectHeld(lock);
    LineText line;
    {
        FieldWriter writer(line);
        writer << kind;
        // An all-zero address counts as not told. With no MTU either, a lost link of kind "Device"
        // reads "Device down".
        if (address != std::array<BYTE, 4>{})
            writer << " " << unsigned{address[0]} << "." << unsigned{address[1]} << "." << unsigned{address[2]} << "."
                   << unsigned{address[3]};
        if (mtu != 0)
            writer << " MTU=" << static_cast<unsigned>(mtu);
        if (down)
            writer << " down";
    }
    return StoreLineText(slot, line);
}

void SetNotAnsweringText(const TableTextsLock& lock, std::size_t slot, bool countersKnown)
{
    ExpectHeld(lock);
    InterfaceSlot& target = interfaceTable.at(slot);
    FieldWriter(target.rateText) << "not answering";
    // Known counters keep their last texts beside "not answering"; otherwise both are emptied, so
    // that no figures of an earlier link remain in the slot.
    if (!countersKnown) {
        target.inOctetsText[0] = '\0';
        target.outOctetsText[0] = '\0';
    }
}

void SetTitleText(const TableTextsLock& lock, PCSZ description, std::uint64_t speed)
{
    ExpectHeld(lock);
    // The speed comes last, so a long description pushes it out first: after "I/Face " 53
    // characters are left in the 61-byte field.
    FieldWriter title(titleText);
    title << "I/Face " << description;
    if (speed != 0)
        title << " " << speed << " bps";
}

void SetNoDialupTitle(const TableTextsLock& lock)
{
    ExpectHeld(lock);
    FieldWriter(titleText) << "No dialup IP connection";
}

void SetNoConnectionTexts(const TableTextsLock& lock)
{
    ExpectHeld(lock);
    // Only the four texts of slot 0 change; its flags and facts stay as they were.
    InterfaceSlot& first = interfaceTable[0];
    FieldWriter(first.lineText) << kNoConnectionText;
    first.inOctetsText[0] = '\0';
    first.outOctetsText[0] = '\0';
    first.rateText[0] = '\0';
}

void MarkSlotChanged(std::size_t slot)
{
    // The slot number plus one, so that slot 0 stores 1 and differs from 0, which means unchanged.
    // The relaxed store puts no order on other memory; the texts rely on the mutex for that.
    interfaceTable.at(slot).changed.store(static_cast<LONG>(slot + 1), std::memory_order_relaxed);
}

SlotTexts CopySlotTexts(const TableTextsLock& lock, std::size_t slot)
{
    ExpectHeld(lock);
    const InterfaceSlot& source = interfaceTable.at(slot);
    // The copies own their characters, so the caller may release the lock before using them.
    return {Copy(source.lineText), Copy(source.inOctetsText), Copy(source.outOctetsText), Copy(source.rateText)};
}

SlotFacts CopySlotFacts(const TableTextsLock& lock, std::size_t slot)
{
    ExpectHeld(lock);
    return interfaceTable.at(slot).facts;
}

TitleBuffer CopyTitleText(const TableTextsLock& lock)
{
    ExpectHeld(lock);
    return Copy(titleText);
}
