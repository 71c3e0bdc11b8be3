#include "platform/profile/profile_handles.h"

#include <algorithm>

namespace platform {

namespace {
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
}

HINI ProfileHandles::Add(std::shared_ptr<ProfileFile> file)
{
    const std::lock_guard lock(mutex_);
    auto free = std::ranges::find_if(slots_, [](const Slot& slot) { return slot.file == nullptr; });
    if (free == slots_.end()) {
        if (slots_.size() == kMaxOpen)
            return NULLHANDLE;
        free = slots_.insert(slots_.end(), Slot{});
    }
    free->generation = static_cast<std::uint16_t>(free->generation + 1);
    if (free->generation == 0)
        free->generation = 1;
    free->file = std::move(file);
    const auto index = static_cast<HINI>(free - slots_.begin());
    return static_cast<HINI>(free->generation) << 16 | (index + 1);
}

std::size_t ProfileHandles::IndexOf(HINI hini) const
{
    const std::size_t index = (hini & 0xFFFF) - 1;
    if ((hini & 0xFFFF) == 0 || index >= slots_.size())
        return kNoSlot;
    const Slot& slot = slots_[index];
    return slot.file != nullptr && slot.generation == hini >> 16 ? index : kNoSlot;
}

std::shared_ptr<ProfileFile> ProfileHandles::Find(HINI hini) const
{
    const std::lock_guard lock(mutex_);
    const std::size_t index = IndexOf(hini);
    return index == kNoSlot ? nullptr : slots_[index].file;
}

bool ProfileHandles::Remove(HINI hini)
{
    const std::lock_guard lock(mutex_);
    const std::size_t index = IndexOf(hini);
    if (index == kNoSlot)
        return false;
    slots_[index].file.reset();
    return true;
}

ProfileHandles& OpenProfiles()
{
    static ProfileHandles handles;
    return handles;
}

} // namespace platform
