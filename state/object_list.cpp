/*
 * Chooses the path of the object list, for reading or for writing, from the folder of the user
 * profile.
 */
#include "state/object_list.h"

#include "platform/prf.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

std::filesystem::path UserProfileFolder()
{
    // Asked twice: the first call, without buffers, gives the name lengths that size them, the
    // second fills in the names.
    PRFPROFILE profile{};
    PrfQueryProfile(NULLHANDLE, &profile);
    std::vector<char> user(profile.cchUserName);
    std::vector<char> system(profile.cchSysName);
    profile.pszUserName = user.data();
    profile.pszSysName = system.data();
    if (!PrfQueryProfile(NULLHANDLE, &profile))
        return ".";
    return std::filesystem::path(user.data()).parent_path();
}

} // namespace

std::optional<std::string> ObjectListToRead()
{
    // With an error code exists does not throw; a path that cannot be examined counts as absent.
    std::error_code error;
    for (const std::filesystem::path& path : {UserProfileFolder() / kObjectProfile, std::filesystem::path(kObjectProfile)})
        if (std::filesystem::exists(path, error))
            return path.string();
    return std::nullopt;
}

std::string ObjectListToWrite()
{
    const std::filesystem::path folder = UserProfileFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return (folder / kObjectProfile).string();
}
