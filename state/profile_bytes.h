// Reading a whole value, or a whole name list, from a profile whatever its size.
#pragma once

#include "platform/prf.h"

#include <string>

// What PrfQueryProfileData delivers for application and key (a null key gives the
// application's key names): the bytes delivered, or none when the value is missing, empty or
// cannot be read.
std::string ReadProfileBytes(HINI profile, PCSZ application, PCSZ key);
