/*
 * Holds the one process-wide table of open profiles, built on first use.
 */
#include "platform/profile/profile_handles.h"

namespace platform {

HandleTable<ProfileFile>& OpenProfiles()
{
    static HandleTable<ProfileFile> profiles(kMaxOpenProfiles);
    return profiles;
}

} // namespace platform
