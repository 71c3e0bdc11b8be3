// The thread the DialupLauncher runs on. The monitor asks for a run and goes on cycling; the
// runs happen one after the other on this thread, so their openings and boxes keep the list's
// order, and a box waiting for OK (perhaps for hours) holds only this thread.
#pragma once

// Asks for one run of the DialupLauncher; returns at once. The thread starts at the first
// request. A request made while a run is going on runs after it.
void RequestLaunch();

// At the program's end, once the main queue is destroyed (an open box is then ended): runs not
// yet begun are dropped, and the thread is waited for.
void EndLauncher();
