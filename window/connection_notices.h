// The notices of connections coming and going, shown from the window's thread as the monitor
// finds them.
#pragma once

// Tells each connection change the monitor queued as a desktop notice. Where no notification
// service takes one, nothing is shown, and the first such refusal of the run is said on
// standard error. Returns before the service answers.
void ShowConnectionNotices();
