// A table of objects addressed by 32-bit handles that carry a generation count. A handle
// names its object only while the object is in the table; once it is removed, or its slot is
// reused, the old handle finds nothing. Safe to use from any thread.
#pragma once

#include "platform/base/internal.h"

#include "platform/pmtypes.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

template <typename T>
class HandleTable {
public:
    // Slot numbers stay below 0xFFFF, so no handle is all ones (HINI_USERPROFILE).
    static constexpr size_t kMaxSlots = 0xFFFE;

    // A table for kinds that bound how many objects may be open at once.
    explicit HandleTable(size_t capacity = kMaxSlots) : capacity_(std::min(capacity, kMaxSlots)) {}

    // Handles are (generation << 16) | (slot + 1): never 0 and, with generations starting at 1,
    // never one of the small special handle values. NULLHANDLE when every slot is taken.
    LHANDLE Add(std::shared_ptr<T> object)
    {
        const std::lock_guard lock(mutex_);
        size_t index;
        if (!free_.empty()) {
            index = free_.front();
            free_.pop_front();
        } else {
            if (slots_.size() >= capacity_)
                return NULLHANDLE;
            index = slots_.size();
            slots_.push_back({});
        }
        Slot& slot = slots_[index];
        slot.object = std::move(object);
        return MakeHandle(index, slot.generation);
    }

    std::shared_ptr<T> Find(LHANDLE handle) const
    {
        const std::lock_guard lock(mutex_);
        const Slot* slot = SlotOf(slots_, handle);
        return slot ? slot->object : nullptr;
    }

    // Takes the object out of the table; the handle goes stale at once.
    std::shared_ptr<T> Remove(LHANDLE handle)
    {
        const std::lock_guard lock(mutex_);
        Slot* slot = SlotOf(slots_, handle);
        if (!slot)
            return nullptr;
        std::shared_ptr<T> object = std::move(slot->object);
        slot->object.reset();
        slot->generation = slot->generation == kMaxGeneration ? 1 : slot->generation + 1;
        // Freed slots are reused oldest first, so a stale handle stays stale as long as possible.
        free_.push_back(IndexOf(handle));
        return object;
    }

    template <typename Pred>
    std::vector<std::shared_ptr<T>> Select(Pred pred) const
    {
        const std::lock_guard lock(mutex_);
        std::vector<std::shared_ptr<T>> selected;
        for (const Slot& slot : slots_)
            if (slot.object && pred(*slot.object))
                selected.push_back(slot.object);
        return selected;
    }

private:
    static constexpr ULONG kMaxGeneration = 0xFFFF;

    struct Slot {
        std::shared_ptr<T> object;
        ULONG generation = 1;
    };

    static LHANDLE MakeHandle(size_t index, ULONG generation)
    {
        return (generation << 16) | static_cast<ULONG>(index + 1);
    }
    static size_t IndexOf(LHANDLE handle) { return (handle & 0xFFFF) - 1; }

    // Serves both the const and the mutable lookups.
    template <typename Table>
    static auto SlotOf(Table& table, LHANDLE handle) -> decltype(&table[0])
    {
        if ((handle & 0xFFFF) == 0)
            return nullptr;
        const size_t index = IndexOf(handle);
        if (index >= table.size())
            return nullptr;
        auto& slot = table[index];
        if (!slot.object || slot.generation != handle >> 16)
            return nullptr;
        return &slot;
    }

    const size_t capacity_;
    mutable std::mutex mutex_;
    std::vector<Slot> slots_;
    std::deque<size_t> free_;
};

} // namespace platform
