#include "platform/devices/device_poller.h"

#include "platform/boot_clock.h"
#include "platform/devices/snmp_agent.h"
#include "platform/devices/upnp_answers.h"
#include "platform/devices/upnp_router.h"

#include <algorithm>
#include <string_view>

namespace devices {

namespace {

template <std::size_t N>
void CopyText(std::array<char, N>& field, std::string_view text)
{
    field.fill('\0');
    std::copy_n(text.begin(), std::min(text.size(), N - 1), field.begin());
}

std::int64_t WallNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// One round asked of a router: its WAN connection, one link. Its counters count in 64 bits
// from the first value past 32 bits it gives.
std::optional<DeviceReading> AskRouter(UpnpRouter& router, bool& wide)
{
    const std::optional<UpnpReading> read = router.Ask();
    if (!read)
        return std::nullopt;
    wide |= read->received > 0xFFFFFFFFu || read->sent > 0xFFFFFFFFu;
    LinkReading link;
    link.state = read->state;
    link.address = read->external;
    link.wide = wide;
    link.received = read->received;
    link.sent = read->sent;
    CopyText(link.description, "WAN");
    return DeviceReading{{link}, read->uptime, 1};
}

// The most addresses an agent's table is walked for in one round.
constexpr std::size_t kMaxAddressRows = 64;

// One round asked of an agent: the chosen interfaces, each in a request of its own so that no
// answer outgrows what small agents send, and the addresses.
std::optional<DeviceReading> AskAgent(SnmpAgent& agent, const std::vector<std::int32_t>& links)
{
    const std::array<Oid, 2> uptimeNames{HostUptimeOid(), UptimeOid()};
    const std::optional<std::vector<VarBind>> uptime = agent.Get(uptimeNames);
    if (!uptime)
        return std::nullopt;
    DeviceReading reading;
    reading.uptime = ReadUptime(*uptime);
    reading.uptimeTicks = 100;
    const std::vector<VarBind> addresses = agent.Walk(AddressColumn(), kMaxAddressRows).value_or(std::vector<VarBind>{});
    for (const std::int32_t index : links) {
        const std::vector<Oid> names = InterfaceOids(index);
        const std::optional<std::vector<VarBind>> answer = agent.Get(names);
        const std::optional<InterfaceRow> row = answer ? ReadInterface(*answer, index) : std::nullopt;
        if (!row) {
            reading.links.emplace_back();
            continue;
        }
        LinkReading link;
        link.state = row->facts.state;
        link.mtu = row->facts.mtu;
        link.type = row->facts.type;
        link.wide = row->wide;
        link.received = row->inOctets;
        link.sent = row->outOctets;
        CopyText(link.description, row->facts.alias.empty() ? row->facts.description : row->facts.alias);
        for (const VarBind& entry : addresses)
            if (const std::optional<AddressOfInterface> address = ReadAddress(entry); address && address->index == index) {
                link.address = address->address;
                break;
            }
        reading.links.emplace_back(link);
    }
    return reading;
}

// The moment a device that has been up for uptime at wallNow started, to the nearest grain.
std::int64_t BootMoment(std::int64_t wallNow, std::chrono::milliseconds uptime)
{
    const std::int64_t started = wallNow - std::chrono::duration_cast<std::chrono::seconds>(uptime).count();
    const std::int64_t shifted = started + kBootMomentGrain / 2;
    return (shifted / kBootMomentGrain - (shifted % kBootMomentGrain < 0 ? 1 : 0)) * kBootMomentGrain;
}

} // namespace

void TakeReading(std::span<LinkAnswer> answers, std::span<LinkCarry> carries, std::optional<std::uint32_t>& uptime,
                 const std::optional<DeviceReading>& reading, std::chrono::nanoseconds took,
                 std::chrono::nanoseconds limit, std::chrono::nanoseconds now, std::int64_t wallNow)
{
    const bool inTime = reading && took <= limit;
    const bool restarted = inTime && reading->uptime && uptime && *reading->uptime < *uptime;
    if (inTime && reading->uptime)
        uptime = reading->uptime;
    std::optional<std::chrono::milliseconds> told;
    if (inTime && reading->uptime && reading->uptimeTicks != 0)
        told = std::chrono::milliseconds(std::uint64_t{*reading->uptime} * 1000 / reading->uptimeTicks);
    for (std::size_t i = 0; i < answers.size() && i < carries.size(); ++i) {
        LinkAnswer& answer = answers[i];
        if (!inTime || i >= reading->links.size() || !reading->links[i]) {
            answer.answering = false;
            continue;
        }
        const LinkReading& link = *reading->links[i];
        const unsigned bits = link.wide ? 64 : 32;
        const CarryOutcome in = Carry(carries[i].in, link.received, bits, restarted);
        const CarryOutcome out = Carry(carries[i].out, link.sent, bits, restarted);
        // The first answer starts the counters; a later new start is a restart the rows see.
        if ((in == CarryOutcome::Started || out == CarryOutcome::Started) && answer.answeredWall != 0)
            ++answer.counterEpoch;
        answer.state = link.state;
        answer.address = link.address;
        answer.mtu = link.mtu;
        if (answer.protocol == Protocol::Snmp)
            answer.type = link.type;
        answer.description = link.description;
        answer.wide = link.wide;
        answer.inOctets = carries[i].in.whole;
        answer.outOctets = carries[i].out.whole;
        answer.answering = true;
        answer.answeredAt = now;
        answer.answeredWall = wallNow;
        // The moment is kept while the uptime goes on, so that it moves only with a new start
        // (the uptime back), which a link not answered at the restart sees at its next answer.
        if (!told) {
            answer.bootMoment = 0;
            answer.uptime = {};
            continue;
        }
        if (answer.bootMoment == 0 || *told < answer.uptime)
            answer.bootMoment = BootMoment(wallNow, *told);
        answer.uptime = *told;
    }
}

bool StillAnswering(const LinkAnswer& answer, std::chrono::nanoseconds now, std::chrono::nanoseconds interval)
{
    // A round begins every interval and is given one interval: an answer older than two came
    // from a round since which none was answered in time.
    return answer.answering && now - answer.answeredAt <= 2 * interval;
}

DevicePoller::DevicePoller(std::vector<DeviceConfig> configured, std::chrono::seconds interval) : interval_(interval)
{
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (std::size_t device = 0; device < configured.size() && device <= 0xFF; ++device) {
        const DeviceConfig& config = configured[device];
        const std::size_t links = config.protocol == Protocol::Upnp ? 1 : config.links.size();
        const std::size_t first = count_;
        const std::string host = config.protocol == Protocol::Upnp ? HostOf(config.address).value_or(config.address)
                                                                   : config.address;
        for (std::size_t link = 0; link < links && count_ < answers_.size(); ++link) {
            LinkAnswer& answer = answers_[count_++];
            answer.device = static_cast<std::uint8_t>(device);
            answer.protocol = config.protocol;
            CopyText(answer.deviceName, host);
            if (config.protocol == Protocol::Upnp) {
                CopyText(answer.description, "WAN");
            } else {
                answer.index = config.links[link];
                CopyText(answer.description, "ifIndex " + std::to_string(config.links[link]));
            }
        }
        ranges.emplace_back(first, count_ - first);
    }
    for (std::size_t device = 0; device < ranges.size(); ++device)
        if (ranges[device].second != 0)
            threads_.emplace_back([this, config = std::move(configured[device]), range = ranges[device]] {
                Ask(config, range.first, range.second);
            });
}

DevicePoller::~DevicePoller()
{
    {
        const std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void DevicePoller::Ask(const DeviceConfig& config, std::size_t first, std::size_t count)
{
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(interval_);
    std::optional<UpnpRouter> router;
    std::optional<SnmpAgent> agent;
    if (config.protocol == Protocol::Upnp)
        router.emplace(config.address);
    else
        agent.emplace(config, limit);
    const std::vector<std::int32_t> links(config.links.begin(),
                                          config.links.begin() + static_cast<std::ptrdiff_t>(agent ? count : 0));
    std::vector<LinkCarry> carries(count);
    std::optional<std::uint32_t> uptime;
    bool wide = false;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        const std::chrono::nanoseconds began = platform::BootTime();
        const std::optional<DeviceReading> reading = router ? AskRouter(*router, wide) : AskAgent(*agent, links);
        // An agent started again has a new engine time (and may have a new engine identity),
        // which a session keeps from its first exchange: after a round without an answer the
        // next round opens a session afresh, which learns them again.
        if (agent && !reading)
            agent.emplace(config, limit);
        const std::chrono::nanoseconds ended = platform::BootTime();
        lock.lock();
        TakeReading({answers_.data() + first, count}, carries, uptime, reading, ended - began, limit, ended, WallNow());
        wake_.wait_for(lock, std::max<std::chrono::nanoseconds>(began + interval_ - ended, {}), [this] { return stopping_; });
    }
}

std::size_t DevicePoller::Latest(std::span<LinkAnswer> answers) const
{
    const std::chrono::nanoseconds now = platform::BootTime();
    const std::scoped_lock lock(mutex_);
    const std::size_t count = std::min(count_, answers.size());
    for (std::size_t i = 0; i < count; ++i) {
        answers[i] = answers_[i];
        answers[i].answering = StillAnswering(answers_[i], now, interval_);
    }
    return count;
}

} // namespace devices
