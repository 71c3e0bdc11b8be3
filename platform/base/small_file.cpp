#include "platform/base/small_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

struct OpenResult {
    int fd;
    int error;
};

OpenResult OpenForReading(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    return {fd, fd < 0 ? errno : 0};
}

ReadResult ReadSome(int fd, std::span<char> buffer)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n >= 0)
            return {static_cast<std::size_t>(n), 0};
        if (errno != EINTR)
            return {0, errno};
    }
}

// The descriptor is only read from, so a failing close loses nothing worth reporting.
void Close(int fd) { ::close(fd); }

} // namespace

ReadResult ReadSmallFile(const char* path, std::span<char> buffer)
{
    const OpenResult opened = OpenForReading(path);
    if (opened.fd < 0)
        return {0, opened.error};
    const ReadResult result = ReadSome(opened.fd, buffer);
    Close(opened.fd);
    return result;
}

} // namespace platform
