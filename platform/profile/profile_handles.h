// The open private profiles. A handle is the slot number with a generation count, so a closed
// handle, or one reused since, names nothing. Any thread may open, use and close profiles; a
// call still running on a profile that another thread closes finishes on its own reference.
#pragma once

#include "platform/base/internal.h"

#include "platform/pmtypes.h"
#include "platform/profile/profile_file.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class ProfileHandles {
public:
    // NULLHANDLE when every slot is taken.
    HINI Add(std::shared_ptr<ProfileFile> file);
    std::shared_ptr<ProfileFile> Find(HINI hini) const;
    bool Remove(HINI hini);

private:
    struct Slot {
        std::uint16_t generation = 0;
        std::shared_ptr<ProfileFile> file;
    };

    // The slot number is kept below 0xFFFF so no handle equals HINI_USERPROFILE.
    static constexpr std::size_t kMaxOpen = 256;

    std::size_t IndexOf(HINI hini) const;

    mutable std::mutex mutex_;
    std::vector<Slot> slots_;
};

ProfileHandles& OpenProfiles();

} // namespace platform
