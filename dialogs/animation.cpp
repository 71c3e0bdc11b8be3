#include "dialogs/animation.h"

#include "dialogs/resource_ids.h"
#include "platform/pmcontrols.h"
#include "platform/pmgpi.h"
#include "platform/dos.h"
#include "state/globals.h"
#include "state/settings.h"
#include "state/thread_start.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

std::atomic<LONG> animationRunning{0};
std::atomic<HWND> animatedDialog{NULLHANDLE};
HBITMAP aboutSavedImage = NULLHANDLE;
HBITMAP startupSavedImage = NULLHANDLE;

namespace {

// Both lamps lit, both dark, the left one lit: bitmaps 1041, 1045 and 1046, loaded in the
// order 1041, 1046, 1045.
constexpr std::array<ULONG, 3> kAnimationOrder = {kBmpLampsLit, kBmpLeftLampLit, kBmpLampsDark};
constexpr std::array<std::size_t, 3> kPhaseImages = {0, 2, 1};

// Decoding the pictures takes about a quarter of the start's own work, and most runs never open
// an animated dialog: they are loaded by the first animation, on the main thread, and kept.
void LoadAnimationBitmaps()
{
    for (std::size_t i = 0; i < animationBitmaps.size(); ++i)
        if (animationBitmaps[i] == NULLHANDLE)
            animationBitmaps[i] = GpiLoadBitmap(NULLHANDLE, NULLHANDLE, kAnimationOrder[i], 0, 0);
}

// The thread's bookkeeping, written under the lock by the main thread and the thread.
struct AnimationThreadState {
    std::mutex lock;
    std::condition_variable wake; // a start or a stop ends the thread's sleep at once
    ULONG animation = 0;          // bumped at every start; a picture names the one it belongs to
    const std::atomic<LONG>* interval = nullptr; // seconds between pictures, from the latest start
    bool looping = false;         // the thread is in its loop and will take a new start over
    bool started = false;         // a thread was started and not yet waited for
    TID thread = 0;
};

AnimationThreadState& Animation()
{
    static AnimationThreadState state;
    return state;
}

HWND PictureOf(HWND dialog)
{
    return WinWindowFromID(dialog, kCtlAnimation);
}

[[noreturn]] void FailThreadStart(PCSZ call, ERRORID error)
{
    std::fprintf(stderr, "Glowmoth %s returned %x\n", call, static_cast<unsigned>(error));
    // The program ends from this thread while the main thread runs on: no exit handlers.
    std::_Exit(2);
}

// A thread that left its loop sends nothing more, so waiting for it cannot wait on the main
// thread.
void WaitForEndedThread(AnimationThreadState& state)
{
    if (state.started && !state.looping) {
        DosWaitThread(&state.thread, DCWW_WAIT);
        state.started = false;
    }
}

} // namespace

void AnimationStart(HWND dialog, HBITMAP& savedImage, const std::atomic<LONG>& interval)
{
    savedImage = LONGFROMMR(WinSendMsg(PictureOf(dialog), SM_QUERYHANDLE, 0, 0));
    LoadAnimationBitmaps();
    AnimationThreadState& state = Animation();
    std::unique_lock hold(state.lock);
    animationRunning = 1;
    animatedDialog = dialog;
    state.interval = &interval;
    ++state.animation;
    if (state.looping) {
        state.wake.notify_all();
        return;
    }
    WaitForEndedThread(state);
    state.looping = true;
    state.started = StartThread(state.thread, AnimationThread, "animation");
    state.looping = state.started;
}

void AnimationStop(HWND dialog, HBITMAP savedImage)
{
    AnimationThreadState& state = Animation();
    {
        const std::scoped_lock hold(state.lock);
        animationRunning = 0;
        state.wake.notify_all();
    }
    WinSendMsg(PictureOf(dialog), SM_SETHANDLE, MPFROMLONG(savedImage), 0);
}

MRESULT AnimationStep(HWND dialog, MPARAM phase, MPARAM animation)
{
    // Only the main thread starts and stops, and this runs on it: what it reads here cannot
    // change under it.
    const bool current =
        animationRunning != 0 && animatedDialog == dialog && Animation().animation == LONGFROMMP(animation);
    if (current && LONGFROMMP(phase) < kPhaseImages.size())
        WinSendMsg(PictureOf(dialog), SM_SETHANDLE, MPFROMLONG(animationBitmaps[kPhaseImages[LONGFROMMP(phase)]]), 0);
    return 0;
}

void EndAnimation()
{
    AnimationThreadState& state = Animation();
    std::unique_lock hold(state.lock);
    animationRunning = 0;
    state.wake.notify_all();
    if (!state.started)
        return;
    state.started = false;
    hold.unlock();
    DosWaitThread(&state.thread, DCWW_WAIT);
}

void AnimationThread(ULONG)
{
    const HAB hab = WinInitialize(0);
    if (hab == NULLHANDLE)
        FailThreadStart("WinInitialize", WinGetLastError(NULLHANDLE));
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    if (hmq == NULLHANDLE)
        FailThreadStart("WinCreateMsgQueue", WinGetLastError(hab));

    AnimationThreadState& state = Animation();
    std::unique_lock hold(state.lock);
    ULONG animation = state.animation;
    ULONG pass = 0;
    while (animationRunning != 0) {
        // A new start shows its first picture at once and begins the cycle again.
        if (state.animation != animation) {
            animation = state.animation;
            pass = 0;
        }
        const HWND dialog = animatedDialog;
        const ULONG phase = pass++ % kPhaseImages.size();
        hold.unlock();
        WinSendMsg(dialog, UM_ANIMATE, MPFROMLONG(phase), MPFROMLONG(animation));
        hold.lock();
        const auto interval = std::chrono::seconds(ClampedInterval(*state.interval));
        state.wake.wait_for(hold, interval, [&] { return animationRunning == 0 || state.animation != animation; });
    }
    state.looping = false;
    hold.unlock();

    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}
