#include "platform/net/netlink_socket.h"

#include "platform/base/system.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/time.h>
#include <sys/uio.h>

namespace platform {

namespace {

// The kernel always finishes a dump, but a monitor stuck in recv would never report it; a
// silent stack turns into a failed query instead.
constexpr timeval kReceiveTimeout{5, 0};

constexpr std::size_t kMaxBody = 32;

} // namespace

NetlinkSocket::NetlinkSocket(Subscription subscription)
{
    auto opened = sys::Socket(AF_NETLINK, SOCK_RAW, NETLINK_ROUTE);
    if (!opened.Ok()) {
        openError_ = opened.Error();
        return;
    }
    UniqueFd fd = std::move(opened).Value();
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    if (subscription == Subscription::LinksAndIpv4Addresses)
        local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR;
    // Bound at once rather than on the first send, so the port is known before any answer.
    const auto bound = sys::Bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    const auto named = bound.Ok() ? sys::SocketName(fd, reinterpret_cast<sockaddr*>(&local), sizeof local)
                                  : sys::Result<socklen_t>::Failure(bound.Error());
    if (!named.Ok()) {
        openError_ = named.Error();
        return;
    }
    fd_ = std::move(fd);
    port_ = local.nl_pid;
    // Without the timeout the socket still works; only a silent stack would then go unnoticed.
    (void)sys::SetOption(fd_, SOL_SOCKET, SO_RCVTIMEO, &kReceiveTimeout, sizeof kReceiveTimeout);
}

sys::Result<> NetlinkSocket::SetReceiveBuffer(int bytes)
{
    const auto forced = sys::SetOption(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes);
    return forced.Ok() ? forced : sys::SetOption(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

sys::Result<std::size_t> NetlinkSocket::RequestDump(std::uint16_t type, std::span<const std::byte> body,
                                                    std::uint32_t seq)
{
    if (body.size() > kMaxBody)
        return sys::Result<std::size_t>::Failure(EINVAL);
    std::array<std::byte, NLMSG_HDRLEN + kMaxBody> request{};
    nlmsghdr header{};
    header.nlmsg_len = static_cast<std::uint32_t>(NLMSG_LENGTH(body.size()));
    header.nlmsg_type = type;
    header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    header.nlmsg_seq = seq;
    std::memcpy(request.data(), &header, sizeof header);
    std::memcpy(request.data() + NLMSG_HDRLEN, body.data(), body.size());

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    return sys::SendTo(fd_, std::span(request).first(header.nlmsg_len),
                       reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel);
}

sys::Result<std::size_t> NetlinkSocket::ReceiveMany(std::span<std::byte> buffer, std::size_t slotSize,
                                                    std::span<std::size_t> sizes, Wait wait)
{
    const std::size_t slots = std::min({buffer.size() / slotSize, sizes.size(), kMaxSlots});
    std::array<iovec, kMaxSlots> vectors{};
    std::array<mmsghdr, kMaxSlots> messages{};
    for (std::size_t i = 0; i < slots; ++i) {
        vectors[i] = {buffer.data() + i * slotSize, slotSize};
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    // MSG_TRUNC makes the kernel report each datagram's full length, so a cut is visible;
    // MSG_WAITFORONE waits for the first datagram only.
    const int waiting = wait == Wait::ForOne ? MSG_WAITFORONE : MSG_DONTWAIT;
    const auto received = sys::ReceiveMessages(fd_, std::span(messages).first(slots), MSG_TRUNC | waiting);
    if (received.Ok()) {
        for (std::size_t i = 0; i < received.Value(); ++i)
            sizes[i] = messages[i].msg_len;
    }
    return received;
}

} // namespace platform
