// One running copy per settings folder. The claim is a process-owned write lock on a file in
// the user profile's folder: the kernel drops it when the holder ends in any way, so a crashed
// copy never blocks the next start, and a later start learns the holder's process from the lock
// itself and sends it SIGUSR1, which the signal watch turns into bringing the frames forward.
#include "platform/core/running_copy.h"

#include "platform/base/system.h"
#include "platform/core/signal_watch.h"
#include "platform/core/window_core.h"
#include "platform/pmwin.h"
#include "platform/profile/profile_paths.h"

#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

namespace {

constexpr const char* kClaimName = "running.lock";

std::mutex claimMutex;
std::optional<UniqueFd> claim;

enum class Claim { Held, HeldElsewhere, Unclaimable };

Claim TryClaim(const std::string& path)
{
    auto opened = sys::Open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (!opened.Ok())
        return Claim::Unclaimable;
    // A holder that ends between the failed lock and the question leaves the lock free: try
    // again, a few times, since a flapping autostart could otherwise keep the race going.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto locked = sys::LockForProcess(opened.Value());
        if (locked.Ok()) {
            claim = std::move(opened).Value();
            return Claim::Held;
        }
        if (locked.Error() != EAGAIN && locked.Error() != EACCES)
            return Claim::Unclaimable;
        const auto holder = sys::LockHolder(opened.Value());
        if (!holder.Ok())
            return Claim::Unclaimable;
        if (holder.Value() == 0)
            continue;
        // A holder gone since the question leaves the lock free too. One this process cannot
        // see (another PID namespace) or may not signal still runs on these settings; it simply
        // is not brought forward.
        if (const auto asked = sys::SendSignal(holder.Value(), SIGUSR1); !asked.Ok() && asked.Error() == ESRCH)
            continue;
        return Claim::HeldElsewhere;
    }
    return Claim::Unclaimable;
}

} // namespace

void ReleaseUserProfileClaim()
{
    const std::lock_guard lock(claimMutex);
    claim.reset();
}

} // namespace platform

BOOL WinClaimUserProfile(HAB hab)
{
    using namespace platform;
    // A copy that could not bring itself forward must not hold the folder: the request would
    // end it, as SIGUSR1 does by default.
    if (!IsAnchorOfThisThread(hab) || CurrentQueue() == nullptr || CurrentQueue() != DisplayQueue() ||
        !SignalWatchRunning())
        return TRUE;
    const std::lock_guard lock(claimMutex);
    if (claim)
        return TRUE;
    const std::filesystem::path folder = std::filesystem::path(UserProfilePath()).parent_path();
    std::error_code ignored; // a folder that cannot be made is a claim that cannot be taken
    std::filesystem::create_directories(folder, ignored);
    return TryClaim((folder / kClaimName).string()) == Claim::HeldElsewhere ? FALSE : TRUE;
}
