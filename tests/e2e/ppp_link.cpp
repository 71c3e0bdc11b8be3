// Makes a point-to-point link of the dial-up kind for the end-to-end test: a persistent tun
// device switched to the PPP link type while it is down. The test then gives it an address and
// brings it up with ip(8), inside the network namespace it runs the program in.
//
//   ppp_link NAME
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/if_tun.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2 || std::strlen(argv[1]) >= IFNAMSIZ) {
        std::fprintf(stderr, "usage: ppp_link NAME\n");
        return 2;
    }
    const int fd = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        std::perror("/dev/net/tun");
        return 1;
    }
    ifreq request{};
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::strncpy(request.ifr_name, argv[1], IFNAMSIZ - 1);
    const bool made = ioctl(fd, TUNSETIFF, &request) == 0 && ioctl(fd, TUNSETLINK, ARPHRD_PPP) == 0 &&
                      ioctl(fd, TUNSETPERSIST, 1) == 0;
    if (!made)
        std::perror(argv[1]);
    close(fd);
    return made ? 0 : 1;
}
