// Network namespaces, tun devices, UDP sockets and a packet relay for the kernel tests. Kept
// apart from platform/tcpip.h, whose AF_INET the C library's socket headers would clash with.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <thread>

// Runs the ip tool with args; true when it exits with status 0.
bool RunIp(std::initializer_list<std::string> args);

// Moves the calling thread into a named namespace for the scope's life. Sockets and tun
// devices opened meanwhile belong to that namespace for good.
struct NetnsScope {
    explicit NetnsScope(const std::string& name);
    ~NetnsScope();
    NetnsScope(const NetnsScope&) = delete;
    NetnsScope& operator=(const NetnsScope&) = delete;
    bool entered = false;
    int original = -1;
};

// Opens the tun device name (raw IP packets, no extra header) in the thread's namespace, making
// it when there is none; while the descriptor holds it, the device has its carrier. -1 on
// failure.
int AttachTun(const std::string& name);

// Creates a tun device as AttachTun does and gives it the kernel link type linkType while it is
// still down. -1 on failure.
int OpenTun(const std::string& name, int linkType);

// Makes an open tun device outlive its descriptor, as a VPN client's persistent device does:
// once closed it stays, set up with its addresses, without its carrier, until it is held again.
bool KeepTun(int fd);

// Gives an open tun device the kernel link type linkType; the device must be down.
bool SetTunLinkType(int fd, int linkType);

// Turns IPv6 off in the thread's namespace, for links that are new from now on and those
// already there, so no neighbour discovery moves the counters of idle links.
bool DisableIpv6();

// The kernel index of the named link in the thread's namespace, 0 if there is none.
int KernelIndex(const std::string& name);

// Copies every packet between two tun devices, counting the bytes of each direction; owns both
// descriptors, so destroying the relay takes the devices down with it.
struct Relay {
    Relay(int a, int b);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;
    std::atomic<std::uint64_t> aToB{0};
    std::atomic<std::uint64_t> bToA{0};

private:
    void Run();
    int a_;
    int b_;
    int stop_;
    std::thread thread_;
};

// A UDP socket in the thread's namespace bound to address:port (port 0 for any); -1 on failure.
// Receives give up after five seconds.
int OpenUdp(const char* address, std::uint16_t port);
bool SendUdp(int fd, const char* address, std::uint16_t port, std::size_t size);
// Receives one datagram, answering it with one of the same size when echo is set; its size, or
// 0 when none came.
std::size_t ReceiveUdp(int fd, bool echo);
void CloseFd(int fd);

// Adds `pairs` veth pairs <name>Na/<name>Nb to the namespace ns, both ends up and each with an
// address of its own, 10.<net>.N.1/24 and 10.<net>.N.2/24. True when every command succeeded.
bool AddVethPairs(const std::string& ns, const std::string& name, int net, int pairs);

// Two ip batch files (in /tmp, removed with the object) for links and addresses that come and
// go: setup makes `pairs` veth pairs <name>Na/<name>Nb with `addresses` addresses 10.<net>.N.K
// on each a-end (set up when bringUp is true); churn adds `churnPairs` pairs twcNa/twcNb and an
// address 10.<net + 1>.N.1 on <name>Na, then deletes them all again.
struct ChurnBatches {
    struct Shape {
        std::string name;
        int net;
        int pairs;
        int addresses;
        bool bringUp;
        int churnPairs;
    };
    ChurnBatches(const std::string& stem, const Shape& shape);
    ~ChurnBatches();
    ChurnBatches(const ChurnBatches&) = delete;
    ChurnBatches& operator=(const ChurnBatches&) = delete;
    const std::string setup;
    const std::string churn;
};
