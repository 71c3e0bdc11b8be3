// Lets tests stand in for the message box: the hook gets what the box would show and gives
// the answer, so no test ever blocks on a box.
#pragma once

#include "platform/display_driver.h"

#include <functional>

namespace platform {

using MessageBoxHook = std::function<ULONG(const MessageBoxRequest&)>;

// Every later WinMessageBox calls hook instead of showing a box, on the thread the box would
// have run on; an empty hook brings the real boxes back.
void SetMessageBoxHook(MessageBoxHook hook);

} // namespace platform
