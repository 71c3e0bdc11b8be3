// The catalogue of desktop objects: the host's objects, each with a handle that stays the same
// for as long as the program runs. Any thread may ask; the handles are kept behind a lock.
#pragma once

#include "platform/objects/order.h"

#include "platform/objects/object_host.h"

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// An object's location, which is also its HOBJECT (see platform/wpobject.h).
constexpr ULONG MakeObjectLocation(ObjectKind kind, USHORT number)
{
    return (static_cast<ULONG>(kind) << 16) | number;
}

struct CatalogueEntry {
    HostObject object;
    HOBJECT handle = NULLHANDLE;
};

// The host's objects as they are now, in the host's order. An object keeps the handle it got
// when it was first seen, and a handle is never given to another object; past 65535 objects of
// one kind the newer ones are left out.
std::vector<CatalogueEntry> CatalogueSnapshot();

std::optional<CatalogueEntry> FindCatalogueEntry(std::string_view id);
std::optional<CatalogueEntry> FindCatalogueEntry(HOBJECT handle);

} // namespace platform
