/*
 * Builds the networks the kernel tests run in, with the ip tool, tun ioctls and plain sockets. A
 * thread enters a namespace first, then opens devices and sockets, since they belong to the
 * namespace they are opened in. Functions that can fail tell it by false, -1 or 0, which the
 * caller has to check. Bulk link work goes into batch files under /tmp, so one ip process does it
 * all. The relay joins two tun descriptors on a thread of its own, which an eventfd ends.
 */
#include "netns_support.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <linux/if_tun.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <tuple>
#include <utility>
#include <vector>

extern char** environ;

bool RunIp(std::initializer_list<std::string> args)
{
    // The spawn call wants writable char pointers, so the arguments are copied. argv points into
    // these strings, so the vector must be complete before the pointers are taken.
    std::vector<std::string> owned{"ip"};
    owned.insert(owned.end(), args);
    std::vector<char*> argv;
    for (auto& a : owned)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is silenced; ip's error messages still reach the test's log.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "ip", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    // A signal can interrupt the wait, and the child would then stay unreaped.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit status means something only when the child exited, so one killed by a signal counts
    // as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

NetnsScope::NetnsScope(const std::string& name)
{
    // Namespaces belong to threads: /proc/self would give the main thread's, whichever thread runs
    // this.
    original = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const int target = open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    // Entered only when the way back is open too, so the thread cannot get stuck in the other
    // namespace.
    entered = original >= 0 && target >= 0 && setns(target, CLONE_NEWNET) == 0;
    if (target >= 0)
        close(target);
}

NetnsScope::~NetnsScope()
{
    // setns moves only its caller, so the scope must end on the thread that began it.
    if (entered)
        setns(original, CLONE_NEWNET);
    if (original >= 0)
        close(original);
}

int AttachTun(const std::string& name)
{
    // Non-blocking, because Relay::Run reads until nothing is left and would otherwise hang in
    // that read.
    const int fd = open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    ifreq request{};
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    // copy adds no NUL. The zeroed struct supplies it, as at most 15 of the 16 bytes are filled; a
    // longer name is cut.
    name.copy(request.ifr_name, IFNAMSIZ - 1);
    if (ioctl(fd, TUNSETIFF, &request) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int OpenTun(const std::string& name, int linkType)
{
    const int fd = AttachTun(name);
    if (fd >= 0 && !SetTunLinkType(fd, linkType)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool KeepTun(int fd)
{
    return ioctl(fd, TUNSETPERSIST, 1) == 0;
}

bool SetTunLinkType(int fd, int linkType)
{
    // This ioctl takes the value itself, not a pointer to it.
    return ioctl(fd, TUNSETLINK, static_cast<unsigned long>(linkType)) == 0;
}

bool DisableIpv6()
{
    bool done = true;
    // Opened from this thread, the files belong to the namespace it is in.
    for (const char* path : {"/proc/sys/net/ipv6/conf/default/disable_ipv6", "/proc/sys/net/ipv6/conf/all/disable_ipv6"}) {
        const int fd = open(path, O_WRONLY | O_CLOEXEC);
        // The &= still evaluates its right side after a failure, so both files are tried.
        done &= fd >= 0 && write(fd, "1", 1) == 1;
        if (fd >= 0)
            close(fd);
    }
    return done;
}

int KernelIndex(const std::string& name) { return static_cast<int>(if_nametoindex(name.c_str())); }

// thread_ is the last member, so the descriptors and counters are ready before Run starts.
Relay::Relay(int a, int b) : a_(a), b_(b), stop_(eventfd(0, EFD_CLOEXEC)), thread_([this] { Run(); }) {}

Relay::~Relay()
{
    // An eventfd takes eight-byte writes. This one makes stop_ readable and wakes the poll; the
    // join must come before the closes, or Run could use closed descriptors.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(stop_, &one, sizeof one);
    thread_.join();
    close(a_);
    close(b_);
    close(stop_);
}

void Relay::Run()
{
    // Larger than the largest IP packet, 65535 bytes, so one read takes a packet whole.
    std::array<char, 65536> packet;
    for (;;) {
        std::array<pollfd, 3> fds{{{a_, POLLIN, 0}, {b_, POLLIN, 0}, {stop_, POLLIN, 0}}};
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;
        if (fds[2].revents != 0)
            return;
        // Both directions are drained after every wake-up without a look at revents; an idle one
        // just gives no data.
        for (const auto& [from, to, count] : {std::tuple{a_, b_, &aToB}, std::tuple{b_, a_, &bToA}}) {
            for (;;) {
                const ssize_t n = read(from, packet.data(), packet.size());
                if (n <= 0)
                    break;
                // Counted before it is passed on, so a receiver never sees a packet the count
                // does not hold yet.
                *count += static_cast<std::uint64_t>(n);
                // A failed write drops the packet, so the counters hold bytes read, not bytes
                // delivered.
                [[maybe_unused]] const auto sent = write(to, packet.data(), static_cast<std::size_t>(n));
            }
        }
    }
}

namespace {
sockaddr_in Endpoint(const char* address, std::uint16_t port)
{
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_port = htons(port);
    inet_pton(AF_INET, address, &endpoint.sin_addr);
    return endpoint;
}
} // namespace

int OpenUdp(const char* address, std::uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const timeval timeout{5, 0};
    const sockaddr_in local = Endpoint(address, port);
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) < 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) < 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

bool SendUdp(int fd, const char* address, std::uint16_t port, std::size_t size)
{
    const std::vector<char> payload(size, 'x');
    const sockaddr_in to = Endpoint(address, port);
    // A datagram goes out whole or not at all.
    return sendto(fd, payload.data(), size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(size);
}

std::size_t ReceiveUdp(int fd, bool echo)
{
    std::array<char, 65536> payload;
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t n = recvfrom(fd, payload.data(), payload.size(), 0,
                               reinterpret_cast<sockaddr*>(&from), &fromLength);
    // A timeout, an error and an empty datagram all give 0, and none is echoed.
    if (n <= 0)
        return 0;
    if (echo)
        sendto(fd, payload.data(), static_cast<std::size_t>(n), 0,
               reinterpret_cast<const sockaddr*>(&from), fromLength);
    return static_cast<std::size_t>(n);
}

void CloseFd(int fd)
{
    if (fd >= 0)
        close(fd);
}

bool AddVethPairs(const std::string& ns, const std::string& name, int net, int pairs)
{
    const std::string path = "/tmp/" + ns + "-" + name + "-pairs";
    {
        // The inner scope closes the file, so it is flushed before ip reads it.
        std::ofstream batch(path);
        for (int i = 0; i < pairs; ++i) {
            const std::string subnet = "10." + std::to_string(net) + "." + std::to_string(i) + ".";
            const std::string end = name + std::to_string(i);
            batch << "link add " << end << "a type veth peer name " << end << "b\n";
            for (const auto& [side, host] : {std::pair{'a', 1}, std::pair{'b', 2}})
                batch << "addr add " << subnet << host << "/24 dev " << end << side << "\nlink set " << end << side
                      << " up\n";
        }
    }
    // Without -force, ip stops at the first failing command, so the pairs before it stay.
    const bool made = RunIp({"-n", ns, "-batch", path});
    std::remove(path.c_str());
    return made;
}

ChurnBatches::ChurnBatches(const std::string& stem, const Shape& shape)
    : setup("/tmp/" + stem + "-setup"), churn("/tmp/" + stem + "-churn")
{
    std::ofstream make(setup);
    for (int i = 0; i < shape.pairs; ++i) {
        const std::string a = shape.name + std::to_string(i) + "a";
        make << "link add " << a << " type veth peer name " << shape.name << i << "b\n";
        for (int k = 0; k < shape.addresses; ++k)
            make << "addr add 10." << shape.net << "." << i << "." << k + 1 << "/32 dev " << a << "\n";
        if (shape.bringUp)
            make << "link set " << a << " up\n";
    }
    std::ofstream flap(churn);
    const auto address = [&](int i) {
        return "10." + std::to_string(shape.net + 1) + "." + std::to_string(i) + ".1/32 dev " + shape.name +
               std::to_string(i) + "a\n";
    };
    for (int i = 0; i < shape.churnPairs; ++i)
        flap << "link add twc" << i << "a type veth peer name twc" << i << "b\naddr add " << address(i);
    // Deleting one end of a veth pair removes the other too.
    for (int i = 0; i < shape.churnPairs; ++i)
        flap << "link del twc" << i << "a\naddr del " << address(i);
}

ChurnBatches::~ChurnBatches()
{
    std::remove(setup.c_str());
    std::remove(churn.c_str());
}
