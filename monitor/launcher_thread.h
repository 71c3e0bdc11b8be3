// The threads the DialupLauncher runs on. The monitor asks for a run and goes on cycling; the
// runs happen one after the other on the launcher thread, so their openings keep the list's
// order. What a run could not open is told in a box that a thread of its own waits on, so a box
// left open (perhaps for hours) holds back neither the monitor nor the next run.
#pragma once

// Asks for one run of the DialupLauncher; returns at once. The thread starts at the first
// request. A request made while a run is going on runs after it.
void RequestLaunch();

// The program is ending, and its display is about to go: runs and boxes not yet begun are
// dropped, a run going on stops before its next object, and no further box is asked for.
void StopLaunches();

// At the program's end, once the main queue is destroyed (a box still being asked for is then
// refused): stops as above and waits for both threads.
void EndLauncher();
