// The thread that keeps the frame on top of all others while float on top is set.
#pragma once

#include "platform/pmtypes.h"

#include <atomic>

extern std::atomic<LONG> keeperRunning; // 1 at start; cleared when the window closes

void TopmostKeeper(ULONG);
