// A NETLINK_ROUTE socket: the one place the socket calls of the statistics queries are made.
#pragma once

#include "platform/net/order.h"

#include "platform/base/result.h"
#include "platform/base/unique_fd.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// The notifications a socket asks the kernel for.
enum class Subscription { None, LinksAndIpv4Addresses };

// Whether a receive waits for the first datagram.
enum class Wait { ForOne, Never };

class NetlinkSocket {
public:
    // Opens a close-on-exec route socket in the calling thread's network namespace, bound to a
    // port of its own and joined to the groups subscription names; check Valid() and
    // OpenError().
    explicit NetlinkSocket(Subscription subscription = Subscription::None);

    bool Valid() const { return static_cast<bool>(fd_); }
    int OpenError() const { return openError_; }
    int Descriptor() const { return fd_.Get(); }
    // The socket's port: the kernel addresses the answers to our requests to it.
    std::uint32_t Port() const { return port_; }

    // Sets the kernel's receive buffer for the socket (root may go below the system's limits).
    sys::Result<> SetReceiveBuffer(int bytes);

    // Sends one dump request of the given message type whose body (an ifinfomsg, ifaddrmsg...)
    // is body; the result is the number of bytes sent.
    sys::Result<std::size_t> RequestDump(std::uint16_t type, std::span<const std::byte> body,
                                         std::uint32_t seq);

    // Receives the datagrams waiting, at least one, into consecutive slots of slotSize bytes
    // of buffer, one call for them all: the kernel produces the next datagram of a dump while
    // the previous one is being read, so a whole dump usually arrives at once. sizes[i] gets
    // datagram i's full length (above slotSize when it was cut); the result is the number of
    // datagrams. Wait::Never takes only what is already waiting (EAGAIN when nothing is).
    sys::Result<std::size_t> ReceiveMany(std::span<std::byte> buffer, std::size_t slotSize,
                                         std::span<std::size_t> sizes, Wait wait = Wait::ForOne);

    // The most datagrams one receive takes.
    static constexpr std::size_t kMaxSlots = 64;

private:
    UniqueFd fd_;
    int openError_ = 0;
    std::uint32_t port_ = 0;
};

} // namespace platform
