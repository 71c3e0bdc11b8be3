/*
 * Binds a UDP socket to a loopback port the kernel picks and lets requests queue there unanswered;
 * AwaitRequest only looks at the queue, while TakeArrived empties it.
 */
#include "silent_agent.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

SilentAgent::SilentAgent() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed port asks the kernel for a free one, which getsockname then writes back into
    // address.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no loopback socket for the silent agent");
    port_ = ntohs(address.sin_port);
}

SilentAgent::~SilentAgent()
{
    ::close(fd_);
}

std::string SilentAgent::Address() const
{
    return "udp:127.0.0.1:" + std::to_string(port_);
}

bool SilentAgent::AwaitRequest()
{
    pollfd watched{fd_, POLLIN, 0};
    return ::poll(&watched, 1, 60'000) == 1;
}

int SilentAgent::TakeArrived()
{
    int arrived = 0;
    std::array<char, 2048> datagram{};
    // An empty datagram returns 0 and still counts; an empty queue returns -1 and ends the loop.
    while (::recv(fd_, datagram.data(), datagram.size(), MSG_DONTWAIT) >= 0)
        ++arrived;
    return arrived;
}
