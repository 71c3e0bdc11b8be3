#include "platform/devices/upnp_router.h"

#include "platform/devices/upnp_answers.h"

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpreplyparse.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace devices {

struct UpnpRouter::Found {
    UPNPUrls urls{};
    IGDdatas data{};

    Found() = default;
    ~Found() { FreeUPNPUrls(&urls); }
    Found(const Found&) = delete;
    Found& operator=(const Found&) = delete;
};

namespace {

// A router's reply to one action, parsed; a reply that never came or was a fault has no values.
class Reply {
public:
    Reply(const char* controlUrl, const char* service, const char* action)
    {
        int size = 0;
        const std::unique_ptr<char, decltype(&std::free)> reply(
            simpleUPnPcommand(-1, controlUrl, service, action, nullptr, &size), &std::free);
        if (reply && size > 0)
            ParseNameValue(reply.get(), size, &parsed_);
    }
    ~Reply() { ClearNameValueList(&parsed_); }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;

    // The value named, as the parser keeps it (cut to its field); empty when there is none.
    std::string_view Value(const char* name)
    {
        const char* found = GetValueFromNameValueList(&parsed_, name);
        return found != nullptr ? std::string_view(found) : std::string_view();
    }

private:
    NameValueParserData parsed_{};
};

} // namespace

UpnpRouter::UpnpRouter(std::string descriptionUrl) : descriptionUrl_(std::move(descriptionUrl)) {}

UpnpRouter::~UpnpRouter() = default;

bool UpnpRouter::Find()
{
    // The description is read only from an address a local network has, and its services are
    // asked only on the same host.
    if (!MayAsk(descriptionUrl_, descriptionUrl_))
        return false;
    auto found = std::make_unique<Found>();
    std::array<char, 64> lanAddress{};
    if (UPNP_GetIGDFromUrl(descriptionUrl_.c_str(), &found->urls, &found->data, lanAddress.data(),
                           static_cast<int>(lanAddress.size())) != 1)
        return false;
    if (found->urls.controlURL == nullptr || found->urls.controlURL_CIF == nullptr ||
        !MayAsk(descriptionUrl_, found->urls.controlURL) || !MayAsk(descriptionUrl_, found->urls.controlURL_CIF))
        return false;
    found_ = std::move(found);
    return true;
}

std::optional<UpnpReading> UpnpRouter::Ask()
{
    if (!found_ && !Find())
        return std::nullopt;
    const char* counters = found_->urls.controlURL_CIF;
    const char* counterService = found_->data.CIF.servicetype;
    const char* connection = found_->urls.controlURL;
    const char* connectionService = found_->data.first.servicetype;
    const std::optional<std::uint64_t> received =
        ParseCount(Reply(counters, counterService, "GetTotalBytesReceived").Value("NewTotalBytesReceived"));
    const std::optional<std::uint64_t> sent =
        ParseCount(Reply(counters, counterService, "GetTotalBytesSent").Value("NewTotalBytesSent"));
    if (!received || !sent) {
        // A router that stopped answering may come back at another address of its own: its
        // description is read again next time.
        found_.reset();
        return std::nullopt;
    }
    UpnpReading reading;
    reading.received = *received;
    reading.sent = *sent;
    Reply status(connection, connectionService, "GetStatusInfo");
    reading.state = ParseConnectionStatus(status.Value("NewConnectionStatus"));
    if (const std::optional<std::uint64_t> uptime = ParseCount(status.Value("NewUptime")); uptime && *uptime <= 0xFFFFFFFFu)
        reading.uptime = static_cast<std::uint32_t>(*uptime);
    if (const std::optional<std::array<std::uint8_t, 4>> external =
            ParseIpv4(Reply(connection, connectionService, "GetExternalIPAddress").Value("NewExternalIPAddress")))
        reading.external = *external;
    return reading;
}

std::vector<FoundRouter> DiscoverOnNetwork(std::chrono::milliseconds wait)
{
    int error = 0;
    UPNPDev* const list = upnpDiscover(static_cast<int>(wait.count()), nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
    std::vector<FoundRouter> routers;
    for (const UPNPDev* device = list; device != nullptr; device = device->pNext) {
        if (device->descURL == nullptr || !MayAsk(device->descURL, device->descURL))
            continue;
        const std::string address = device->descURL;
        if (std::ranges::find(routers, address, &FoundRouter::address) == routers.end())
            routers.push_back({address, HostOf(address).value_or("")});
    }
    freeUPNPDevlist(list);
    return routers;
}

} // namespace devices
