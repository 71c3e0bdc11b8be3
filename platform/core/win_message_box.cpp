// Message boxes. A box is modal to its owner, so it runs on the thread that owns the owner
// window; a box owned by the desktop runs on the desktop thread. A background thread that
// asks for one waits for the answer while the desktop thread shows it and keeps serving its
// windows.
#include "platform/core/display_driver.h"
#include "platform/core/window_core.h"
#include "platform/pmwin.h"
#include "platform/testing/message_box_hook.h"

#include <mutex>

namespace platform {

namespace {

std::mutex hookMutex;
MessageBoxHook hook;

MessageBoxHook CurrentHook()
{
    const std::lock_guard lock(hookMutex);
    return hook;
}

} // namespace

void SetMessageBoxHook(MessageBoxHook newHook)
{
    const std::lock_guard lock(hookMutex);
    hook = std::move(newHook);
}

} // namespace platform

using namespace platform;

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle)
{
    const MessageBoxRequest request{hwndParent,
                                    hwndOwner,
                                    pszText ? pszText : "",
                                    pszCaption ? pszCaption : "",
                                    idWindow,
                                    flStyle,
                                    std::this_thread::get_id()};
    std::shared_ptr<MessageQueue> queue;
    if (const std::shared_ptr<WindowRecord> owner = FindWindow(hwndOwner))
        queue = owner->queue;
    if (!queue)
        queue = DisplayQueue();
    if (!queue)
        queue = CurrentQueue();
    if (!queue) {
        SetLastError(PMERR_NO_MSG_QUEUE);
        return MBID_ERROR;
    }
    return CallOnQueue(*queue, MBID_ERROR, [&] {
        // No box opens once the program is ending; it would only be ended at once.
        if (queue->QuitWaiting())
            return ULONG{MBID_CANCEL};
        const ModalScope modal(queue);
        if (const MessageBoxHook recorder = CurrentHook())
            return recorder(request);
        return HostDisplay().ShowMessageBox(request);
    });
}
