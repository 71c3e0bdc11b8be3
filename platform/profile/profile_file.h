// One profile file on disk, shared safely with other threads and other processes.
//
// Reads see other processes' writes: the file is read again whenever it was replaced or
// changed since it was last read. Each write takes the file's advisory lock, reads the file
// afresh, changes it, writes a temporary file, syncs it and renames it over the old one, so
// neither a crash nor a second copy of the program leaves a torn or emptied file. A file that
// cannot be fully read is copied aside under a new name when it is first read or written, and
// the user is told where (damage_notices.h).
#pragma once

#include "platform/profile/order.h"

#include "platform/profile/profile_data.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

enum class ProfileDirectory { Existing, CreatedOnWrite };

// Why the calling thread's latest failed write failed, naming the file; empty before any.
const std::string& LatestWriteFailure();

class ProfileFile {
public:
    ProfileFile(std::string path, ProfileDirectory directory);

    const std::string& Path() const { return path_; }

    // Creates an empty file when there is none; false when that fails.
    bool Create();

    // The current contents; a missing file reads as empty. nullptr when the file exists but
    // cannot be read.
    std::shared_ptr<const ProfileData> Read();

    // Applies change to the current contents and stores the result when change returns true.
    // false when the file could not be written; the file then keeps its old contents.
    bool Update(const std::function<bool(ProfileData&)>& change);

    // Where the copy of a damaged file goes: the file's name with this suffix and a number.
    static constexpr const char* kDamagedSuffix = ".damaged-";
    // The file that a write builds before it replaces the profile: the name with this suffix,
    // its X's made into characters that no file in the folder has there yet.
    static constexpr const char* kTemporarySuffix = ".new-XXXXXX";

private:
    // What identifies one version of the file on disk.
    struct Stamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = -1;
        std::int64_t modifiedNs = 0;
        std::int64_t changedNs = 0;

        bool operator==(const Stamp&) const = default;
    };

    bool CacheIsCurrent(const Stamp& onDisk) const;
    // Update's work, with the lock held; TracedWrite does it for the profile channel.
    bool Write(const std::function<bool(ProfileData&)>& change);
    bool TracedWrite(const std::function<bool(ProfileData&)>& change);

    std::mutex mutex_;
    const std::string path_;
    const ProfileDirectory directory_;
    std::shared_ptr<const ProfileData> cached_;
    Stamp cachedStamp_;
    std::int64_t cachedAtNs_ = 0;
};

} // namespace platform
