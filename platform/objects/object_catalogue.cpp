/*
 * Joins the host's current objects with handles remembered by object ID. Each snapshot asks the
 * host afresh and passes its objects through one process-wide registry. Both lookups search a new
 * snapshot, so an object the host no longer lists is not found, though its handle stays reserved
 * for its return.
 */
#include "platform/objects/object_catalogue.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

namespace platform {

namespace {

class HandleRegistry {
public:
    // The object's handle, given on first sight; NULLHANDLE when its kind has no numbers left.
    HOBJECT HandleOf(const HostObject& object)
    {
        const std::lock_guard lock(mutex_);
        if (const auto found = handles_.find(object.id); found != handles_.end())
            return found->second;
        // A kind not seen before starts at 0, so its first object gets number 1.
        USHORT& last = lastNumber_[object.kind];
        // Tested before the increment: a USHORT would wrap from 65535 to 0, and numbers already
        // given out would come round again.
        if (last == 0xFFFF)
            return NULLHANDLE;
        ++last;
        const HOBJECT handle = MakeObjectLocation(object.kind, last);
        handles_.emplace(object.id, handle);
        return handle;
    }

private:
    std::mutex mutex_;
    std::map<std::string, HOBJECT, std::less<>> handles_;
    std::map<ObjectKind, USHORT> lastNumber_;
};

HandleRegistry& Registry()
{
    static HandleRegistry registry;
    return registry;
}

template <typename Matches>
std::optional<CatalogueEntry> FindEntry(Matches matches)
{
    auto entries = CatalogueSnapshot();
    const auto found = std::find_if(entries.begin(), entries.end(), matches);
    if (found == entries.end())
        return std::nullopt;
    return std::move(*found);
}

} // namespace

std::vector<CatalogueEntry> CatalogueSnapshot()
{
    std::vector<CatalogueEntry> entries;
    for (HostObject& object : HostObjects()) {
        // The ID is read here, before the object is moved into its entry.
        const HOBJECT handle = Registry().HandleOf(object);
        if (handle != NULLHANDLE)
            entries.push_back({std::move(object), handle});
    }
    return entries;
}

std::optional<CatalogueEntry> FindCatalogueEntry(std::string_view id)
{
    return FindEntry([id](const CatalogueEntry& entry) { return entry.object.id == id; });
}

std::optional<CatalogueEntry> FindCatalogueEntry(HOBJECT handle)
{
    return FindEntry([handle](const CatalogueEntry& entry) { return entry.handle == handle; });
}

} // namespace platform
