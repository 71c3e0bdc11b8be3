/*
 * Defines the shell's shared state with its values before start-up: null handles, cleared flags
 * and an empty desktop rectangle.
 */
#include "state/globals.h"

HAB mainHab = NULLHANDLE;
HMQ mainHmq = NULLHANDLE;
std::atomic<LONG> showLan{0};
std::atomic<LONG> showLoopback{0};
std::atomic<LONG> showBits{0};
std::atomic<LONG> vpnDialup{0};
std::atomic<LONG> cellularDialup{0};
LONG keepDefaultColours = 0;
bool settingsUnsaved = false;
RECTL desktopRect{};

std::atomic<HWND> hwndFrame{NULLHANDLE};
HWND hwndClient = NULLHANDLE;
std::array<HBITMAP, 3> animationBitmaps{};
