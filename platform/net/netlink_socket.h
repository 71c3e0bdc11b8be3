// A NETLINK_ROUTE socket: the one place the socket calls of the statistics queries are made.
#pragma once

#include "platform/base/internal.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

struct IoResult {
    std::size_t size;  // bytes sent, or the full length of the datagram received
    int error;         // errno of the failed call, 0 on success
};

class NetlinkSocket {
public:
    // Opens a close-on-exec route socket in the calling thread's network namespace; check
    // Valid() and OpenError().
    NetlinkSocket();
    ~NetlinkSocket();
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;

    bool Valid() const { return fd_ >= 0; }
    int OpenError() const { return openError_; }
    int Descriptor() const { return fd_; }

    // Sends one dump request of the given message type whose body (an ifinfomsg, ifaddrmsg...)
    // is body.
    IoResult RequestDump(std::uint16_t type, std::span<const std::byte> body, std::uint32_t seq);

    // Receives the datagrams waiting, at least one, into consecutive slots of slotSize bytes
    // of buffer, one call for them all: the kernel produces the next datagram of a dump while
    // the previous one is being read, so a whole dump usually arrives at once. sizes[i] gets
    // datagram i's full length (above slotSize when it was cut); size in the result is the
    // number of datagrams.
    IoResult ReceiveMany(std::span<std::byte> buffer, std::size_t slotSize,
                         std::span<std::size_t> sizes);

private:
    static constexpr std::size_t kMaxSlots = 8;
    int fd_ = -1;
    int openError_ = 0;
};

} // namespace platform
