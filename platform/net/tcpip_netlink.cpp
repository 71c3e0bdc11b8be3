// The stack's socket calls answered from route netlink. Each socket is a StatsSocket: its
// links and addresses are kept from the kernel's notifications after one full dump, and each
// SIOSTATIF asks only for the 64-bit link counters.
#include "platform/tcpip.h"

#include "platform/net/stats_socket.h"
#include "platform/testing/stats_socket.h"

#include <map>
#include <memory>
#include <mutex>

namespace tcpip {

namespace {

struct OpenSocket {
    explicit OpenSocket(platform::StatsSource source) : stats(source) {}
    platform::StatsSocket stats;
    std::mutex lock;  // serialises calls that share the socket
};

// Written by socket and soclose, read by every query; the lock is held only to find a socket's state.
std::mutex registryLock;
std::map<int, std::shared_ptr<OpenSocket>> sockets;

std::shared_ptr<OpenSocket> Find(int sock)
{
    const std::scoped_lock hold(registryLock);
    const auto found = sockets.find(sock);
    return found == sockets.end() ? nullptr : found->second;
}

int Open(platform::StatsSource source)
{
    auto state = std::make_shared<OpenSocket>(source);
    if (!state->stats.Valid())
        return -1;
    const int sock = state->stats.Descriptor();
    const std::scoped_lock hold(registryLock);
    sockets[sock] = std::move(state);
    return sock;
}

} // namespace

int socket(int domain, int type, int protocol)
{
    if (domain != AF_INET || type != SOCK_STREAM || protocol != 0)
        return -1;
    return Open(platform::StatsSource::Notifications);
}

int os2_ioctl(int sock, int request, char* buffer, int length)
{
    const auto state = Find(sock);
    if (!state || buffer == nullptr)
        return -1;
    const std::scoped_lock hold(state->lock);
    switch (request) {
    case SIOSTATIF: return state->stats.QueryLinks(buffer, length);
    case SIOSTATAT: return state->stats.QueryAddresses(buffer, length);
    default: return -1;
    }
}

int RankInterfaceTypes(int sock, std::span<const std::int16_t> connections, std::span<const std::int16_t> hidden)
{
    const auto state = Find(sock);
    if (!state)
        return -1;
    const std::scoped_lock hold(state->lock);
    state->stats.RankTypes(connections, hidden);
    return 0;
}

int HideInterfaceNames(int sock, std::span<const std::string_view> patterns)
{
    const auto state = Find(sock);
    if (!state)
        return -1;
    const std::scoped_lock hold(state->lock);
    state->stats.HideNames(patterns);
    return 0;
}

int soclose(int sock)
{
    const std::scoped_lock hold(registryLock);
    return sockets.erase(sock) == 1 ? 0 : -1;
}

} // namespace tcpip

namespace platform {

int OpenStatsSocket(StatsSource source) { return tcpip::Open(source); }

bool SetStatsReceiveBuffer(int sock, int bytes)
{
    const auto state = tcpip::Find(sock);
    if (!state)
        return false;
    const std::scoped_lock hold(state->lock);
    return state->stats.SetReceiveBuffer(bytes);
}

long StatsCacheRebuilds(int sock)
{
    const auto state = tcpip::Find(sock);
    if (!state)
        return -1;
    const std::scoped_lock hold(state->lock);
    return state->stats.CacheRebuilds();
}

} // namespace platform
