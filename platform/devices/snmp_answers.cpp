/*
 * Builds the names to ask an SNMP agent for and turns the variables that come back into interface
 * rows, an uptime and IPv4 addresses. InterfaceOids gives the names for one interface, and
 * ReadInterface builds the same list again to pick each value out of the answer by its full name,
 * so the order of the answer does not matter. A value counts only if its kind is the expected one;
 * otherwise it is treated as absent. The functions share no changing state, so calls do not depend
 * on each other.
 */
#include "platform/devices/snmp_answers.h"

#include <algorithm>
#include <limits>

namespace devices {

namespace {

// IF-MIB's ifEntry (1.3.6.1.2.1.2.2.1) and ifXEntry (1.3.6.1.2.1.31.1.1.1) columns.
const Oid kIfEntry{1, 3, 6, 1, 2, 1, 2, 2, 1};
const Oid kIfXEntry{1, 3, 6, 1, 2, 1, 31, 1, 1, 1};

// Positions in the list InterfaceOids returns, so the two must change together; Columns, at the
// end, is their count and sizes the array in ReadInterface.
enum Column : std::size_t { Descr, Type, Mtu, OperStatus, InOctets, OutOctets, Alias, HcIn, HcOut, Columns };

// Appends the column and the row: Under(kIfEntry, 2, 3) gives 1.3.6.1.2.1.2.2.1.2.3.
Oid Under(const Oid& base, std::uint32_t column, std::int32_t index)
{
    Oid oid = base;
    oid.push_back(column);
    oid.push_back(static_cast<std::uint32_t>(index));
    return oid;
}

// The pointer leads into the answer itself, so it is valid only as long as the caller's variables
// are.
const VarBind* Find(std::span<const VarBind> answer, const Oid& oid)
{
    const auto found = std::ranges::find(answer, oid, &VarBind::oid);
    return found != answer.end() ? &*found : nullptr;
}

std::optional<std::uint64_t> NumberOf(const VarBind* value, ValueKind kind)
{
    if (value == nullptr || value->kind != kind)
        return std::nullopt;
    return value->number;
}

// The unsigned comparison also sends a negative status to Unknown, since it arrives here as a huge
// number.
LinkState StateOf(std::optional<std::uint64_t> operStatus)
{
    if (operStatus == 1)
        return LinkState::Up;
    // down, testing, dormant, notPresent and lowerLayerDown carry no traffic; unknown is unknown.
    if (operStatus && *operStatus != 4 && *operStatus >= 2 && *operStatus <= 7)
        return LinkState::Down;
    return LinkState::Unknown;
}

} // namespace

Oid UptimeOid()
{
    return {1, 3, 6, 1, 2, 1, 1, 3, 0};
}

Oid HostUptimeOid()
{
    return {1, 3, 6, 1, 2, 1, 25, 1, 1, 0};
}

std::vector<Oid> InterfaceOids(std::int32_t index)
{
    return {Under(kIfEntry, 2, index),  Under(kIfEntry, 3, index),   Under(kIfEntry, 4, index),
            Under(kIfEntry, 8, index),  Under(kIfEntry, 10, index),  Under(kIfEntry, 16, index),
            Under(kIfXEntry, 18, index), Under(kIfXEntry, 6, index), Under(kIfXEntry, 10, index)};
}

Oid AddressColumn()
{
    return {1, 3, 6, 1, 2, 1, 4, 20, 1, 2};
}

std::string ShownText(std::string_view bytes)
{
    // Without a NUL, find gives npos, the largest size, so the minimum falls to the other two
    // bounds. The bytes "a", tab, "b", NUL, "c" come out as "a?b".
    std::string text(bytes.substr(0, std::min({bytes.size(), kMaxTextBytes, bytes.find('\0')})));
    std::ranges::replace_if(text, [](char c) { return c < ' ' || c > '~'; }, '?');
    return text;
}

// Only the description and one full pair of counters are required; a missing alias, type, MTU or
// status leaves a fallback value in the row.
std::optional<InterfaceRow> ReadInterface(std::span<const VarBind> answer, std::int32_t index)
{
    if (index <= 0)
        return std::nullopt;
    const std::vector<Oid> asked = InterfaceOids(index);
    std::array<const VarBind*, Columns> values{};
    for (std::size_t column = 0; column < Columns; ++column)
        values[column] = Find(answer, asked[column]);
    const VarBind* descr = values[Descr];
    if (descr == nullptr || descr->kind != ValueKind::OctetString)
        return std::nullopt;
    InterfaceRow row;
    row.facts.index = index;
    row.facts.description = ShownText(descr->text);
    if (const VarBind* alias = values[Alias]; alias != nullptr && alias->kind == ValueKind::OctetString)
        row.facts.alias = ShownText(alias->text);
    // A type outside the 16 bits of the table's field is no type this program tells apart.
    const std::optional<std::uint64_t> type = NumberOf(values[Type], ValueKind::Integer);
    // A missing, negative or larger type becomes 1, which IF-MIB calls "other".
    row.facts.type = type && *type <= 0x7FFF ? static_cast<std::int16_t>(*type) : std::int16_t{1};
    const std::optional<std::uint64_t> mtu = NumberOf(values[Mtu], ValueKind::Integer);
    row.facts.mtu = mtu && *mtu <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::uint32_t>(*mtu) : 0;
    row.facts.state = StateOf(NumberOf(values[OperStatus], ValueKind::Integer));
    const std::optional<std::uint64_t> hcIn = NumberOf(values[HcIn], ValueKind::Counter64);
    const std::optional<std::uint64_t> hcOut = NumberOf(values[HcOut], ValueKind::Counter64);
    const std::optional<std::uint64_t> in = NumberOf(values[InOctets], ValueKind::Counter32);
    const std::optional<std::uint64_t> out = NumberOf(values[OutOctets], ValueKind::Counter32);
    // Both directions come from the same width: if only hcIn answered, it is dropped and the
    // 32-bit pair is used, so wide holds for both counts.
    if (hcIn && hcOut) {
        row.wide = true;
        row.inOctets = *hcIn;
        row.outOctets = *hcOut;
    } else if (in && out && *in <= 0xFFFFFFFFu && *out <= 0xFFFFFFFFu) {
        row.inOctets = *in;
        row.outOctets = *out;
    } else {
        return std::nullopt;
    }
    return row;
}

// The host's uptime wins when both are present. At a hundred ticks a second, 32 bits wrap after
// about 497 days, so a smaller value can also mean a wrap.
std::optional<std::uint32_t> ReadUptime(std::span<const VarBind> answer)
{
    std::optional<std::uint64_t> ticks = NumberOf(Find(answer, HostUptimeOid()), ValueKind::TimeTicks);
    if (!ticks)
        ticks = NumberOf(Find(answer, UptimeOid()), ValueKind::TimeTicks);
    if (!ticks || *ticks > 0xFFFFFFFFu)
        return std::nullopt;
    return static_cast<std::uint32_t>(*ticks);
}

std::optional<AddressOfInterface> ReadAddress(const VarBind& value)
{
    const Oid column = AddressColumn();
    const std::size_t n = column.size();
    if (value.kind != ValueKind::Integer || value.oid.size() != n + 4 ||
        !std::equal(column.begin(), column.end(), value.oid.begin()))
        return std::nullopt;
    // A negative index arrives as a huge unsigned number, so the upper bound refuses it too.
    if (value.number == 0 || value.number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    AddressOfInterface found;
    found.index = static_cast<std::int32_t>(value.number);
    for (std::size_t i = 0; i < 4; ++i) {
        if (value.oid[n + i] > 255)
            return std::nullopt;
        found.address[i] = static_cast<std::uint8_t>(value.oid[n + i]);
    }
    return found;
}

} // namespace devices
