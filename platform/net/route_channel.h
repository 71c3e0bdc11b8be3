// A route-netlink socket with its receive buffer: dump requests sent and their answers read to
// the end, and the kernel's notifications met on the way handed on in the order they came.
#pragma once

#include "platform/net/order.h"

#include "platform/net/netlink_socket.h"
#include "platform/net/rtnl_messages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace platform {

enum class DumpOutcome { Intact, Interrupted, Failed };

// What a channel met since it opened: the datagrams it received, the dumps the kernel marked
// interrupted, and the overruns (ENOBUFS: notifications dropped, or a request refused for want
// of room). The trace tells them per request.
struct ChannelCounts {
    std::uint64_t datagrams = 0;
    std::uint64_t interrupted = 0;
    std::uint64_t overruns = 0;
};

class RouteChannel {
public:
    explicit RouteChannel(Subscription subscription) : socket_(subscription) {}

    NetlinkSocket& Socket() { return socket_; }
    const NetlinkSocket& Socket() const { return socket_; }

    // Sends one dump request and feeds every message of its answer to onAnswer(type, message)
    // (a false return marks the dump failed) and every notification that comes before or
    // among them to onNotice(type, message). The answer is read to its end whenever it can
    // be, so the socket is ready for the next request even after a failure; messages of an
    // abandoned answer carry an older number and are skipped later.
    template <class Body, class OnAnswer, class OnNotice>
    DumpOutcome Dump(std::uint16_t type, const Body& body, OnAnswer&& onAnswer, OnNotice&& onNotice)
    {
        // The kernel refuses to start a dump while notifications fill the socket's queue (a
        // burst of links coming or going): they are read, the ones dropped make an overrun, and
        // the request is made again.
        for (int refusals = 0;; ++refusals) {
            const std::optional<DumpOutcome> outcome = DumpOnce(type, body, onAnswer, onNotice);
            if (outcome) {
                if (*outcome == DumpOutcome::Interrupted)
                    ++counts_.interrupted;
                return *outcome;
            }
            overrun_ = true;
            ++counts_.overruns;
            if (refusals == kRefusalsTaken || !Drain(onNotice))
                return DumpOutcome::Failed;
        }
    }

    // Hands the notifications already waiting to onNotice without ever blocking; false when
    // the socket failed. A single call when nothing waits.
    template <class OnNotice>
    bool Drain(OnNotice&& onNotice)
    {
        for (;;) {
            const auto got = socket_.ReceiveMany(buffer_, kSlotSize, sizes_, Wait::Never);
            const bool nothingWaiting = !got.Ok() && (got.Error() == EAGAIN || got.Error() == EWOULDBLOCK);
            emptied_ = nothingWaiting;
            if (!got.Ok()) {
                if (nothingWaiting)
                    return true;
                if (got.Error() != ENOBUFS)
                    return false;
                overrun_ = true;
                ++counts_.overruns;
                continue;
            }
            counts_.datagrams += got.Value();
            for (std::size_t i = 0; i < got.Value(); ++i)
                ScanNotices(i, onNotice);
            // Fewer datagrams than slots: the queue was empty when the call returned.
            emptied_ = got.Value() < Slots();
            if (emptied_)
                return true;
        }
    }

    // True once after a receive found the socket's queue empty when it returned (it took in
    // fewer datagrams than it had room for), if nothing was received since.
    bool TakeEmptied() { return std::exchange(emptied_, false); }

    // True once after the kernel dropped notifications for want of room in the socket's
    // queue (or one could not be read): whatever was built from them may be out of date.
    bool TakeOverrun() { return std::exchange(overrun_, false); }

    const ChannelCounts& Counts() const { return counts_; }

    // Room for a dump answer of about that many bytes in one receive, with a slot for its
    // closing message and one to spare, so the receive that takes it all also tells that
    // nothing more waits. The room only grows: a host that had that many links may again.
    void MakeRoomFor(std::size_t answerBytes)
    {
        const std::size_t slots = std::min(NetlinkSocket::kMaxSlots,
                                           (answerBytes + kDatagramFill - 1) / kDatagramFill + 2);
        if (slots <= sizes_.size())
            return;
        sizes_.resize(slots);
        buffer_.resize(slots * kSlotSize);
    }

private:
    // A queue refilled by notifications faster than it is read could refuse every request;
    // after this many refusals in a row the dump fails.
    static constexpr int kRefusalsTaken = 4;

    // One request and its answer; none when the kernel refused the request for want of room
    // before answering any of it, so it can be made again without answering anything twice.
    template <class Body, class OnAnswer, class OnNotice>
    std::optional<DumpOutcome> DumpOnce(std::uint16_t type, const Body& body, OnAnswer& onAnswer, OnNotice& onNotice)
    {
        const std::uint32_t seq = ++seq_;
        if (!socket_.RequestDump(type, std::as_bytes(std::span(&body, 1)), seq).Ok())
            return DumpOutcome::Failed;
        bool answered = false;
        const auto counted = [&](std::uint16_t answerType, std::span<const std::byte> message) {
            answered = true;
            return onAnswer(answerType, message);
        };
        bool intact = true;
        bool interrupted = false;
        for (;;) {
            const auto got = socket_.ReceiveMany(buffer_, kSlotSize, sizes_);
            emptied_ = got.Ok() && got.Value() < Slots();
            if (!got.Ok()) {
                if (got.Error() != ENOBUFS)
                    return DumpOutcome::Failed;
                // Notifications were dropped; the answer itself is still on its way.
                overrun_ = true;
                ++counts_.overruns;
                continue;
            }
            counts_.datagrams += got.Value();
            for (std::size_t i = 0; i < got.Value(); ++i) {
                intact &= sizes_[i] <= kSlotSize;
                const BatchScan scan = ScanBatch(Slot(i, sizes_[i]), socket_.Port(), seq, counted, onNotice);
                interrupted |= scan.interrupted;
                intact &= !scan.failed || scan.interrupted;
                if (scan.done) {
                    // Notifications that came behind the answer's end in the same receive.
                    for (std::size_t later = i + 1; later < got.Value(); ++later)
                        ScanNotices(later, onNotice);
                    if (scan.noRoom && !answered)
                        return std::nullopt;
                    return !intact ? DumpOutcome::Failed
                                   : interrupted ? DumpOutcome::Interrupted : DumpOutcome::Intact;
                }
            }
        }
    }

    // The kernel fills a dump datagram up to about 32 KiB once it has seen a reader that
    // large; a slot of twice that leaves room for a single oversized link message. Four slots
    // take in the link dump of 42 links and its closing message in one receive; more are
    // made as the links grow.
    static constexpr std::size_t kDatagramFill = 32 * 1024;
    static constexpr std::size_t kSlotSize = 64 * 1024;
    static constexpr std::size_t kSlots = 4;

    std::size_t Slots() const { return sizes_.size(); }

    std::span<const std::byte> Slot(std::size_t i, std::size_t size) const
    {
        return std::span<const std::byte>(buffer_).subspan(i * kSlotSize, std::min(size, kSlotSize));
    }

    // Hands the notifications of received datagram i to onNotice; what is left of an abandoned
    // answer is passed over.
    template <class OnNotice>
    void ScanNotices(std::size_t i, OnNotice& onNotice)
    {
        const auto leftover = [](std::uint16_t, std::span<const std::byte>) { return true; };
        // A cut notification is a lost one.
        overrun_ |= sizes_[i] > kSlotSize;
        overrun_ |= ScanBatch(Slot(i, sizes_[i]), socket_.Port(), 0, leftover, onNotice).failed;
    }

    NetlinkSocket socket_;
    std::vector<std::byte> buffer_ = std::vector<std::byte>(kSlotSize * kSlots);
    std::vector<std::size_t> sizes_ = std::vector<std::size_t>(kSlots);
    std::uint32_t seq_ = 0;
    bool overrun_ = false;
    bool emptied_ = false; // the latest receive left the queue empty
    ChannelCounts counts_;
};

} // namespace platform
