// The thread that keeps the frame on top of all others while float on top is set.
#pragma once

#include "platform/pmwin.h"

#include <atomic>

extern std::atomic<LONG> keeperRunning; // 1 at start; cleared when the window closes

// Posted to hwndFrame by the TopmostKeeper: the client raises its frame over every other window.
// Posted, not sent, so the keeper does not wait for the main thread to have done it.
inline constexpr ULONG UM_KEEPONTOP = WM_USER + 20;

void TopmostKeeper(ULONG);
