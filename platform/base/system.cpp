/*
 * Wraps system calls thinly and turns the kernel's answers into Results. Most wrappers hand a
 * lambda to Retry, then shape what comes back with Status, Size or Owned, depending on whether the
 * caller needs no value, a count, or a descriptor to own. WriteAll and SendAll loop until their
 * bytes are gone. A few, such as Connect and Poll, bypass Retry because making the call again
 * would change its meaning, and read errno themselves.
 */
#include "platform/base/system.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::sys {

namespace {

// The one rule for interrupted calls: a call that fails with EINTR did nothing and is made
// again; any other failure is returned with its errno.
template <typename Call>
auto Retry(Call call) -> Result<decltype(call())>
{
    for (;;) {
        const auto result = call();
        if (result >= 0)
            return result;
        // errno is read right after the call, before anything else can overwrite it.
        if (errno != EINTR)
            return Result<decltype(call())>::Failure(errno);
    }
}

// Drops the value and keeps success or the errno, for calls whose result says nothing more, such
// as the offset 0 from lseek.
template <typename T>
Result<> Status(const Result<T>& result)
{
    return result.Ok() ? Success() : Result<>::Failure(result.Error());
}

// Retry lets only results of 0 or more through as values, so the cast to unsigned never turns a -1
// into a huge count.
template <typename T>
Result<std::size_t> Size(const Result<T>& result)
{
    return result.Ok() ? Result<std::size_t>(static_cast<std::size_t>(result.Value()))
                       : Result<std::size_t>::Failure(result.Error());
}

// A UniqueFd is built round the number only when the call succeeded; a failure carries just its
// errno.
Result<UniqueFd> Owned(const Result<int>& fd)
{
    return fd.Ok() ? Result<UniqueFd>(UniqueFd(fd.Value())) : Result<UniqueFd>::Failure(fd.Error());
}

} // namespace

Result<UniqueFd> Open(const char* path, int flags, mode_t mode)
{
    const auto fd = Retry([&] { return ::open(path, flags | O_CLOEXEC, mode); });
    return Owned(fd);
}

// One read, not a loop: the count may be less than the buffer's size, and 0 means the end of the
// file.
Result<std::size_t> Read(const UniqueFd& fd, std::span<char> buffer)
{
    return Size(Retry([&] { return ::read(fd.Get(), buffer.data(), buffer.size()); }));
}

Result<> WriteAll(const UniqueFd& fd, std::string_view bytes)
{
    return WriteAll(fd.Get(), bytes);
}

Result<> WriteAll(int fd, std::string_view bytes)
{
    // Empty input makes no call and succeeds.
    while (!bytes.empty()) {
        const auto put = Retry([&] { return ::write(fd, bytes.data(), bytes.size()); });
        // Bytes taken by earlier rounds stay written, and the failure does not say how many there
        // were.
        if (!put.Ok())
            return Status(put);
        // Without this test a write that keeps taking nothing would loop here for ever.
        if (put.Value() == 0)
            return Result<>::Failure(EIO);
        // After a short write only the rest goes out: if 4 of 10 bytes were taken, the next round
        // offers the last 6.
        bytes.remove_prefix(static_cast<std::size_t>(put.Value()));
    }
    return Success();
}

Result<PipeEnds> Pipe(bool nonBlockingWrite)
{
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return Result<PipeEnds>::Failure(errno);
    // Both ends get their owners before fcntl can fail, so the early return below does not leak
    // them.
    PipeEnds pipe{UniqueFd(ends[0]), UniqueFd(ends[1])};
    // F_SETFL replaces the status flags, of which a new pipe's write end has none to lose;
    // close-on-exec is a descriptor flag and stays set.
    if (nonBlockingWrite && ::fcntl(ends[1], F_SETFL, O_NONBLOCK) != 0)
        return Result<PipeEnds>::Failure(errno);
    return pipe;
}

Result<> Rewind(const UniqueFd& fd)
{
    return Status(Retry([&] { return ::lseek(fd.Get(), 0, SEEK_SET); }));
}

Result<> Sync(const UniqueFd& fd)
{
    return Status(Retry([&] { return ::fsync(fd.Get()); }));
}

// If operation lacks LOCK_NB the call waits for the lock, and since Retry repeats it after EINTR,
// a signal does not end that wait.
Result<> Lock(const UniqueFd& fd, int operation)
{
    return Status(Retry([&] { return ::flock(fd.Get(), operation); }));
}

namespace {

// The zeroed l_start and l_len matter: a length of 0 reaches from the start to the end of the file
// however far it grows.
struct flock WholeFileWriteLock()
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return lock;
}

} // namespace

Result<> LockForProcess(const UniqueFd& fd)
{
    struct flock lock = WholeFileWriteLock();
    return Status(Retry([&] { return ::fcntl(fd.Get(), F_SETLK, &lock); }));
}

Result<> ChangeMode(const UniqueFd& fd, mode_t mode)
{
    return Status(Retry([&] { return ::fchmod(fd.Get(), mode); }));
}

Result<struct stat> Stat(const char* path)
{
    struct stat st {};
    const auto done = Retry([&] { return ::stat(path, &st); });
    return done.Ok() ? Result<struct stat>(st) : Result<struct stat>::Failure(done.Error());
}

Result<struct stat> Stat(const UniqueFd& fd)
{
    struct stat st {};
    const auto done = Retry([&] { return ::fstat(fd.Get(), &st); });
    return done.Ok() ? Result<struct stat>(st) : Result<struct stat>::Failure(done.Error());
}

Result<> Rename(const char* from, const char* to)
{
    return Status(Retry([&] { return ::rename(from, to); }));
}

Result<> Unlink(const char* path)
{
    return Status(Retry([&] { return ::unlink(path); }));
}

Result<> UnlinkAt(const UniqueFd& folder, const char* name)
{
    return Status(Retry([&] { return ::unlinkat(folder.Get(), name, 0); }));
}

Result<UniqueFd> CreateUnique(std::string& name)
{
    const std::string pattern = name;
    const auto fd = Retry([&] {
        // A try that failed leaves its own characters where the X's were.
        name = pattern;
        return ::mkostemp(name.data(), O_CLOEXEC);
    });
    return Owned(fd);
}

pid_t ThreadId()
{
    return ::gettid();
}

Result<UniqueFd> Socket(int domain, int type, int protocol)
{
    const auto fd = Retry([&] { return ::socket(domain, type | SOCK_CLOEXEC, protocol); });
    return Owned(fd);
}

Result<> SetOption(const UniqueFd& fd, int level, int name, const void* value, socklen_t size)
{
    return Status(Retry([&] { return ::setsockopt(fd.Get(), level, name, value, size); }));
}

Result<> Bind(const UniqueFd& fd, const sockaddr* address, socklen_t size)
{
    return Status(Retry([&] { return ::bind(fd.Get(), address, size); }));
}

Result<> Listen(const UniqueFd& fd, int backlog)
{
    return Status(Retry([&] { return ::listen(fd.Get(), backlog); }));
}

Result<UniqueFd> Accept(const UniqueFd& fd)
{
    return Owned(Retry([&] { return ::accept4(fd.Get(), nullptr, nullptr, SOCK_CLOEXEC); }));
}

Result<> Connect(const UniqueFd& fd, const sockaddr* address, socklen_t size)
{
    return ::connect(fd.Get(), address, size) == 0 ? Success() : Result<>::Failure(errno);
}

Result<unsigned> InterfaceIndex(const UniqueFd& socket, const char* name)
{
    // Zeroed first, so the copy below, which leaves out the NUL, still ends in one.
    ifreq request{};
    const std::size_t length = std::strlen(name);
    // The field must hold the name and its NUL. With Linux's 16-byte field a name of 15 characters
    // passes, and one of 16 fails here without asking the kernel.
    if (length >= sizeof request.ifr_name)
        return Result<unsigned>::Failure(ENODEV);
    std::memcpy(request.ifr_name, name, length);
    const auto asked = Retry([&] { return ::ioctl(socket.Get(), SIOCGIFINDEX, &request); });
    if (!asked.Ok())
        return Result<unsigned>::Failure(asked.Error());
    // The kernel answers in the same structure that carried the name in.
    return static_cast<unsigned>(request.ifr_ifindex);
}

Result<ucred> PeerCredentials(const UniqueFd& fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return Result<ucred>::Failure(errno);
    return peer;
}

// As with WriteAll, a failure may come after part of bytes has already been sent.
Result<> SendAll(const UniqueFd& fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto put = Retry([&] { return ::send(fd.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL); });
        if (!put.Ok())
            return Status(put);
        bytes.remove_prefix(static_cast<std::size_t>(put.Value()));
    }
    return Success();
}

Result<socklen_t> SocketName(const UniqueFd& fd, sockaddr* address, socklen_t size)
{
    // Goes in as the room at address and comes back as the address's full size, so a result larger
    // than size means the address was cut.
    socklen_t length = size;
    const auto done = Retry([&] { return ::getsockname(fd.Get(), address, &length); });
    return done.Ok() ? Result<socklen_t>(length) : Result<socklen_t>::Failure(done.Error());
}

Result<std::size_t> SendTo(const UniqueFd& fd, std::span<const std::byte> bytes, const sockaddr* to,
                           socklen_t toSize)
{
    return Size(Retry([&] { return ::sendto(fd.Get(), bytes.data(), bytes.size(), 0, to, toSize); }));
}

// The count tells how many entries from the front of messages were filled. With no timeout passed,
// flags and the socket's own mode decide whether the call waits.
Result<std::size_t> ReceiveMessages(const UniqueFd& fd, std::span<mmsghdr> messages, int flags)
{
    return Size(Retry([&] {
        return ::recvmmsg(fd.Get(), messages.data(), static_cast<unsigned>(messages.size()), flags, nullptr);
    }));
}

Result<int> Poll(std::span<pollfd> fds, int timeoutMs)
{
    // Not put through Retry, which would start the full timeout afresh: a wait of 1000 ms
    // interrupted after 900 would run for another 1000.
    const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
    if (ready >= 0)
        return ready;
    return errno == EINTR ? Result<int>(0) : Result<int>::Failure(errno);
}

} // namespace platform::sys
