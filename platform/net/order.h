// Where the interface statistics stand in the platform's order: every internal header of
// platform/net/ starts here, and the build defines the mark below only for the services that may
// use them (those linking platform_net) and for the platform's own tests, so an include from a
// service below or beside them fails to build.
#pragma once

#include "platform/base/internal.h"

#ifndef TARNWICK_SEES_PLATFORM_NET
#error "a header of platform/net/, which the service including it does not stand on (see platform/CMakeLists.txt)"
#endif
