#include "platform/usage/store_aside.h"

#include "platform/base/system.h"

#include <cerrno>

namespace platform {

std::optional<std::string> KeepStoreAside(const std::string& path, int& error)
{
    for (unsigned long n = 1;; ++n) {
        const std::string aside = path + ".damaged-" + std::to_string(n);
        const auto taken = sys::Stat(aside.c_str());
        if (taken.Ok())
            continue;
        if (taken.Error() != ENOENT) {
            error = taken.Error();
            return std::nullopt;
        }
        if (const auto moved = sys::Rename(path.c_str(), aside.c_str()); !moved.Ok()) {
            error = moved.Error();
            return std::nullopt;
        }
        // A log without its store is of no use to the new one, whose first write would
        // otherwise read it as its own.
        (void)sys::Rename((path + "-wal").c_str(), (aside + "-wal").c_str());
        (void)sys::Unlink((path + "-shm").c_str());
        return aside;
    }
}

} // namespace platform
