#include "monitor/interface_kind.h"

#include "platform/tcpip.h"

#include <cstdio>

namespace {

// Codes the stack itself never gives but other stacks and diallers did, still labelled: a
// loopback reported without a type, and the Injoy dialler's own interfaces.
constexpr SHORT kTypeUnknownLoopback = 0;
constexpr SHORT kTypeInjoy = 51;

using tcpip::kIfTypeDialup;
using tcpip::kIfTypeEthernet;
using tcpip::kIfTypeLoopback;

} // namespace

PCSZ KindLabel(SHORT type, TypeText& typeText)
{
    std::snprintf(typeText, sizeof typeText, "0x%08x", static_cast<unsigned>(static_cast<LONG>(type)));
    switch (type) {
    case kTypeUnknownLoopback:
    case kIfTypeLoopback: return "Loopback";
    case kIfTypeEthernet: return "Ethernet";
    case kIfTypeDialup: return "Dialup";
    case kTypeInjoy: return "Injoy";
    default: return typeText;
    }
}

bool PassesDisplayFilters(const DisplayOptions& options, SHORT type, bool loopbackAddress)
{
    if (type == kIfTypeEthernet && *options.showLan != 1)
        return false;
    if (type == kIfTypeLoopback && *options.showLoopback != 1)
        return false;
    return !loopbackAddress || *options.showLoopback == 1;
}

bool IsDialupType(SHORT type)
{
    return type == kIfTypeDialup || type == kTypeInjoy;
}
