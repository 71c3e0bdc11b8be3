#include "platform/base/profile_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

constexpr std::string_view kFileName = "profile.ini";

std::string HomeDirectory()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    passwd entry{};
    passwd* found = nullptr;
    std::array<char, 4096> buffer{};
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return ".";
}

} // namespace

std::string UserProfilePath()
{
    if (const char* dir = std::getenv("TARNWICK_CONFIG_DIR"); dir != nullptr && *dir != '\0')
        return std::string(dir) + "/" + std::string(kFileName);
    // A relative XDG_CONFIG_HOME is invalid by the base-directory rules and is ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string base = xdg != nullptr && *xdg == '/' ? std::string(xdg) : HomeDirectory() + "/.config";
    return base + "/tarnwick/" + std::string(kFileName);
}

} // namespace platform
