// Where the list of desktop objects opened on a dial-up connection is kept: one key per object
// ID, in the order the user chose them, in a private profile of the current directory.
#pragma once

#include "platform/pmtypes.h"

inline constexpr PCSZ kObjectProfile = "QUARLOX.INI";
inline constexpr PCSZ kObjectApp = "Objectids";
