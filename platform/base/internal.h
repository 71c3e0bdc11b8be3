// Every header in the platform's service folders starts here. Those headers are the layer's
// own: code above the platform includes only the public headers at the top of platform/, and
// the build defines the mark below only for the platform and its tests.
#pragma once

#ifndef TARNWICK_PLATFORM_INTERNAL
#error "a platform internal header: include the public headers at the top of platform/ instead"
#endif
