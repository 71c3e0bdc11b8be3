#include "platform/core/process/forward_channel.h"

#include "platform/base/system.h"

#include <fcntl.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

namespace platform {

namespace {

constexpr std::string_view kRequest = "forward\n";
constexpr std::string_view kAnswer = "forwarded\n";
// How long a start waits for the running copy's answer: the window comes forward on the
// desktop thread, which may be busy painting or inside a dialog that serves it between events.
constexpr timeval kAnswerWait{5, 0};
// How long the running copy waits for a request: a peer that connects and says nothing holds
// back the next start only this long.
constexpr timeval kRequestWait{1, 0};
// A copy takes the claim an instant before it listens: a start that finds no channel yet asks
// again this often, this many times.
constexpr auto kListenWait = std::chrono::milliseconds(50);
constexpr int kListenTries = 6;

struct ChannelAddress {
    sockaddr_un address{};
    socklen_t size = 0;
};

// The channel's address in the folder held open as folder. A path too long for a local address
// (108 bytes) is reached through the process's own descriptor of the folder.
std::optional<ChannelAddress> AddressIn(const UniqueFd& folder, const std::string& folderPath)
{
    ChannelAddress channel;
    channel.address.sun_family = AF_UNIX;
    std::string path = folderPath + "/" + kForwardChannelName;
    if (path.size() >= sizeof channel.address.sun_path)
        path = "/proc/self/fd/" + std::to_string(folder.Get()) + "/" + kForwardChannelName;
    if (path.size() >= sizeof channel.address.sun_path)
        return std::nullopt;
    path.copy(channel.address.sun_path, path.size());
    channel.size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return channel;
}

sys::Result<UniqueFd> OpenFolder(const std::string& folder)
{
    return sys::Open(folder.c_str(), O_PATH | O_DIRECTORY);
}

bool SameUser(const UniqueFd& connection)
{
    const auto peer = sys::PeerCredentials(connection);
    return peer.Ok() && peer.Value().uid == ::geteuid();
}

// Reads up to the first newline, the peer's end or the socket's receive timeout; a line longer
// than any message of the channel is no message of it.
std::string ReadLine(const UniqueFd& connection)
{
    std::string line;
    std::array<char, 16> chunk{};
    while (line.size() < chunk.size() && line.find('\n') == std::string::npos) {
        const auto got = sys::Read(connection, chunk);
        if (!got.Ok() || got.Value() == 0)
            break;
        line.append(chunk.data(), got.Value());
    }
    return line;
}

template <typename T>
sys::Result<std::unique_ptr<ForwardChannel>> Failed(const sys::Result<T>& step)
{
    return sys::Result<std::unique_ptr<ForwardChannel>>::Failure(step.Error());
}

} // namespace

sys::Result<std::unique_ptr<ForwardChannel>> ForwardChannel::Open(const std::string& folder,
                                                                  std::function<bool()> bringForward)
{
    auto opened = OpenFolder(folder);
    if (!opened.Ok())
        return Failed(opened);
    UniqueFd folderFd = std::move(opened).Value();
    const std::optional<ChannelAddress> channel = AddressIn(folderFd, folder);
    if (!channel)
        return sys::Result<std::unique_ptr<ForwardChannel>>::Failure(ENAMETOOLONG);
    // A copy that ended without taking its name away (killed, or a crash) left it standing.
    if (const auto removed = sys::UnlinkAt(folderFd, kForwardChannelName); !removed.Ok() && removed.Error() != ENOENT)
        return Failed(removed);
    auto socket = sys::Socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (!socket.Ok())
        return Failed(socket);
    const UniqueFd& listener = socket.Value();
    if (const auto bound = sys::Bind(listener, reinterpret_cast<const sockaddr*>(&channel->address), channel->size);
        !bound.Ok())
        return Failed(bound);
    if (const auto listening = sys::Listen(listener, 8); !listening.Ok())
        return Failed(listening);
    auto stop = sys::Pipe(false);
    if (!stop.Ok())
        return Failed(stop);
    sys::PipeEnds ends = std::move(stop).Value();
    auto made = std::make_unique<ForwardChannel>(Made{}, std::move(folderFd), std::move(socket).Value(),
                                                 std::move(ends.read), std::move(ends.write));
    try {
        made->thread_ = std::thread([channelPtr = made.get(), action = std::move(bringForward)] { channelPtr->Serve(action); });
    } catch (const std::system_error& failure) {
        return sys::Result<std::unique_ptr<ForwardChannel>>::Failure(failure.code().value());
    }
    return made;
}

ForwardChannel::ForwardChannel(Made, UniqueFd folder, UniqueFd listener, UniqueFd stopRead, UniqueFd stopWrite)
    : folder_(std::move(folder)), listener_(std::move(listener)), stopRead_(std::move(stopRead)),
      stopWrite_(std::move(stopWrite))
{
}

ForwardChannel::~ForwardChannel()
{
    if (thread_.joinable()) {
        static_cast<void>(sys::WriteAll(stopWrite_, "\n"));
        thread_.join();
    }
    // Gone before the claim is given up, so a later start never finds a channel nobody serves.
    static_cast<void>(sys::UnlinkAt(folder_, kForwardChannelName));
}

void ForwardChannel::Serve(const std::function<bool()>& bringForward) const
{
    for (;;) {
        std::array<pollfd, 2> waits{pollfd{listener_.Get(), POLLIN, 0}, pollfd{stopRead_.Get(), POLLIN, 0}};
        const auto ready = sys::Poll(waits, -1);
        if (!ready.Ok() || waits[1].revents != 0)
            return;
        if (waits[0].revents == 0)
            continue;
        auto accepted = sys::Accept(listener_);
        if (!accepted.Ok())
            continue;
        const UniqueFd& connection = accepted.Value();
        if (!SameUser(connection))
            continue;
        static_cast<void>(sys::SetOption(connection, SOL_SOCKET, SO_RCVTIMEO, &kRequestWait, sizeof kRequestWait));
        if (ReadLine(connection) == kRequest && bringForward())
            static_cast<void>(sys::SendAll(connection, kAnswer));
    }
}

ForwardAnswer AskForward(const std::string& folder)
{
    const auto opened = OpenFolder(folder);
    if (!opened.Ok())
        return ForwardAnswer::NoAnswer;
    const std::optional<ChannelAddress> channel = AddressIn(opened.Value(), folder);
    if (!channel)
        return ForwardAnswer::NoAnswer;
    for (int attempt = 0; attempt < kListenTries; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(kListenWait);
        auto socket = sys::Socket(AF_UNIX, SOCK_STREAM, 0);
        if (!socket.Ok())
            return ForwardAnswer::NoAnswer;
        const UniqueFd& connection = socket.Value();
        const auto connected =
            sys::Connect(connection, reinterpret_cast<const sockaddr*>(&channel->address), channel->size);
        if (!connected.Ok()) {
            if (connected.Error() == ENOENT || connected.Error() == ECONNREFUSED)
                continue;
            return ForwardAnswer::NoAnswer;
        }
        if (!SameUser(connection))
            return ForwardAnswer::NoAnswer;
        static_cast<void>(sys::SetOption(connection, SOL_SOCKET, SO_RCVTIMEO, &kAnswerWait, sizeof kAnswerWait));
        if (!sys::SendAll(connection, kRequest).Ok())
            return ForwardAnswer::NoAnswer;
        return ReadLine(connection) == kAnswer ? ForwardAnswer::BroughtForward : ForwardAnswer::NoAnswer;
    }
    return ForwardAnswer::NoAnswer;
}

} // namespace platform
