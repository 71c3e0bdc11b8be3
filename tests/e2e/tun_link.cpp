// Holds a tun device open for the end-to-end tests, as a VPN or dial-up client holds its link:
// while it is held the kernel reports a carrier, and when the holder ends the carrier goes and
// the device stays (it is persistent), with its addresses, until it is deleted or held again.
//
//   tun_link [--ppp] NAME
//
// Makes the device NAME, or takes over the one of that name left behind; --ppp switches a new
// device to the PPP link type while it is still down. Prints the id of the process that holds
// the device and returns once it holds it; that process ends on SIGTERM, letting go.
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/if_tun.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {
// Opens the device and attaches it to the returned descriptor; -1 on failure, said why.
int Hold(const char* name, bool ppp)
{
    const int fd = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        std::perror("/dev/net/tun");
        return -1;
    }
    ifreq request{};
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    const bool held = ioctl(fd, TUNSETIFF, &request) == 0 && (!ppp || ioctl(fd, TUNSETLINK, ARPHRD_PPP) == 0) &&
                      ioctl(fd, TUNSETPERSIST, 1) == 0;
    if (!held) {
        std::perror(name);
        close(fd);
        return -1;
    }
    return fd;
}
} // namespace

int main(int argc, char** argv)
{
    const bool ppp = argc == 3 && std::string_view(argv[1]) == "--ppp";
    const char* name = argv[argc - 1];
    if (argc != (ppp ? 3 : 2) || std::strlen(name) >= IFNAMSIZ) {
        std::fprintf(stderr, "usage: tun_link [--ppp] NAME\n");
        return 2;
    }
    const int fd = Hold(name, ppp);
    if (fd < 0)
        return 1;
    const pid_t holder = fork();
    if (holder < 0) {
        std::perror("fork");
        return 1;
    }
    if (holder > 0) {
        std::printf("%d\n", static_cast<int>(holder));
        return 0;
    }
    // The holder keeps no standard stream of its caller's, so a caller reading the id to its end
    // is not kept waiting for the holder to end.
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        dup2(null, stream);
    close(null);
    for (;;)
        pause();
}
