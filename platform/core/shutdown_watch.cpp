#include "platform/core/shutdown_watch.h"

#include "platform/base/system.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::array kEndingSignals = {SIGTERM, SIGHUP, SIGINT};
constexpr char kSignalled = 1;
constexpr char kStop = 0;

// The pipe's write end as the handler sees it; a lock-free word is safe to read there.
std::atomic<int> signalFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnEndingSignal(int)
{
    const int saved = errno;
    const int fd = signalFd.load();
    // A full pipe already holds a wake-up, so a write that fails loses nothing. The result is
    // kept in a variable: a cast to void does not quieten GCC's fortified write.
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, &kSignalled, 1);
    }
    errno = saved;
}

void ReadSignals(const UniqueFd& fd, const std::function<void()>& onSignal)
{
    for (;;) {
        char byte = kStop;
        const auto got = sys::Read(fd, std::span(&byte, 1));
        if (!got.Ok() || got.Value() == 0 || byte == kStop)
            return;
        onSignal();
    }
}

// The handlers and the thread that reads what they write. Ending it (at the desktop queue's
// end, or when the process exits from the start-up) gives the signals their earlier handling
// back and waits for the reader.
class Watch {
public:
    Watch(sys::PipeEnds pipe, std::function<void()> onSignal)
        : readEnd_(std::move(pipe.read)), writeEnd_(std::move(pipe.write))
    {
        signalFd = writeEnd_.Get();
        struct sigaction action{};
        action.sa_handler = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
            ::sigaction(kEndingSignals[i], &action, &previous_[i]);
        reader_ = std::thread([this, onSignal = std::move(onSignal)] { ReadSignals(readEnd_, onSignal); });
    }

    ~Watch()
    {
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
            ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
        signalFd = -1;
        static_cast<void>(sys::WriteAll(writeEnd_, std::string_view(&kStop, 1)));
        reader_.join();
    }

    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

private:
    UniqueFd readEnd_;
    UniqueFd writeEnd_;
    std::array<struct sigaction, kEndingSignals.size()> previous_{};
    std::thread reader_;
};

std::mutex watchLock;
std::optional<Watch> watch;

} // namespace

void StartShutdownWatch(std::function<void()> onSignal)
{
    const std::scoped_lock hold(watchLock);
    if (watch)
        return;
    // A burst of signals must never block the handler: bytes beyond the pipe's room are lost,
    // and one is enough.
    auto pipe = sys::Pipe(true);
    if (pipe.Ok())
        watch.emplace(std::move(pipe).Value(), std::move(onSignal));
}

void StopShutdownWatch()
{
    const std::scoped_lock hold(watchLock);
    watch.reset();
}

} // namespace platform
