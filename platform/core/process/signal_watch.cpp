#include "platform/core/process/signal_watch.h"

#include "platform/base/system.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// What the pipe carries: a signal's kind, or the watch's own stop.
constexpr char kStop = 0;
constexpr char kEnding = 1;
constexpr char kForward = 2;

struct WatchedSignal {
    int number;
    char kind;
};
constexpr std::array kWatchedSignals = {WatchedSignal{SIGTERM, kEnding}, WatchedSignal{SIGHUP, kEnding},
                                        WatchedSignal{SIGINT, kEnding}, WatchedSignal{SIGUSR1, kForward}};

// The pipe's write end as the handler sees it; a lock-free word is safe to read there.
std::atomic<int> signalFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnWatchedSignal(int number)
{
    const int saved = errno;
    const int fd = signalFd.load();
    char kind = kEnding;
    for (const WatchedSignal& watched : kWatchedSignals) {
        if (watched.number == number)
            kind = watched.kind;
    }
    // A full pipe already holds a wake-up of the reader, which then has many to serve, so a
    // write that fails loses nothing that matters. The result is kept in a variable: a cast to
    // void does not quieten GCC's fortified write.
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, &kind, 1);
    }
    errno = saved;
}

void ReadSignals(const UniqueFd& fd, const SignalActions& actions)
{
    for (;;) {
        char byte = kStop;
        const auto got = sys::Read(fd, std::span(&byte, 1));
        if (!got.Ok() || got.Value() == 0 || byte == kStop)
            return;
        const std::function<void()>& action = byte == kForward ? actions.onForward : actions.onEnding;
        if (action)
            action();
    }
}

// The handlers and the thread that reads what they write. Ending it (at the desktop queue's
// end, or when the process exits from the start-up) gives the signals their earlier handling
// back and waits for the reader.
class Watch {
public:
    Watch(sys::PipeEnds pipe, SignalActions actions)
        : readEnd_(std::move(pipe.read)), writeEnd_(std::move(pipe.write))
    {
        // The reader first: a thread that cannot start (std::system_error) leaves no handler
        // writing to a pipe that is gone.
        reader_ = std::thread([this, actions = std::move(actions)] { ReadSignals(readEnd_, actions); });
        signalFd = writeEnd_.Get();
        struct sigaction action{};
        action.sa_handler = OnWatchedSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < kWatchedSignals.size(); ++i)
            ::sigaction(kWatchedSignals[i].number, &action, &previous_[i]);
    }

    ~Watch()
    {
        for (std::size_t i = 0; i < kWatchedSignals.size(); ++i)
            ::sigaction(kWatchedSignals[i].number, &previous_[i], nullptr);
        signalFd = -1;
        static_cast<void>(sys::WriteAll(writeEnd_, std::string_view(&kStop, 1)));
        reader_.join();
    }

    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

private:
    UniqueFd readEnd_;
    UniqueFd writeEnd_;
    std::array<struct sigaction, kWatchedSignals.size()> previous_{};
    std::thread reader_;
};

std::mutex watchLock;
std::optional<Watch> watch;

} // namespace

void StartSignalWatch(SignalActions actions)
{
    const std::scoped_lock hold(watchLock);
    if (watch)
        return;
    // A burst of signals must never block the handler: bytes beyond the pipe's room are lost,
    // and one is enough.
    auto pipe = sys::Pipe(true);
    int error = pipe.Ok() ? 0 : pipe.Error();
    if (pipe.Ok()) {
        try {
            watch.emplace(std::move(pipe).Value(), std::move(actions));
        } catch (const std::system_error& failure) {
            error = failure.code().value();
        }
    }
    if (!watch)
        std::fprintf(stderr, "tarnwick: the signal watch could not start: %s; a logout ends the program without saving\n",
                     std::strerror(error));
}

bool SignalWatchRunning()
{
    const std::scoped_lock hold(watchLock);
    return watch.has_value();
}

void StopSignalWatch()
{
    const std::scoped_lock hold(watchLock);
    watch.reset();
}

} // namespace platform
