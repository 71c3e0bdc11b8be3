// Builds route-netlink datagrams byte by byte, as the kernel lays them out, for parser tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <span>
#include <string_view>
#include <vector>

struct NetlinkBuilder {
    // The whole datagram, which may hold several messages one after another.
    std::vector<std::byte> bytes;
    // An offset rather than a pointer, because growing bytes can move the storage.
    std::size_t messageStart = 0;
    std::uint32_t port = 0;  // the sender's port of the messages that follow

    // Messages from here on are sent by port (0: the kernel's answers to a socket of port 0).
    NetlinkBuilder& From(std::uint32_t sender)
    {
        port = sender;
        return *this;
    }

    // Pads the whole buffer to a multiple of 4 with zero bytes. Each message starts aligned, so
    // this aligns its parts too.
    void Append(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const std::byte*>(data);
        bytes.insert(bytes.end(), p, p + size);
        bytes.resize(NLMSG_ALIGN(bytes.size()));
    }

    // Starts a new message behind the previous one; the Attribute, Text and Value calls that
    // follow extend it until the next Message.
    template <class Body>
    NetlinkBuilder& Message(std::uint16_t type, std::uint32_t seq, const Body& body,
                            std::uint16_t flags = NLM_F_MULTI)
    {
        messageStart = bytes.size();
        nlmsghdr header{};
        header.nlmsg_type = type;
        header.nlmsg_flags = flags;
        header.nlmsg_seq = seq;
        header.nlmsg_pid = port;
        Append(&header, sizeof header);
        Append(&body, sizeof body);
        return Finish();
    }

    NetlinkBuilder& Done(std::uint32_t seq) { return Message(NLMSG_DONE, seq, std::int32_t{0}); }

    // Needs a Message before it, whose length it updates. rta_len counts the 4-byte header and the
    // data but not the padding: "eth0" with its NUL is 5 bytes, so rta_len is 9 while the
    // attribute takes up 12.
    NetlinkBuilder& Attribute(std::uint16_t type, const void* data, std::size_t size)
    {
        rtattr attribute{};
        attribute.rta_type = type;
        attribute.rta_len = static_cast<std::uint16_t>(RTA_LENGTH(size));
        const std::size_t at = bytes.size();
        bytes.resize(at + RTA_ALIGN(attribute.rta_len));
        std::memcpy(bytes.data() + at, &attribute, sizeof attribute);
        std::memcpy(bytes.data() + at + RTA_LENGTH(0), data, size);
        return Finish();
    }

    NetlinkBuilder& Text(std::uint16_t type, std::string_view text)
    {
        std::vector<char> withNul(text.begin(), text.end());
        withNul.push_back('\0');
        return Attribute(type, withNul.data(), withNul.size());
    }

    template <class T>
    NetlinkBuilder& Value(std::uint16_t type, const T& value)
    {
        return Attribute(type, &value, sizeof value);
    }

    // The last message, as ParseLink and ParseAddress take it.
    std::span<const std::byte> LastMessage() const
    {
        // The span points into bytes, so adding anything more may leave it dangling.
        return std::span<const std::byte>(bytes).subspan(messageStart);
    }

private:
    // Rewrites the last message's length after every addition, so the datagram is well formed at
    // each step. Done gives 16 bytes of header and 4 of body, hence 20.
    NetlinkBuilder& Finish()
    {
        const auto length = static_cast<std::uint32_t>(bytes.size() - messageStart);
        std::memcpy(bytes.data() + messageStart + offsetof(nlmsghdr, nlmsg_len), &length,
                    sizeof length);
        return *this;
    }
};
