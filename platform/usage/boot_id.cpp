/*
 * Gives the text of the kernel's boot id file, trimmed at its end, or of another file put in its
 * place at run time. Reader and setter share one path under a mutex, so they may run on different
 * threads.
 */
#include "platform/usage/boot_id.h"

#include "platform/base/small_file.h"

#include <array>
#include <mutex>
#include <string_view>
#include <utility>

namespace platform {

namespace {

constexpr const char* kKernelBootId = "/proc/sys/kernel/random/boot_id";

struct BootIdFile {
    std::mutex mutex;
    std::string path = kKernelBootId;
};

BootIdFile& TheBootIdFile()
{
    static BootIdFile file;
    return file;
}

} // namespace

std::string ReadBootId()
{
    std::string path;
    {
        // The path is copied under the lock, so the file is read without holding it.
        BootIdFile& file = TheBootIdFile();
        const std::lock_guard lock(file.mutex);
        path = file.path;
    }
    // A UUID and its line end.
    std::array<char, 64> text{};
    const auto read = ReadSmallFile(path.c_str(), std::span(text.data(), text.size() - 1));
    // An unreadable file gives an empty id, as does one of only spaces and newlines.
    if (!read.Ok())
        return {};
    std::string_view id(text.data(), read.Value());
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.remove_suffix(1);
    return std::string(id);
}

void SetBootIdFile(std::string path)
{
    BootIdFile& file = TheBootIdFile();
    const std::lock_guard lock(file.mutex);
    // An empty path brings the kernel's file back.
    file.path = path.empty() ? std::string(kKernelBootId) : std::move(path);
}

} // namespace platform
