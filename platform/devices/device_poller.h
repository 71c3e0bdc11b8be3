// The threads that ask the configured devices, one per device, and the latest answer of each
// of their links, which the monitor's cycle copies.
#pragma once

#include "platform/devices.h"
#include "platform/devices/counter_carry.h"
#include "platform/devices/order.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace devices {

// What one round of requests read of one link.
struct LinkReading {
    LinkState state = LinkState::Unknown;
    std::array<std::uint8_t, 4> address{};
    std::uint32_t mtu = 0;
    std::int16_t type = 0;
    std::array<char, kLinkDescriptionSize> description{};
    bool wide = false;
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
};

// What one round read of a device: every configured link's reading, and the device's uptime
// when it tells it (it goes back only when the device started again); an agent's is its
// host's where it tells that, since the counters are the host's.
struct DeviceReading {
    std::vector<std::optional<LinkReading>> links; // one per configured link, nullopt for one not answered
    std::optional<std::uint32_t> uptime;
    std::uint32_t uptimeTicks = 1; // the uptime's ticks a second: 1 for a router, 100 for an agent
};

// Takes one round's reading (or none) into the answers of the device's links. limit is the
// round's time limit: a reading that took longer is dropped, as one that never came.
struct LinkCarry {
    CarriedCounter in;
    CarriedCounter out;
};
void TakeReading(std::span<LinkAnswer> answers, std::span<LinkCarry> carries, std::optional<std::uint32_t>& uptime,
                 const std::optional<DeviceReading>& reading, std::chrono::nanoseconds took,
                 std::chrono::nanoseconds limit, std::chrono::nanoseconds now, std::int64_t wallNow);

// Whether an answer still counts at now: taken within the limit of a round that began within
// the latest interval.
bool StillAnswering(const LinkAnswer& answer, std::chrono::nanoseconds now, std::chrono::nanoseconds interval);

class DevicePoller {
public:
    DevicePoller(std::vector<DeviceConfig> configured, std::chrono::seconds interval);
    // Stops every thread, waiting for a request under way to end within its limit.
    ~DevicePoller();
    DevicePoller(const DevicePoller&) = delete;
    DevicePoller& operator=(const DevicePoller&) = delete;

    std::size_t Latest(std::span<LinkAnswer> answers) const;

private:
    void Ask(const DeviceConfig& config, std::size_t first, std::size_t count);

    const std::chrono::seconds interval_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::array<LinkAnswer, kMaxDeviceLinks> answers_{};
    std::size_t count_ = 0;
    std::vector<std::thread> threads_;
};

} // namespace devices
