// The program's version line, as the About dialog and `tarnwick --version` show it.
#pragma once

#include <array>

// "Tarnwick VERSION - DATE TIME" in the 80-byte field the About dialog formats it into.
std::array<char, 80> VersionLine();
