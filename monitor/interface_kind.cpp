#include "monitor/interface_kind.h"

#include <cstdio>

namespace {

// Interface type codes after the MIB-II numbering, plus the Injoy dialler's own.
constexpr SHORT kTypeUnknownLoopback = 0;
constexpr SHORT kTypeEthernet = 6;
constexpr SHORT kTypeLoopback = 24;
constexpr SHORT kTypeDialup = 28;
constexpr SHORT kTypeInjoy = 51;

} // namespace

PCSZ KindLabel(SHORT type, TypeText& typeText)
{
    std::snprintf(typeText, sizeof typeText, "0x%08x", static_cast<unsigned>(static_cast<LONG>(type)));
    switch (type) {
    case kTypeUnknownLoopback:
    case kTypeLoopback: return "Loopback";
    case kTypeEthernet: return "Ethernet";
    case kTypeDialup: return "Dialup";
    case kTypeInjoy: return "Injoy";
    default: return typeText;
    }
}

bool PassesDisplayFilters(const DisplayOptions& options, SHORT type, bool loopbackAddress)
{
    if (type == kTypeEthernet && *options.showLan != 1)
        return false;
    if (type == kTypeLoopback && *options.showLoopback != 1)
        return false;
    return !loopbackAddress || *options.showLoopback == 1;
}

bool IsDialupType(SHORT type)
{
    return type == kTypeDialup || type == kTypeInjoy;
}
