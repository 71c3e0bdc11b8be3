/*
 * Answers a monitor cycle's table requests from data a test sets, and keeps what the cycle hands
 * to the usage store. Serve stores the tables, and Query writes them into the caller's buffer and
 * moves the time that Clock and WallClock read. The usage functions share one record behind a
 * mutex, while the tables and the time have no lock of their own.
 */
#include "statistics_fixture.h"

#include "platform/byte_order.h"
#include "platform/tcpip.h"

#include <algorithm>
#include <mutex>

namespace fixture {

namespace {

Tables served;
std::chrono::nanoseconds now{}; // written by the statistics request, read by the clock

// Written by the monitor's thread, read by the test's.
struct UsageRecord {
    std::mutex lock;
    std::vector<UsageWrite> writes;
    std::int64_t wallAtBase = 0;
    std::chrono::nanoseconds base{};
    std::int32_t offset = 0;
    bool noticeWaiting = false;
};

UsageRecord& Recorded()
{
    static UsageRecord record;
    return record;
}

usage::WriteOutcome RecordUsage(std::span<const usage::LinkCounters> links, std::chrono::nanoseconds sampled,
                                usage::WallMoment at)
{
    UsageWrite write{{}, sampled, at};
    // Names and descriptions are copied into strings, so the record does not depend on the
    // caller's buffers after the call.
    for (const usage::LinkCounters& link : links)
        write.links.push_back(
            {std::string(link.name), std::string(link.description), link.type, link.received, link.sent});
    UsageRecord& record = Recorded();
    const std::scoped_lock hold(record.lock);
    record.writes.push_back(std::move(write));
    return usage::WriteOutcome::Written;
}

std::int64_t WallClock()
{
    UsageRecord& record = Recorded();
    const std::scoped_lock hold(record.lock);
    // Whole seconds, rounded down: with wallAtBase 1000 and 2.5 s passed since base, this gives
    // 1002.
    return record.wallAtBase + std::chrono::floor<std::chrono::seconds>(now - record.base).count();
}

std::int32_t UtcOffset(std::int64_t /*utc*/)
{
    UsageRecord& record = Recorded();
    const std::scoped_lock hold(record.lock);
    return record.offset;
}

bool NoticeWaiting()
{
    UsageRecord& record = Recorded();
    const std::scoped_lock hold(record.lock);
    return record.noticeWaiting;
}

void WriteLinks(char* table)
{
    namespace f = tcpip::statsfield;
    StoreLe(table + tcpip::kStatsCountOffset, static_cast<std::uint16_t>(served.links.size()));
    for (const Link& link : served.links) {
        // A record's place comes from its position, not its turn in the list: links at positions 0
        // and 3 give a count of 2, and the records between keep whatever bytes the buffer held.
        char* r = table + tcpip::kStatsRecordsOffset + tcpip::kStatsRecordSize * static_cast<std::size_t>(link.position);
        StoreLe(r + f::kIndex, static_cast<std::uint16_t>(link.position));
        // Cleared first, so a shorter text leaves no tail of an earlier one. A description that
        // fills the field has no NUL, whereas the name below is cut one byte short to keep its
        // own.
        std::fill_n(r + f::kDescription, f::kDescriptionSize, '\0');
        std::copy_n(link.description.begin(), std::min(link.description.size(), f::kDescriptionSize),
                    r + f::kDescription);
        StoreLe(r + f::kInterfaceType, static_cast<std::uint16_t>(link.type));
        StoreLe(r + f::kMtu, static_cast<std::uint16_t>(link.mtu));
        StoreLe(r + f::kMtuWhole, link.mtu);
        StoreLe(r + f::kSpeed, link.speed);
        StoreLe(r + f::kSpeedMegabits, link.speedMegabits);
        r[f::kLinkState] = static_cast<char>(link.noCarrier ? f::kLinkNoCarrier : 0);
        StoreLe(r + f::kCounterEpoch, link.epoch);
        // The narrow counters keep the low 32 bits and so wrap: 4294967301 octets are stored here
        // as 5, and in full in the whole field below.
        StoreLe(r + f::kInOctets, static_cast<std::uint32_t>(link.inOctets));
        StoreLe(r + f::kOutOctets, static_cast<std::uint32_t>(link.outOctets));
        StoreLe(r + f::kInOctetsWhole, link.inOctets);
        StoreLe(r + f::kOutOctetsWhole, link.outOctets);
        std::fill_n(r + f::kName, f::kNameSize, '\0');
        std::copy_n(link.name.begin(), std::min(link.name.size(), f::kNameSize - 1), r + f::kName);
    }
}

void WriteAddresses(char* table, int length)
{
    namespace f = tcpip::addressfield;
    // Entries that fit completely after the header; length must be at least kAddressEntriesOffset,
    // since a negative difference would turn into a huge size.
    const auto room = static_cast<std::size_t>(length - static_cast<int>(tcpip::kAddressEntriesOffset)) /
                      tcpip::kAddressEntrySize;
    const std::size_t written = std::min(served.addresses.size(), room);
    // A set addressCount is announced in place of the real number: with two addresses and a count
    // of 5, the table says 5 but holds two entries.
    StoreLe(table + tcpip::kAddressCountOffset,
           static_cast<std::uint16_t>(served.addressCount.value_or(static_cast<SHORT>(written))));
    for (std::size_t i = 0; i < written; ++i) {
        char* e = table + tcpip::kAddressEntriesOffset + tcpip::kAddressEntrySize * i;
        std::copy(served.addresses[i].address.begin(), served.addresses[i].address.end(), e + f::kAddress);
        StoreLe(e + f::kInterfaceIndex, static_cast<std::uint16_t>(served.addresses[i].interfaceIndex));
        StoreLe(e + f::kNetmask, std::uint32_t{0x00FFFFFF});
        StoreLe(e + f::kBroadcast, std::uint32_t{0});
    }
}

} // namespace

void Serve(const Tables& tables)
{
    served = tables;
}

int Query(int /*sock*/, int request, char* buffer, int length)
{
    if (request == tcpip::SIOSTATIF) {
        // Only this request advances the time; an address request leaves it alone. The table is
        // filled even when statsResult reports a failure.
        now += served.elapsed;
        WriteLinks(buffer);
        return served.statsResult;
    }
    WriteAddresses(buffer, length);
    return served.addressResult;
}

std::chrono::nanoseconds Clock()
{
    return now;
}

void ResetUsage(std::int64_t utcSeconds, std::int32_t offset)
{
    UsageRecord& record = Recorded();
    const std::scoped_lock hold(record.lock);
    record.writes.clear();
    record.wallAtBase = utcSeconds;
    // The time itself is never set back; the wall clock is anchored to its present value instead.
    record.base = now;
    record.offset = offset;
    record.noticeWaiting = false;
}

void SetUsageNotice(bool waiting)
{
    UsageRecord& record = Recorded();
    const std::scoped_lock hold(record.lock);
    record.noticeWaiting = waiting;
}

std::vector<UsageWrite> UsageWrites()
{
    UsageRecord& record = Recorded();
    const std::scoped_lock hold(record.lock);
    return record.writes;
}

UsageInputs Usage()
{
    return {RecordUsage, WallClock, UtcOffset, NoticeWaiting};
}

} // namespace fixture
