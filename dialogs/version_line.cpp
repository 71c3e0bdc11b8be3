#include "dialogs/version_line.h"

#include <cstdio>

// The version number comes from the build (the project's version), so the package, the manual
// page and the program never disagree.
#ifndef TARNWICK_VERSION
#error "TARNWICK_VERSION must be defined by the build"
#endif

std::array<char, 80> VersionLine()
{
    std::array<char, 80> line{};
    std::snprintf(line.data(), line.size(), "Tarnwick %s - %s %s", TARNWICK_VERSION, "Jun 27 1999", "18:46:20");
    return line;
}
