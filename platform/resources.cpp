/*
 * Keeps the one registered resource table behind a mutex and looks entries up by id, giving null
 * for an unknown id.
 */
#include "platform/resources.h"

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

std::mutex resourcesMutex;
ResourceTable resources;

template <typename T>
const T* FindById(std::span<const T> items, ULONG id)
{
    const auto it = std::find_if(items.begin(), items.end(), [&](const T& r) { return r.id == id; });
    return it == items.end() ? nullptr : &*it;
}

// Copies only the spans, so the search runs without the lock. The pointers found lead into the
// registered arrays, not into this copy, so those arrays must outlive their users.
ResourceTable Current()
{
    const std::lock_guard lock(resourcesMutex);
    return resources;
}

} // namespace

const MenuTemplate* FindMenuResource(ULONG id)
{
    return FindById(Current().menus, id);
}

const DialogTemplate* FindDialogResource(ULONG id)
{
    return FindById(Current().dialogs, id);
}

const ImageResource* FindBitmapResource(ULONG id)
{
    return FindById(Current().bitmaps, id);
}

const ImageResource* FindIconResource(ULONG id)
{
    return FindById(Current().icons, id);
}

} // namespace platform

void WinRegisterResources(const ResourceTable& table)
{
    const std::lock_guard lock(platform::resourcesMutex);
    platform::resources = table;
}
