// Where the profiles live on disk.
#pragma once

#include "platform/base/internal.h"

#include <string>

namespace platform {

// The user profile: "profile.ini" in $TARNWICK_CONFIG_DIR when that is set, else in the
// "tarnwick" folder of the XDG configuration directory ($XDG_CONFIG_HOME, ~/.config).
std::string UserProfilePath();

} // namespace platform
