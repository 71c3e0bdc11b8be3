// The blinking modem of the About and Startup-objects dialogs. While a dialog wants its picture
// animated, one AnimationThread shows the next of three images in control 1041 of that dialog
// every update interval.
//
// The main thread (the dialog procedures) starts and stops the animation and writes the words
// below; the AnimationThread reads animationRunning and animatedDialog. The thread never
// changes the picture itself: it asks the dialog, on the main thread, which shows the image only
// if the animation it belongs to is still running, so the image a stop puts back is always the
// last one the control receives.
#pragma once

#include "platform/pmwin.h"

#include <atomic>

extern std::atomic<LONG> animationRunning;  // non-zero while a dialog wants its picture animated
extern std::atomic<HWND> animatedDialog;    // the dialog whose control 1041 is animated
extern HBITMAP aboutSavedImage;             // control 1041's own image in the About dialog
extern HBITMAP startupSavedImage;           // the same in the Startup-objects dialog

// Sent by the AnimationThread to the animated dialog: mp1 the picture's phase (0 to 2), mp2 the
// animation it belongs to. The dialog procedure passes it to AnimationStep.
inline constexpr ULONG UM_ANIMATE = WM_USER + 16;

// At the dialog's start: keeps control 1041's own image in savedImage and animates the dialog,
// a picture every interval seconds (read at each picture, so a change takes effect at the next;
// the setting winInt, as the monitor is handed it). An AnimationThread still running from an
// earlier dialog takes the new one over, so there is never more than one.
void AnimationStart(HWND dialog, HBITMAP& savedImage, const std::atomic<LONG>& interval);

// At every way out of the dialog: ends the animation and gives control 1041 its own image back.
void AnimationStop(HWND dialog, HBITMAP savedImage);

// Shows the picture of a UM_ANIMATE, unless the animation it belongs to has stopped since.
MRESULT AnimationStep(HWND dialog, MPARAM phase, MPARAM animation);

// Ends the animation and waits for the AnimationThread; at the program's teardown, once the
// main thread's queue is gone, so the thread's last send cannot wait for it.
void EndAnimation();

// The thread; its argument is ignored.
void AnimationThread(ULONG);
