#include "monitor/interface_kind.h"

#include "platform/tcpip.h"

#include <cstdio>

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

} // namespace

PCSZ KindLabel(SHORT type, TypeText& typeText)
{
    switch (type) {
    case kTypeUnknownLoopback:
    case kIfTypeLoopback: return "Loopback";
    case kIfTypeEthernet: return "Ethernet";
    case kIfTypeWifi: return "Wi-Fi";
    case kIfTypeDialup: return "Dialup";
    case kTypeInjoy: return "Injoy";
    case kIfTypeTunnel: return "Tunnel";
    case kIfTypeCellular: return "Cellular";
    default:
        // Written only for a kind without a label: a cycle labels every shown row.
        std::snprintf(typeText, sizeof typeText, "0x%08x", static_cast<unsigned>(static_cast<LONG>(type)));
        return typeText;
    }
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
