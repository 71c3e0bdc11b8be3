#include "monitor/usage_writes.h"

#include "monitor/device_rows.h"
#include "monitor/interface_table.h"
#include "platform/byte_order.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

namespace field = tcpip::statsfield;

constexpr std::chrono::seconds kWriteSpacing{60};

// A text field of the record, up to its NUL or its end.
std::string_view RecordField(const char* record, std::size_t offset, std::size_t size)
{
    return {record + offset, strnlen(record + offset, size)};
}

void Write(MonitorState& s, const MonitorInputs& in, std::chrono::nanoseconds sampled, std::int64_t wallSeconds)
{
    // Every record that names a link: a link without a row still moves bytes the user pays for,
    // and one the kernel no longer has is left out by the store. Then the devices' links, by
    // the latest answers the cycle took without waiting for a device.
    std::array<usage::LinkCounters, tcpip::kPositions + devices::kMaxDeviceLinks> links{};
    std::array<DeviceUsageName, devices::kMaxDeviceLinks> deviceNames{};
    std::size_t count = 0;
    for (int position = 0; position < tcpip::kPositions; ++position) {
        const char* record = tcpip::StatsRecord(s.stats.data(), position);
        const std::string_view name = RecordField(record, field::kName, field::kNameSize);
        if (name.empty())
            continue;
        links[count++] = {name, RecordField(record, field::kDescription, field::kDescriptionSize),
                          LoadLe<std::int16_t>(record + field::kInterfaceType),
                          LoadLe<std::uint64_t>(record + field::kInOctetsWhole),
                          LoadLe<std::uint64_t>(record + field::kOutOctetsWhole)};
    }
    count += CountedDeviceLinks({s.deviceAnswers.data(), s.deviceCount}, deviceNames,
                                std::span(links).subspan(count));
    const usage::WallMoment at{wallSeconds, in.usage.utcOffset(wallSeconds)};
    // A store that was busy or failed is tried again at the next write due, not at the next
    // cycle: its bytes wait in the kernel's counters.
    in.usage.record({links.data(), count}, sampled, at);
    UsageSchedule& schedule = s.usage;
    schedule.written = true;
    schedule.lastWrite = sampled;
    schedule.unwritten = false;
    schedule.nextHourTurn = (usage::LocalHour(at) + 1) * 3600 - at.utcOffset;
    // The box is the window's to show, on its own thread; a frame not made yet finds the
    // notice when it is.
    if (in.usage.noticeWaiting())
        WinPostMsg(*in.frame, UM_USAGENOTICE, 0, 0);
}

} // namespace

std::size_t CountedDeviceLinks(std::span<const devices::LinkAnswer> answers, std::span<DeviceUsageName> names,
                               std::span<usage::LinkCounters> links)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < answers.size() && i < names.size() && count < links.size(); ++i) {
        const devices::LinkAnswer& answer = answers[i];
        // One not answering adds nothing: its next answer counts what moved meanwhile.
        if (!answer.answering || answer.answeredWall == 0)
            continue;
        names[i] = DeviceUsageNameOf(answer);
        // A device without an uptime has no clock of its own to order its answers by.
        const std::chrono::nanoseconds sampled = answer.bootMoment != 0 ? std::chrono::nanoseconds(answer.uptime)
                                                                        : std::chrono::seconds(answer.answeredWall);
        links[count++] = {names[i].data(),
                          answer.description.data(),
                          DeviceLinkType(answer),
                          answer.inOctets,
                          answer.outOctets,
                          usage::LinkCounters::DeviceInstance{answer.bootMoment, answer.index, sampled, !answer.wide}};
    }
    return count;
}

bool UsageWriteDue(const UsageSchedule& schedule, std::chrono::nanoseconds sampled, std::int64_t wallSeconds)
{
    return !schedule.written || sampled - schedule.lastWrite >= kWriteSpacing || wallSeconds >= schedule.nextHourTurn;
}

void CountUsage(MonitorState& s, const MonitorInputs& in, std::chrono::nanoseconds sampled)
{
    s.usage.latestSample = sampled;
    s.usage.unwritten = true;
    if (const std::int64_t wallSeconds = in.usage.wallClock(); UsageWriteDue(s.usage, sampled, wallSeconds))
        Write(s, in, sampled, wallSeconds);
}

void CountLastUsage(MonitorState& s, const MonitorInputs& in)
{
    // A failed request may have left part of an answer in the table.
    if (s.usage.unwritten && !s.queryFailing)
        Write(s, in, s.usage.latestSample, in.usage.wallClock());
}
