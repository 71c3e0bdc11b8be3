#include "platform/net/link_type.h"

#include "platform/tcpip.h"

#include <algorithm>
#include <iterator>
#include <linux/if_arp.h>
#include <utility>

namespace platform {

namespace {

using namespace tcpip;

// PPP and every SLIP flavour are the dial-up links. Wi-Fi stations report the Ethernet link
// type, and only monitor-mode radios the 802.11 ones; the device type makes Wi-Fi of both.
using TypePair = std::pair<std::uint16_t, std::int16_t>;

constexpr TypePair kTypes[] = {
    {ARPHRD_ETHER, kIfTypeEthernet},
    {ARPHRD_EETHER, kIfTypeEthernet},
    {ARPHRD_LOOPBACK, kIfTypeLoopback},
    {ARPHRD_PPP, kIfTypeDialup},
    {ARPHRD_SLIP, kIfTypeDialup},
    {ARPHRD_CSLIP, kIfTypeDialup},
    {ARPHRD_SLIP6, kIfTypeDialup},
    {ARPHRD_CSLIP6, kIfTypeDialup},
    // tun devices, WireGuard and the IP-in-IP family carry no link header of their own.
    {ARPHRD_NONE, kIfTypeTunnel},
    {ARPHRD_TUNNEL, kIfTypeTunnel},
    {ARPHRD_TUNNEL6, kIfTypeTunnel},
    {ARPHRD_SIT, kIfTypeTunnel},
    {ARPHRD_IPGRE, kIfTypeTunnel},
    {ARPHRD_IP6GRE, kIfTypeTunnel},
    {ARPHRD_IPDDP, kIfTypeTunnel},
    {ARPHRD_X25, 5},                  // rfc877x25
    {ARPHRD_HWX25, 5},
    {ARPHRD_IEEE802, 9},              // iso88025TokenRing
    {ARPHRD_IEEE802_TR, 9},
    {ARPHRD_FDDI, 15},                // fddi
    {ARPHRD_LAPB, 16},                // lapb
    {ARPHRD_DLCI, 32},                // frameRelay
    {ARPHRD_FRAD, 32},
    {ARPHRD_ARCNET, 35},              // arcnet
    {ARPHRD_ATM, 37},                 // atm
    {ARPHRD_LOCALTLK, 42},            // localTalk
    {ARPHRD_HIPPI, 47},               // hippi
    {ARPHRD_FCPP, 56},                // fibreChannel
    {ARPHRD_FCAL, 56},
    {ARPHRD_FCPL, 56},
    {ARPHRD_FCFABRIC, 56},
    {ARPHRD_IEEE80211, kIfTypeWifi},
    {ARPHRD_IEEE80211_PRISM, kIfTypeWifi},
    {ARPHRD_IEEE80211_RADIOTAP, kIfTypeWifi},
    {ARPHRD_CISCO, 118},              // hdlc
    {ARPHRD_RAWHDLC, 118},
    {ARPHRD_IEEE1394, 144},           // ieee1394
    {ARPHRD_INFINIBAND, 199},         // infiniband
    {ARPHRD_RAWIP, kIfTypeCellular},
    {ARPHRD_IEEE802154, 259},         // ieee802154
    {ARPHRD_IEEE802154_MONITOR, 259},
    {ARPHRD_6LOWPAN, 259},
};

} // namespace

std::int16_t InterfaceTypeFromLinkType(std::uint16_t linkType, LinkDevice device)
{
    switch (device) {
    case LinkDevice::WirelessLan: return tcpip::kIfTypeWifi;
    case LinkDevice::WirelessWan: return tcpip::kIfTypeCellular;
    case LinkDevice::Plain: break;
    }
    const auto* found = std::ranges::find(kTypes, linkType, &TypePair::first);
    return found == std::end(kTypes) ? tcpip::kIfTypeOther : found->second;
}

} // namespace platform
