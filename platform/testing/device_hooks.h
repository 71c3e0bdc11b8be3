// Lets tests stand in for the network where a dialog asks it: the hooks answer discovery and
// the listing of an agent's interfaces, on the thread that asked, so a dialog's test needs no
// router or agent of its own.
#pragma once

#include "platform/devices.h"

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

using DiscoveryHook = std::function<std::vector<devices::FoundRouter>(std::chrono::milliseconds wait)>;
using InterfaceListHook =
    std::function<std::optional<std::vector<devices::DeviceInterface>>(const devices::DeviceConfig& device)>;

// Every later DiscoverRouters (ListInterfaces) calls the hook instead; an empty hook brings the
// network back.
void SetDiscoveryHook(DiscoveryHook hook);
void SetInterfaceListHook(InterfaceListHook hook);

} // namespace platform
