// The catalogue as two read-only applications of the user profile, computed from the host's
// objects on every read and never stored in the user's file:
//   "PM_Workplace:Location"  key: object ID          value: its 4-byte location
//   "PM_Abstract:Objects"    key: "%X" of the number  value: the application's record
#pragma once

#include "platform/base/internal.h"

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
