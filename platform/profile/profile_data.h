// The contents of one profile: applications in the order they were created, each holding keys
// with raw byte values in the order they were created. Names and values are byte strings; a
// value may hold any byte, NUL included. An application always holds at least one key.
#pragma once

#include "platform/profile/order.h"

#include "platform/profile/ordered_map.h"

#include <string>
#include <string_view>

namespace platform {

using ProfileApp = OrderedMap<std::string>;

class ProfileData {
public:
    const OrderedMap<ProfileApp>& Apps() const { return apps_; }
    const std::string* Find(std::string_view app, std::string_view key) const;

    void Set(std::string_view app, std::string_view key, std::string_view value);
    // An application left without keys goes too. false when nothing was there.
    bool EraseKey(std::string_view app, std::string_view key);
    bool EraseApp(std::string_view app) { return apps_.Erase(app); }

    bool operator==(const ProfileData&) const = default;

private:
    OrderedMap<ProfileApp> apps_;
};

} // namespace platform
