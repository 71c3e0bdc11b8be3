// One running copy per settings folder. The claim is a process-owned write lock on a file in
// the user profile's folder: the kernel drops it when the holder ends in any way, so a crashed
// copy never blocks the next start. The copy holding the claim answers on its request channel
// beside the lock; a later start finding the lock held asks there, and only an answer from a
// copy of the same user makes it step back. Whoever else holds the lock is never signalled or
// otherwise touched: the start says so and runs beside it.
#include "platform/core/process/running_copy.h"

#include "platform/base/system.h"
#include "platform/core/process/forward_channel.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

namespace {

constexpr const char* kClaimName = "running.lock";

std::mutex claimMutex;
std::optional<UniqueFd> claim;
std::unique_ptr<ForwardChannel> channel;

enum class Claim { Held, HeldElsewhere, Unclaimable };

Claim TryClaim(const std::filesystem::path& folder, const std::function<bool()>& bringForward)
{
    const std::string path = (folder / kClaimName).string();
    auto opened = sys::Open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (!opened.Ok())
        return Claim::Unclaimable;
    // A holder that ends while it is asked leaves the lock free: try again, a few times, since
    // a flapping autostart could otherwise keep the race going.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto locked = sys::LockForProcess(opened.Value());
        if (locked.Ok()) {
            // A claim nobody can ask forward would only turn later starts away unanswered;
            // closing the lock's descriptor gives it up.
            auto listening = ForwardChannel::Open(folder.string(), bringForward);
            if (!listening.Ok()) {
                std::fprintf(stderr, "tarnwick: no request channel could be opened in %s: %s; a later start runs beside this copy\n",
                             folder.c_str(), std::strerror(listening.Error()));
                return Claim::Unclaimable;
            }
            channel = std::move(listening).Value();
            claim = std::move(opened).Value();
            return Claim::Held;
        }
        if (locked.Error() != EAGAIN && locked.Error() != EACCES)
            return Claim::Unclaimable;
        if (AskForward(folder.string()) == ForwardAnswer::BroughtForward)
            return Claim::HeldElsewhere;
    }
    std::fprintf(stderr,
                 "tarnwick: %s is locked, but no running copy of Tarnwick answers for it; running as a second copy, "
                 "which saves only the settings it changes\n",
                 path.c_str());
    return Claim::Unclaimable;
}

} // namespace

bool ClaimFolder(const std::filesystem::path& folder, const std::function<bool()>& bringForward)
{
    const std::lock_guard lock(claimMutex);
    if (claim)
        return true;
    std::error_code ignored; // a folder that cannot be made is a claim that cannot be taken
    std::filesystem::create_directories(folder, ignored);
    return TryClaim(folder, bringForward) != Claim::HeldElsewhere;
}

void ReleaseFolderClaim()
{
    const std::lock_guard lock(claimMutex);
    channel.reset();
    claim.reset();
}

} // namespace platform
