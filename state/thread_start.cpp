/*
 * Starts a thread that is ready to run at once, on the shared stack size; a refusal is named on
 * standard error and returned as false for the caller to handle.
 */
#include "state/thread_start.h"

#include <cstdio>

namespace {

// The stack every thread of the program asks for.
constexpr ULONG kThreadStack = 32768;

} // namespace

bool StartThread(TID& tid, PFNTHREAD function, const char* name)
{
    const APIRET rc = DosCreateThread(&tid, function, 0, CREATE_READY, kThreadStack);
    if (rc != NO_ERROR)
        std::fprintf(stderr, "tarnwick: the %s thread could not start (error %lu: the process's thread or memory limit was reached); going on without it\n",
                     name, static_cast<unsigned long>(rc));
    return rc == NO_ERROR;
}
