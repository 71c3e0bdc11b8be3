// The devices' public calls: the one poller of the process, replaced whole when the devices
// change.
#include "platform/devices.h"

#include "platform/devices/device_poller.h"
#include "platform/devices/snmp_agent.h"
#include "platform/devices/upnp_answers.h"
#include "platform/devices/upnp_router.h"
#include "platform/testing/device_hooks.h"

#include <memory>
#include <mutex>
#include <utility>

namespace devices {

namespace {

// Guards the pointer and, because LatestAnswers holds it for the whole copy, also keeps the poller
// alive while it is being read.
std::mutex pollerMutex;
std::unique_ptr<DevicePoller> poller;

// The next poller's threads already run when it arrives here, so old and new devices are asked
// side by side until the old threads are joined. Returns only after that join, which can last as
// long as a request under way.
void Replace(std::unique_ptr<DevicePoller> next)
{
    std::unique_ptr<DevicePoller> previous;
    {
        const std::scoped_lock lock(pollerMutex);
        previous = std::exchange(poller, std::move(next));
    }
    // Stopped outside the lock, so the monitor's copies never wait for its threads' ends.
    previous.reset();
}

// The most interfaces listed of one agent.
constexpr std::size_t kMaxListed = 256;

// Set by tests only; copied under the lock and called outside it, since a hook may take long.
std::mutex hookMutex;
platform::DiscoveryHook discoveryHook;
platform::InterfaceListHook interfaceListHook;

// The returned copy is made before the lock is released, so a setter running at the same moment
// cannot change the hook halfway through.
template <typename Hook>
Hook CopyOf(const Hook& hook)
{
    const std::scoped_lock lock(hookMutex);
    return hook;
}

std::optional<std::vector<DeviceInterface>> ListAgentInterfaces(const DeviceConfig& device, std::chrono::seconds limit);

} // namespace

void StartPolling(std::vector<DeviceConfig> configured, std::chrono::seconds interval)
{
    // The interval is also each round's time limit: at 0 every reading would be dropped as late
    // and rounds would follow each other without a pause, so 0 becomes 1 second.
    Replace(configured.empty() ? nullptr
                               : std::make_unique<DevicePoller>(std::move(configured), std::max(interval, std::chrono::seconds{1})));
}

void StopPolling()
{
    Replace(nullptr);
}

std::size_t LatestAnswers(std::span<LinkAnswer> answers)
{
    const std::scoped_lock lock(pollerMutex);
    // Without a poller the caller's span is left untouched and the count is 0.
    return poller ? poller->Latest(answers) : 0;
}

std::vector<FoundRouter> DiscoverRouters(std::chrono::milliseconds wait)
{
    if (const platform::DiscoveryHook hook = CopyOf(discoveryHook))
        return hook(wait);
    return DiscoverOnNetwork(wait);
}

bool MayAskRouterAt(std::string_view descriptionAddress)
{
    return MayAsk(descriptionAddress, descriptionAddress);
}

std::optional<std::vector<DeviceInterface>> ListInterfaces(const DeviceConfig& device, std::chrono::seconds limit)
{
    if (const platform::InterfaceListHook hook = CopyOf(interfaceListHook))
        return hook(device);
    return ListAgentInterfaces(device, limit);
}

namespace {

std::optional<std::vector<DeviceInterface>> ListAgentInterfaces(const DeviceConfig& device, std::chrono::seconds limit)
{
    if (device.address.empty())
        return std::nullopt;
    SnmpAgent agent(device, std::chrono::duration_cast<std::chrono::milliseconds>(limit));
    // ifIndex, the table's first column, names every interface.
    const Oid indexColumn{1, 3, 6, 1, 2, 1, 2, 2, 1, 1};
    const std::optional<std::vector<VarBind>> indexes = agent.Walk(indexColumn, kMaxListed);
    if (!indexes)
        return std::nullopt;
    // Addresses are optional: if this walk fails, the interfaces are still listed, with their
    // addresses left as ReadInterface gave them.
    const std::vector<VarBind> addresses = agent.Walk(AddressColumn(), kMaxListed).value_or(std::vector<VarBind>{});
    std::vector<DeviceInterface> listed;
    for (const VarBind& entry : *indexes) {
        // Keeps the cast below exact: 2147483647 passes, 2147483648 is skipped, and so is 0.
        if (entry.kind != ValueKind::Integer || entry.number == 0 || entry.number > 0x7FFFFFFF)
            continue;
        const auto index = static_cast<std::int32_t>(entry.number);
        const std::vector<Oid> names = InterfaceOids(index);
        const std::optional<std::vector<VarBind>> answer = agent.Get(names);
        // One unanswered request gives up the whole list, whereas an answer that ReadInterface
        // cannot use leaves out just that interface.
        if (!answer)
            return std::nullopt;
        if (std::optional<InterfaceRow> row = ReadInterface(*answer, index)) {
            for (const VarBind& address : addresses)
                if (const std::optional<AddressOfInterface> found = ReadAddress(address); found && found->index == index)
                    row->facts.address = found->address;
            listed.push_back(std::move(row->facts));
        }
    }
    return listed;
}

} // namespace

} // namespace devices

namespace platform {

// An empty hook brings back the real network search. A call that copied the earlier hook may still
// be running it after this returns.
void SetDiscoveryHook(DiscoveryHook hook)
{
    const std::scoped_lock lock(devices::hookMutex);
    devices::discoveryHook = std::move(hook);
}

void SetInterfaceListHook(InterfaceListHook hook)
{
    const std::scoped_lock lock(devices::hookMutex);
    devices::interfaceListHook = std::move(hook);
}

} // namespace platform
