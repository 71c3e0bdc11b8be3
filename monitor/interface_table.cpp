#include "monitor/interface_table.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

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

// Builds a text into a field, cut to it with its NUL always inside, without the cost of a
// format string: a cycle writes every shown row's line and counters anew.
template <std::size_t N>
class FieldWriter {
public:
    explicit FieldWriter(char (&field)[N]) : field_(field) {}
    ~FieldWriter() { field_[used_] = '\0'; }
    FieldWriter(const FieldWriter&) = delete;
    FieldWriter& operator=(const FieldWriter&) = delete;

    FieldWriter& operator<<(std::string_view text)
    {
        const std::size_t n = std::min(text.size(), N - 1 - used_);
        std::memcpy(field_ + used_, text.data(), n);
        used_ += n;
        return *this;
    }
    FieldWriter& operator<<(std::uint64_t value)
    {
        std::array<char, std::numeric_limits<std::uint64_t>::digits10 + 1> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        return *this << std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data()));
    }

    // A number with a fixed count of decimals, as printf's "%.*f" writes it, right-aligned in
    // width characters, with a space before a number that has no minus sign when asked.
    struct Fixed {
        double value;
        int decimals;
        std::size_t width = 0;
        bool spaceForSign = false;
    };
    FieldWriter& operator<<(const Fixed& number)
    {
        // Room for the longest double with a few decimals, and the space before it.
        std::array<char, 330> buffer{};
        char* start = buffer.data() + 1;
        const std::to_chars_result written = std::to_chars(start, buffer.data() + buffer.size(), number.value,
                                                           std::chars_format::fixed, number.decimals);
        if (written.ec != std::errc{})
            return *this;
        if (number.spaceForSign && *start != '-')
            *--start = ' ';
        const auto length = static_cast<std::size_t>(written.ptr - start);
        for (std::size_t pad = length; pad < number.width; ++pad)
            *this << " ";
        return *this << std::string_view(start, length);
    }

private:
    char (&field_)[N];
    std::size_t used_ = 0;
};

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
    FieldWriter(interfaceTable.at(slot).lineText)
        << kind << " " << unsigned{address[0]} << "." << unsigned{address[1]} << "." << unsigned{address[2]} << "."
        << unsigned{address[3]} << " MTU=" << static_cast<unsigned>(mtu);
}

void SetOctetTexts(const TableTextsLock& lock, std::size_t slot, std::uint64_t inOctets, std::uint64_t outOctets)
{
    ExpectHeld(lock);
    InterfaceSlot& target = interfaceTable.at(slot);
    FieldWriter(target.inOctetsText) << inOctets;
    FieldWriter(target.outOctetsText) << outOctets;
}

void SetRateText(const TableTextsLock& lock, std::size_t slot, double rate, double maxRate)
{
    ExpectHeld(lock);
    // Only rates beyond 10^12 bytes per second do not fit; the text is then cut at the end of
    // the field.
    using Writer = FieldWriter<sizeof InterfaceSlot::rateText>;
    Writer(interfaceTable.at(slot).rateText) << Writer::Fixed{rate, 0, 8, true} << "b/s, Max "
                                             << Writer::Fixed{maxRate / 1024, 2, 4} << "Kb/s";
}

void SetTitleText(const TableTextsLock& lock, PCSZ description, ULONG speed)
{
    ExpectHeld(lock);
    FieldWriter(titleText) << "I/Face " << description << " " << static_cast<unsigned>(speed) << " bps";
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
