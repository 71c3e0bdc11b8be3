// Makes chosen platform calls fail on purpose, so the program's failure paths can be tested
// for real. Nothing is injected unless a test asks for it.
#pragma once

#include "platform/pmtypes.h"

#include <optional>
#include <string_view>

namespace platform {

// From now on the named call (for example "WinRegisterClass") fails with this error code.
void InjectFailure(std::string_view call, USHORT code);

// The error code the named call must fail with, if one was injected.
std::optional<USHORT> InjectedFailure(std::string_view call);

} // namespace platform
