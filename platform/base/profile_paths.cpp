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

// The program's folder in an XDG base directory: the folder $overrideVariable names, else
// "tarnwick" in $xdgVariable, else in fallback under the home folder. A relative base
// directory is invalid by the base-directory rules and is ignored.
std::string ProgramFolder(const char* overrideVariable, const char* xdgVariable, std::string_view fallback)
{
    if (const char* dir = std::getenv(overrideVariable); dir != nullptr && *dir != '\0')
        return dir;
    const char* xdg = std::getenv(xdgVariable);
    const std::string base = xdg != nullptr && *xdg == '/' ? std::string(xdg) : HomeDirectory() + "/" + std::string(fallback);
    return base + "/tarnwick";
}

} // namespace

std::string UserProfilePath()
{
    return ProgramFolder("TARNWICK_CONFIG_DIR", "XDG_CONFIG_HOME", ".config") + "/" + std::string(kFileName);
}

std::string UserStateFolder()
{
    return ProgramFolder("TARNWICK_STATE_DIR", "XDG_STATE_HOME", ".local/state");
}

} // namespace platform
