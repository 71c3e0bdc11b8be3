// The registered resource table and the lookups by id. The table only refers to the program's
// constant data, which lives as long as the process, so a found template stays valid after a
// later registration.
#include "platform/resources.h"

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

// Written at start-up by the main thread; read by whichever thread loads a resource.
std::mutex registryMutex;
ResourceTable registered;

template <typename T>
const T* FindById(std::span<const T> ResourceTable::*kind, ULONG id)
{
    const std::lock_guard lock(registryMutex);
    const std::span<const T> entries = registered.*kind;
    const auto it = std::ranges::find(entries, id, &T::id);
    return it == entries.end() ? nullptr : &*it;
}

} // namespace

const MenuTemplate* FindMenuResource(ULONG id)
{
    return FindById(&ResourceTable::menus, id);
}

const DialogTemplate* FindDialogResource(ULONG id)
{
    return FindById(&ResourceTable::dialogs, id);
}

const ImageResource* FindBitmapResource(ULONG id)
{
    return FindById(&ResourceTable::bitmaps, id);
}

const ImageResource* FindIconResource(ULONG id)
{
    return FindById(&ResourceTable::icons, id);
}

} // namespace platform

void WinRegisterResources(const ResourceTable& table)
{
    const std::lock_guard lock(platform::registryMutex);
    platform::registered = table;
}
