// The desktop queue's claim on the user profile's folder.
#include "platform/base/profile_paths.h"
#include "platform/core/process/running_copy.h"
#include "platform/core/process/signal_watch.h"
#include "platform/core/window_core.h"
#include "platform/pmwin.h"

#include <filesystem>

BOOL WinClaimUserProfile(HAB hab)
{
    using namespace platform;
    // Only the desktop thread can bring the window forward. A copy without the signal watch
    // must not hold the folder either: an older version's second start still sends the holder
    // SIGUSR1, which would end it by default.
    if (!IsAnchorOfThisThread(hab) || CurrentQueue() == nullptr || CurrentQueue() != DisplayQueue() ||
        !SignalWatchRunning())
        return TRUE;
    const std::filesystem::path folder = std::filesystem::path(UserProfilePath()).parent_path();
    return ClaimFolder(folder, BringDesktopForward) ? TRUE : FALSE;
}
