// Control-program services: sleeping and starting threads.
#pragma once

#include "platform/pmtypes.h"

using APIRET = ULONG;
using TID = ULONG;
using PFNTHREAD = void (*)(ULONG);

inline constexpr APIRET NO_ERROR = 0;
inline constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr APIRET ERROR_MAX_THRD_EXCEEDED = 164;

inline constexpr ULONG CREATE_READY = 0;

APIRET DosSleep(ULONG msec);

// Starts pfn(param) on a new detached thread with a stack of cbStack bytes (raised where the
// host needs more, see the implementation).
APIRET DosCreateThread(TID* ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack);
