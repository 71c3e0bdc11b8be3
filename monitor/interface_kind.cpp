#include "monitor/interface_kind.h"

#include "platform/devices.h"
#include "platform/tcpip.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// Codes the stack itself never gives but other stacks and diallers did, still labelled: a
// loopback reported without a type, and the Injoy dialler's own interfaces.
constexpr SHORT kTypeUnknownLoopback = 0;
constexpr SHORT kTypeInjoy = 51;

using tcpip::kIfTypeCellular;
using tcpip::kIfTypeDialup;
using tcpip::kIfTypeEthernet;
using tcpip::kIfTypeLoopback;
using tcpip::kIfTypeTunnel;
using tcpip::kIfTypeWifi;

struct Kind {
    SHORT type{};
    PCSZ label{};
};

// Every kind with a label; the options tell only these apart.
constexpr Kind kKinds[] = {
    {kTypeUnknownLoopback, "Loopback"}, {kIfTypeLoopback, "Loopback"}, {kIfTypeEthernet, "Ethernet"},
    {kIfTypeWifi, "Wi-Fi"},             {kIfTypeDialup, "Dialup"},     {kTypeInjoy, "Injoy"},
    {kIfTypeTunnel, "Tunnel"},          {kIfTypeCellular, "Cellular"},
    {devices::kRouterType, "Router"},   {devices::kUntypedDeviceType, "Device"},
};

} // namespace

PCSZ KindLabel(SHORT type, TypeText& typeText)
{
    const auto kind = std::ranges::find(kKinds, type, &Kind::type);
    if (kind != std::end(kKinds))
        return kind->label;
    // Written only for a kind without a label: a cycle labels every shown row.
    std::snprintf(typeText, sizeof typeText, "0x%08x", static_cast<unsigned>(static_cast<LONG>(type)));
    return typeText;
}

bool PassesDisplayFilters(const DisplayOptions& options, SHORT type, bool loopbackAddress)
{
    // A wireless LAN is a LAN as much as a wired one.
    if ((type == kIfTypeEthernet || type == kIfTypeWifi) && *options.showLan != 1)
        return false;
    if (type == kIfTypeLoopback && *options.showLoopback != 1)
        return false;
    return !loopbackAddress || *options.showLoopback == 1;
}

bool IsDialupType(SHORT type, const DisplayOptions& options)
{
    return type == kIfTypeDialup || type == kTypeInjoy || (type == kIfTypeTunnel && *options.vpnDialup == 1) ||
           (type == kIfTypeCellular && *options.cellularDialup == 1);
}

RankedTypes TypesToRank(const DisplayOptions& options)
{
    RankedTypes ranked;
    for (const Kind& kind : kKinds) {
        if (IsDialupType(kind.type, options))
            ranked.connections.push_back(kind.type);
        else if (!PassesDisplayFilters(options, kind.type, false))
            ranked.hidden.push_back(kind.type);
    }
    return ranked;
}
