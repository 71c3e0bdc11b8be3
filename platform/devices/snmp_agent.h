// One SNMP agent asked through net-snmp's single-session calls, which keep no state shared
// between sessions, so each device's thread asks its own agent.
#pragma once

#include "platform/devices.h"
#include "platform/devices/order.h"
#include "platform/devices/snmp_answers.h"

#include <chrono>
#include <optional>
#include <span>
#include <vector>

namespace devices {

class SnmpAgent {
public:
    // Each request waits at most limit for its answer, and is not sent again.
    SnmpAgent(const DeviceConfig& device, std::chrono::milliseconds limit);
    ~SnmpAgent();
    SnmpAgent(const SnmpAgent&) = delete;
    SnmpAgent& operator=(const SnmpAgent&) = delete;

    // The values of the variables named, in one request; nullopt without an answer.
    std::optional<std::vector<VarBind>> Get(std::span<const Oid> names);
    // The rows of a column, at most maxRows; nullopt when the first request had no answer.
    std::optional<std::vector<VarBind>> Walk(const Oid& column, std::size_t maxRows);

private:
    void* session_ = nullptr;
};

} // namespace devices
