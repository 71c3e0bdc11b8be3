// Reading the kernel's route-netlink answers out of a receive buffer. Headers and attributes
// are copied out with memcpy, so no field is ever read through a misaligned or foreign pointer.
#pragma once

#include "platform/net/order.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <linux/netlink.h>
#include <span>
#include <string_view>

namespace platform {

struct BatchScan {
    bool done = false;    // the dump's closing message was in this batch
    bool failed = false;  // an error answer, an interrupted dump or a malformed message
    bool interrupted = false;  // the kernel's tables changed while the dump was read
    // The answer was an error saying the socket's queue had no room (ENOBUFS): the kernel
    // dropped what it could not queue, a dump's answer or notifications.
    bool noRoom = false;
};

// Walks the messages of one received datagram. A message from the kernel addressed to port
// (the socket's own) answers a request of ours: onAnswer(type, message) gets those answering
// request seq (the message span includes its header), and a false return marks the dump
// failed; answers to other requests are skipped, since they can only be left over from a dump
// abandoned earlier. Every other message is a notification of a change, made by someone else
// or by the kernel itself, and goes to onNotice(type, message).
template <class OnAnswer, class OnNotice>
BatchScan ScanBatch(std::span<const std::byte> batch, std::uint32_t port, std::uint32_t seq,
                    OnAnswer&& onAnswer, OnNotice&& onNotice)
{
    BatchScan scan;
    while (batch.size() >= sizeof(nlmsghdr)) {
        nlmsghdr header;
        std::memcpy(&header, batch.data(), sizeof header);
        if (header.nlmsg_len < sizeof header || header.nlmsg_len > batch.size()) {
            scan.failed = true;
            return scan;
        }
        const auto message = batch.first(header.nlmsg_len);
        batch = batch.subspan(std::min<std::size_t>(NLMSG_ALIGN(header.nlmsg_len), batch.size()));
        if (header.nlmsg_type == NLMSG_NOOP)
            continue;
        if (header.nlmsg_pid != port) {
            onNotice(header.nlmsg_type, message);
            continue;
        }
        if (header.nlmsg_seq != seq)
            continue;
        if (header.nlmsg_flags & NLM_F_DUMP_INTR) {
            scan.failed = true;
            scan.interrupted = true;
        }
        if (header.nlmsg_type == NLMSG_DONE || header.nlmsg_type == NLMSG_ERROR) {
            scan.done = true;
            scan.failed |= header.nlmsg_type == NLMSG_ERROR;
            int error = 0;
            if (header.nlmsg_type == NLMSG_ERROR && message.size() >= NLMSG_HDRLEN + sizeof error)
                std::memcpy(&error, message.data() + NLMSG_HDRLEN, sizeof error);
            scan.noRoom = error == -ENOBUFS;
            return scan;
        }
        if (!onAnswer(header.nlmsg_type, message))
            scan.failed = true;
    }
    if (!batch.empty())
        scan.failed = true;
    return scan;
}

struct LinkMessage {
    std::uint8_t family = 0;     // AF_UNSPEC for the link itself; bridges report ports as AF_BRIDGE
    bool complete = false;       // carries the link's whole state (the MTU is always part of it)
    int kernelIndex = 0;
    std::uint16_t linkType = 0;  // ARPHRD_*
    std::uint32_t flags = 0;
    std::uint8_t operState = 0;
    std::uint32_t mtu = 0;
    std::string_view name;   // into the receive buffer
    std::string_view alias;  // empty when the link has none
    std::uint64_t inOctets = 0;
    std::uint64_t outOctets = 0;
};

// Reads an RTM_NEWLINK or RTM_DELLINK message; false when it is malformed or carries no name.
bool ParseLink(std::span<const std::byte> message, LinkMessage& link);

struct AddressMessage {
    std::uint8_t family = 0;
    int kernelIndex = 0;
    std::uint8_t prefixLength = 0;
    std::uint8_t scope = 0;
    bool secondary = false;                // another address of its subnet came first
    std::array<std::byte, 4> address{};    // network order: the local address
    std::array<std::byte, 4> peer{};       // network order: the far end on a point-to-point link
    std::array<std::byte, 4> broadcast{};  // network order, zero when none
};

// Reads an RTM_NEWADDR or RTM_DELADDR message; an IPv4 message must carry its address. False
// when malformed.
bool ParseAddress(std::span<const std::byte> message, AddressMessage& address);

struct StatsMessage {
    int kernelIndex = 0;
    std::uint64_t inOctets = 0;
    std::uint64_t outOctets = 0;
};

// Reads an RTM_NEWSTATS message carrying the 64-bit link counters; false when it is malformed
// or lacks them.
bool ParseStats(std::span<const std::byte> message, StatsMessage& stats);

} // namespace platform
