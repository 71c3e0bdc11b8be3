// Process-wide state of the application shell. Written on the main thread; the words other
// threads read are atomic.
#pragma once

#include "platform/pmwin.h"

#include <array>
#include <atomic>

// The exit code of a start-up that cannot have its window.
inline constexpr int kStartupFailure = 8;

// Start-up and the command line.
extern HAB mainHab;
extern HMQ mainHmq;
extern std::atomic<LONG> showLan;      // "/lan", "/all": Ethernet interfaces are shown
extern std::atomic<LONG> showLoopback; // "/loopback", "/all": loopback interfaces are shown
extern std::atomic<LONG> showBits;     // "/bits": rates are shown in bits per second
extern std::atomic<LONG> vpnDialup;    // "/vpn": tunnel links count as dial-up connections
extern std::atomic<LONG> cellularDialup; // "/cellular": cellular modem links count as dial-up
extern LONG keepDefaultColours;        // "/defcolour": the saved colours are not loaded
extern RECTL desktopRect;              // taken once at start
extern bool settingsUnsaved;           // a save of the settings failed: the end is a failure

// How far inside the desktop's edges the frame is put when it is placed anew.
inline constexpr LONG kDesktopMargin = 2;

// The main window. The monitor and keeper threads address the frame through hwndFrame while
// the main thread may be rebuilding it; a stale handle makes their calls fail harmlessly.
extern std::atomic<HWND> hwndFrame;
extern HWND hwndClient;

// The pictures of the dialogs' animation: bitmaps 1041, 1046 and 1045, loaded with the
// client's presentation space on the main thread.
extern std::array<HBITMAP, 3> animationBitmaps;
