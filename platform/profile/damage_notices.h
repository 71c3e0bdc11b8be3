// What the profile store says of a damaged profile file it keeps aside: which file, and where
// the copy of what it held is. A settings file that silently reads as defaults is worse than a
// message nobody reads, so each notice goes to standard error and waits for the program's box.
#pragma once

#include "platform/profile/order.h"

#include <optional>
#include <string>

namespace platform {

// Tells that the profile at path is damaged and kept aside as aside, or, without a copy, why
// none could be made (error, an errno; 0 for none known). A notice is told once a run, however
// often the file is read or written: on standard error, and to the calling thread's notices.
void TellDamaged(const std::string& path, const std::optional<std::string>& aside, int error);

// The calling thread's oldest notice that was told and not yet taken; nullopt when there is none.
std::optional<std::string> TakeDamageNotice();

} // namespace platform
