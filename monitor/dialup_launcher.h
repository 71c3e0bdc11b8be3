// Opens every desktop object listed under "Objectids" in the private profile "QUARLOX.INI",
// on the calling thread (the launcher thread). It shows no box itself: what could not be opened
// comes back as one message for the whole run, so a box waiting for its OK holds back neither
// the rest of the list nor the next connection's run.
#pragma once

#include "state/show_pm_error.h"

#include <functional>
#include <optional>

// Stops between two objects once `ending` says the program is ending.
std::optional<PmMessage> DialupLauncher(const std::function<bool()>& ending = [] { return false; });
