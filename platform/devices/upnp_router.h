// One router asked over UPnP IGD for its WAN connection, through miniupnpc.
#pragma once

#include "platform/devices.h"
#include "platform/devices/order.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devices {

struct UpnpReading {
    LinkState state = LinkState::Unknown;
    std::array<std::uint8_t, 4> external{}; // zeros when the router names none
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    std::optional<std::uint32_t> uptime; // the connection's seconds, when the router tells them
};

class UpnpRouter {
public:
    explicit UpnpRouter(std::string descriptionUrl);
    ~UpnpRouter();
    UpnpRouter(const UpnpRouter&) = delete;
    UpnpRouter& operator=(const UpnpRouter&) = delete;

    // One round of requests; nullopt when the router did not answer them all, or answered
    // what cannot be read.
    std::optional<UpnpReading> Ask();

private:
    struct Found;
    bool Find();

    std::string descriptionUrl_;
    std::unique_ptr<Found> found_; // its services, once its description was read
};

// The routers that answer discovery on the local network within wait, in the order they did.
std::vector<FoundRouter> DiscoverOnNetwork(std::chrono::milliseconds wait);

} // namespace devices
