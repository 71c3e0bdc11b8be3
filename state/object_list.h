// Where the list of desktop objects opened on a dial-up connection is kept: one key per object
// ID, in the order the user chose them, in a private profile beside the user profile, so the
// list is the same whatever folder the program is started from.
#pragma once

#include "platform/pmtypes.h"

#include <optional>
#include <string>

inline constexpr PCSZ kObjectProfile = "QUARLOX.INI";
inline constexpr PCSZ kObjectApp = "Objectids";

// The list to read: the one beside the user profile; until that exists, one an earlier
// version left in the folder the program started from. None when neither exists, so a reader
// opens nothing and creates nothing.
std::optional<std::string> ObjectListToRead();

// The list to write, beside the user profile. Its folder is made when missing; a folder that
// cannot be made shows when the profile is opened.
std::string ObjectListToWrite();
