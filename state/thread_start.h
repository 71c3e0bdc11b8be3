// Starting the program's background threads. A thread that cannot start is done without, as
// the program always did; standard error says which one, so a user under a tight memory or
// thread limit learns why part of the program does nothing.
#pragma once

#include "platform/dos.h"

// Starts function on a thread of its own with the program's stack size; false when it could
// not start.
bool StartThread(TID& tid, PFNTHREAD function, const char* name);
