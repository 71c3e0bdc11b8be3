// How much a link needs one of the statistics table's positions when the links outnumber them,
// from the interface types the program names as connections and those it leaves out.
#pragma once

#include "platform/net/order.h"

#include "platform/tcpip.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Most needed first.
enum class LinkRank : std::uint8_t {
    Connection,  // a dial-up link, or another type the program counts as a connection
    Shown,       // a type the program shows, on a link that is up with an IPv4 address
    Unshown,     // a type the program shows, on a link that is down or has no IPv4 address
    Hidden,      // a type the program leaves out
};

class LinkRanking {
public:
    // The program's word (tcpip::RankInterfaceTypes). Until it is given, dial-up links
    // (tcpip::kIfTypeDialup) rank as connections and every other link as shown, so only a
    // dial-up link ever takes a position from another.
    void Set(std::span<const std::int16_t> connections, std::span<const std::int16_t> hidden);
    // The names, or families of names, the program leaves out whatever their type.
    void HideNames(std::span<const std::string_view> patterns);

    // type is the interface type code of the link's record; live: the link is up with an IPv4
    // address; name: the kernel's name of the link.
    LinkRank Of(std::int16_t type, bool live, std::string_view name) const;
    // Whether Of looks at live at all.
    bool WeighsAddresses() const { return told_; }

private:
    std::vector<std::int16_t> connections_{tcpip::kIfTypeDialup};
    std::vector<std::int16_t> hidden_{};
    std::vector<std::string> hiddenNames_{};
    bool told_ = false;
};

} // namespace platform
