// Lets tests stand in for the message box: the hook gets what the box would show and gives
// the answer, so no test ever blocks on a box.
#pragma once

#include "platform/pmtypes.h"

#include <functional>
#include <string>
#include <thread>

namespace platform {

struct MessageBoxRequest {
    HWND parent = NULLHANDLE;
    HWND owner = NULLHANDLE;
    std::string text;    // code page 850
    std::string caption; // code page 850
    ULONG id = 0;
    ULONG style = 0;
    std::thread::id caller; // the thread that called WinMessageBox
};

using MessageBoxHook = std::function<ULONG(const MessageBoxRequest&)>;

// Every later WinMessageBox calls hook instead of showing a box, on the thread the box would
// have run on; an empty hook brings the real boxes back.
void SetMessageBoxHook(MessageBoxHook hook);

} // namespace platform
