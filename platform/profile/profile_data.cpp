/*
 * Reaches values through two levels of ordered maps, application then key.
 */
#include "platform/profile/profile_data.h"

namespace platform {

const std::string* ProfileData::Find(std::string_view app, std::string_view key) const
{
    const ProfileApp* keys = apps_.Find(app);
    return keys == nullptr ? nullptr : keys->Find(key);
}

void ProfileData::Set(std::string_view app, std::string_view key, std::string_view value)
{
    apps_[app][key] = value;
}

bool ProfileData::EraseKey(std::string_view app, std::string_view key)
{
    ProfileApp* keys = apps_.Find(app);
    if (keys == nullptr || !keys->Erase(key))
        return false;
    // The last key takes its application along, so an empty one is never listed or written as a
    // lone header.
    if (keys->Empty())
        apps_.Erase(app);
    return true;
}

} // namespace platform
