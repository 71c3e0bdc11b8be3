#include "platform/net/netlink_socket.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>

namespace platform {

namespace {

// The kernel always finishes a dump, but a monitor stuck in recv would never report it; a
// silent stack turns into a failed query instead.
constexpr timeval kReceiveTimeout{5, 0};

constexpr std::size_t kMaxBody = 32;

} // namespace

NetlinkSocket::NetlinkSocket()
{
    fd_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd_ < 0) {
        openError_ = errno;
        return;
    }
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &kReceiveTimeout, sizeof kReceiveTimeout);
}

NetlinkSocket::~NetlinkSocket()
{
    if (fd_ >= 0)
        ::close(fd_);
}

IoResult NetlinkSocket::RequestDump(std::uint16_t type, std::span<const std::byte> body,
                                    std::uint32_t seq)
{
    if (body.size() > kMaxBody)
        return {0, EINVAL};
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
    for (;;) {
        const ssize_t n = ::sendto(fd_, request.data(), header.nlmsg_len, 0,
                                   reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel);
        if (n >= 0)
            return {static_cast<std::size_t>(n), 0};
        if (errno != EINTR)
            return {0, errno};
    }
}

IoResult NetlinkSocket::ReceiveMany(std::span<std::byte> buffer, std::size_t slotSize,
                                    std::span<std::size_t> sizes)
{
    const std::size_t slots = std::min({buffer.size() / slotSize, sizes.size(), kMaxSlots});
    std::array<iovec, kMaxSlots> vectors{};
    std::array<mmsghdr, kMaxSlots> messages{};
    for (std::size_t i = 0; i < slots; ++i) {
        vectors[i] = {buffer.data() + i * slotSize, slotSize};
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    for (;;) {
        // MSG_TRUNC makes the kernel report each datagram's full length, so a cut is visible;
        // MSG_WAITFORONE waits for the first datagram only.
        const int n = ::recvmmsg(fd_, messages.data(), static_cast<unsigned>(slots),
                                 MSG_TRUNC | MSG_WAITFORONE, nullptr);
        if (n >= 0) {
            for (int i = 0; i < n; ++i)
                sizes[static_cast<std::size_t>(i)] = messages[static_cast<std::size_t>(i)].msg_len;
            return {static_cast<std::size_t>(n), 0};
        }
        if (errno != EINTR)
            return {0, errno};
    }
}

} // namespace platform
