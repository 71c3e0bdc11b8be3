/*
 * Gathers interface figures from four separate sources: byte counters from /proc/net/dev, the MTU
 * by ioctl, the link type from sysfs and addresses from getifaddrs. The names parsed from the
 * first drive the lookups for each link. All values go into one sum, which means nothing as a
 * figure but makes the result depend on each value read.
 */
#include "classic_ifstats.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

struct DevLine {
    std::string name;
    std::uint64_t in = 0;
    std::uint64_t out = 0;
};

std::vector<DevLine> ReadProcNetDev()
{
    std::ifstream dev("/proc/net/dev");
    std::string line;
    std::vector<DevLine> lines;
    std::getline(dev, line);
    std::getline(dev, line);
    while (std::getline(dev, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        DevLine d;
        // Names are padded on the left: in "  eth0:" the name starts at 2 and the colon is at 6,
        // giving four characters.
        d.name = line.substr(line.find_first_not_of(' '), colon - line.find_first_not_of(' '));
        std::istringstream fields(line.substr(colon + 1));
        std::uint64_t skip = 0;
        fields >> d.in;
        // Received bytes lead eight receive columns; skipping seven reaches the sent bytes.
        for (int i = 0; i < 7; ++i)
            fields >> skip;
        fields >> d.out;
        lines.push_back(std::move(d));
    }
    return lines;
}

} // namespace

std::uint64_t ClassicQuery()
{
    std::uint64_t sum = 0;
    const auto lines = ReadProcNetDev();
    const int sock = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    for (const DevLine& d : lines) {
        sum += d.in + d.out;
        ifreq request{};
        // Copying at most IFNAMSIZ - 1 characters into the zeroed request keeps the name
        // terminated.
        d.name.copy(request.ifr_name, IFNAMSIZ - 1);
        if (ioctl(sock, SIOCGIFMTU, &request) == 0)
            sum += static_cast<std::uint64_t>(request.ifr_mtu);
        std::ifstream type("/sys/class/net/" + d.name + "/type");
        int linkType = 0;
        type >> linkType;
        sum += static_cast<std::uint64_t>(linkType);
    }
    close(sock);
    ifaddrs* addresses = nullptr;
    if (getifaddrs(&addresses) == 0) {
        for (const ifaddrs* a = addresses; a != nullptr; a = a->ifa_next)
            if (a->ifa_addr != nullptr && a->ifa_addr->sa_family == AF_INET)
                sum += 1;
        freeifaddrs(addresses);
    }
    return sum;
}
