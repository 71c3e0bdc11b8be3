// The desktop queue's claim on the user profile's folder (WinClaimUserProfile), given up when
// that queue ends.
#pragma once

#include "platform/base/internal.h"

namespace platform {

// Before the signal watch stops: a later start must never signal a copy that no longer
// answers the request.
void ReleaseUserProfileClaim();

} // namespace platform
