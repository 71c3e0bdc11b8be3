// What the stack can tell of one link beyond its statistics record, read at the moment it is
// asked: for a person who wants the exact facts behind a row, not for the monitor's cycle.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tcpip {

struct LinkDetails {
    // The link's name in the program's code page (850), characters it lacks as '?'.
    std::string name;
    // Every address with its prefix length ("10.0.1.1/24", "fe80::1/64"): the IPv4 ones first,
    // each family in the order the kernel lists them, so the primary address leads.
    std::vector<std::string> addresses;
    // Bits per second, whole; 0 when the kernel does not know it.
    std::uint64_t speed = 0;
};

// name is the kernel's name of the link, as a statistics record's kName holds it. A name no
// link has gives that name with no addresses and no speed.
LinkDetails DescribeLink(std::string_view name);

} // namespace tcpip
