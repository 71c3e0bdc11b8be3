// The system calls the layer makes, each wrapped once. A failed call comes back as a
// sys::Result holding its errno; a call that a signal interrupts before it did anything is
// made again (never close, which must not be repeated on Linux). Every descriptor opened here
// is close-on-exec and owned by a UniqueFd.
#pragma once

#include "platform/base/internal.h"

#include "platform/base/result.h"
#include "platform/base/unique_fd.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace platform::sys {

// Files.
Result<UniqueFd> Open(const char* path, int flags, mode_t mode = 0);
Result<std::size_t> Read(const UniqueFd& fd, std::span<char> buffer);
// Writes all of bytes, in one write where the kernel takes them whole; a write that takes
// nothing fails with EIO. The second form is for a descriptor the layer does not own
// (standard error).
Result<> WriteAll(const UniqueFd& fd, std::string_view bytes);
Result<> WriteAll(int fd, std::string_view bytes);
Result<> Rewind(const UniqueFd& fd);
Result<> Sync(const UniqueFd& fd);
Result<> Lock(const UniqueFd& fd, int operation);
// A write lock on the whole file that the kernel ties to this process, taken without waiting
// (EAGAIN or EACCES while another process holds it); it goes when the process ends or closes
// any descriptor of the file.
Result<> LockForProcess(const UniqueFd& fd);
Result<> ChangeMode(const UniqueFd& fd, mode_t mode);
Result<struct stat> Stat(const char* path);
Result<struct stat> Stat(const UniqueFd& fd);
Result<> Rename(const char* from, const char* to);
Result<> Unlink(const char* path);
// Removes the entry name (not a folder) of the folder open as folder.
Result<> UnlinkAt(const UniqueFd& folder, const char* name);
// Creates a new file for its owner alone (0600) under name, its last six characters "XXXXXX"
// replaced by ones no file in the folder has yet; name then holds the file's name. The create
// is exclusive, so nothing already standing at a name (a FIFO, a link) is opened or followed.
Result<UniqueFd> CreateUnique(std::string& name);

// A pipe, read end first; the write end does not block when wanted, so a signal handler
// writing to it never waits.
struct PipeEnds {
    UniqueFd read;
    UniqueFd write;
};
Result<PipeEnds> Pipe(bool nonBlockingWrite);

// The calling thread's id in the kernel, as /proc/PID/task and ps -L name it.
pid_t ThreadId();

// Sockets.
Result<UniqueFd> Socket(int domain, int type, int protocol);
Result<> SetOption(const UniqueFd& fd, int level, int name, const void* value, socklen_t size);
Result<> Bind(const UniqueFd& fd, const sockaddr* address, socklen_t size);
Result<> Listen(const UniqueFd& fd, int backlog);
// A connection waiting on a listening socket, close-on-exec.
Result<UniqueFd> Accept(const UniqueFd& fd);
// Not made again after EINTR: an interrupted connect goes on in the background.
Result<> Connect(const UniqueFd& fd, const sockaddr* address, socklen_t size);
// The kernel's index of the network interface named name (shorter than IF_NAMESIZE), asked on
// any open socket, so one socket serves many questions; ENODEV when no interface has the name.
Result<unsigned> InterfaceIndex(const UniqueFd& socket, const char* name);
// Who is at the other end of a connected local socket, as the kernel saw it at the connection.
Result<ucred> PeerCredentials(const UniqueFd& fd);
// Sends all of bytes on a connected socket; a peer that went away fails with EPIPE rather than
// raising SIGPIPE.
Result<> SendAll(const UniqueFd& fd, std::string_view bytes);
// The address the socket is bound to, written to address; the result is its size.
Result<socklen_t> SocketName(const UniqueFd& fd, sockaddr* address, socklen_t size);
Result<std::size_t> SendTo(const UniqueFd& fd, std::span<const std::byte> bytes, const sockaddr* to,
                           socklen_t toSize);
// The number of messages received.
Result<std::size_t> ReceiveMessages(const UniqueFd& fd, std::span<mmsghdr> messages, int flags);

// Waits for the descriptors' events, up to timeoutMs (-1: without end); the result is the number
// of descriptors with events. A signal ends the wait early with 0, as a timeout would.
Result<int> Poll(std::span<pollfd> fds, int timeoutMs);

} // namespace platform::sys
