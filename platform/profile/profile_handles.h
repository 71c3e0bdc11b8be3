// The open private profiles. Any thread may open, use and close profiles; a call still running
// on a profile that another thread closes finishes on its own reference.
#pragma once

#include "platform/profile/order.h"

#include "platform/base/handle_table.h"
#include "platform/profile/profile_file.h"

namespace platform {

// At most this many private profiles are open at once; opening one more fails.
inline constexpr std::size_t kMaxOpenProfiles = 256;

HandleTable<ProfileFile>& OpenProfiles();

} // namespace platform
