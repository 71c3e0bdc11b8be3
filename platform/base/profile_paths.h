// Where the profiles and the program's other files live on disk.
#pragma once

#include "platform/base/internal.h"

#include <string>

namespace platform {

// The user profile: "profile.ini" in $TARNWICK_CONFIG_DIR when that is set, else in the
// "tarnwick" folder of the XDG configuration directory ($XDG_CONFIG_HOME, ~/.config).
std::string UserProfilePath();

// The folder of what the program keeps of its own between runs (the usage store):
// $TARNWICK_STATE_DIR when that is set, else the "tarnwick" folder of the XDG state directory
// ($XDG_STATE_HOME, ~/.local/state). It may not exist yet.
std::string UserStateFolder();

} // namespace platform
