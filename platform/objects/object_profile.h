// The catalogue's two applications of the user profile (platform/wpobject.h), computed from
// the host's objects on every read.
#pragma once

#include "platform/objects/order.h"

#include "platform/pmtypes.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

bool IsCatalogueApp(PCSZ app);

// What a query of a catalogue application delivers: with a key its value, without one its key
// names, each followed by a NUL. nullopt when the key, or any key at all, is missing.
std::optional<std::string> CatalogueLookup(PCSZ app, PCSZ key);

// The catalogue applications that hold keys now, for the user profile's list of applications.
std::vector<std::string> CatalogueAppNames();

} // namespace platform
