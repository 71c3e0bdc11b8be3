// One running copy per settings folder: the claim on a folder, with the request channel on
// which its holder is asked forward (core/win_claim.cpp makes it the desktop queue's claim on
// the user profile's folder).
#pragma once

#include "platform/core/process/order.h"

#include <filesystem>
#include <functional>

namespace platform {

// Claims folder for this process, or asks the copy holding it forward. False only when a
// running copy of the same user holds it and answered that bringForward ran there; a claim that
// cannot be taken, or is held by something that does not answer, leaves this copy to run beside
// it (said on standard error). While held, a later start's request runs bringForward on the
// channel's thread. Claiming again while held changes nothing.
bool ClaimFolder(const std::filesystem::path& folder, const std::function<bool()>& bringForward);

// Gives the claim up, its channel first: before the actions bringForward needs stop, since a
// later start must never find a claim that no longer answers.
void ReleaseFolderClaim();

} // namespace platform
