// The text form of a profile, as a person can read and edit it (docs/PROFILE_FORMAT.md):
//
//   [application]
//   key = "value with \x00 escapes"
//
// Every byte of a name or value round-trips exactly.
#pragma once

#include "platform/profile/order.h"

#include "platform/profile/profile_data.h"

#include <string>
#include <string_view>

namespace platform {

struct ParsedProfile {
    ProfileData data;
    // Some line could not be read, or a key stood twice: the readable parts are in data, and
    // the text holds something that a rewrite would lose.
    bool damaged = false;
};

ParsedProfile ParseProfile(std::string_view text);
std::string SerializeProfile(const ProfileData& data);

} // namespace platform
