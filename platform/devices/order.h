// Where the devices stand in the platform's order: every internal header of platform/devices/
// starts here, and the build defines the mark below only for the services that may use them
// (those linking platform_devices) and for the platform's own tests, so an include from a
// service below or beside them fails to build.
#pragma once

#include "platform/base/internal.h"

#ifndef TARNWICK_SEES_PLATFORM_DEVICES
#error "a header of platform/devices/, which the service including it does not stand on (see platform/CMakeLists.txt)"
#endif
