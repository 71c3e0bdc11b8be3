/*
 * Keeps one error id per thread, so no lock is needed; a newer id overwrites an untaken one.
 */
#include "platform/core/process/last_error.h"

namespace platform {

namespace {
thread_local ERRORID lastError = 0;
}

void SetLastError(USHORT code, USHORT severity)
{
    lastError = MAKEERRORID(severity, code);
}

void RestoreLastError(ERRORID id)
{
    lastError = id;
}

ERRORID TakeLastError()
{
    const ERRORID id = lastError;
    // A second take with no set between gives 0.
    lastError = 0;
    return id;
}

} // namespace platform
