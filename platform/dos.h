// Control-program services: sleeping, starting threads and waiting for them.
#pragma once

#include "platform/pmtypes.h"

using APIRET = ULONG;
using TID = ULONG;
using PFNTHREAD = void (*)(ULONG);

inline constexpr APIRET NO_ERROR = 0;
inline constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr APIRET ERROR_INVALID_THREADID = 309;
inline constexpr APIRET ERROR_MAX_THRD_EXCEEDED = 164;

inline constexpr ULONG CREATE_READY = 0;
inline constexpr ULONG DCWW_WAIT = 0;

APIRET DosSleep(ULONG msec);

// Starts pfn(param) on a new thread with a stack of cbStack bytes (raised where the host needs
// more, see the implementation).
APIRET DosCreateThread(TID* ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack);

// Waits until the function of the thread *ptid has returned; each thread can be waited for
// once.
APIRET DosWaitThread(TID* ptid, ULONG option);
