// The desktop's font and colour dialogs, run on the thread of the owner's window as a box is.
#include "platform/core/display_driver.h"
#include "platform/core/window_core.h"
#include "platform/pmerr.h"
#include "platform/pmwin.h"
#include "platform/testing/chooser_hook.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex hookMutex;
ChooserHook hook;

ChooserHook CurrentHook()
{
    const std::lock_guard lock(hookMutex);
    return hook;
}

// Runs the request on the owner's thread, through the hook or the display.
bool Choose(ChooserRequest& request)
{
    const std::shared_ptr<WindowRecord> owner = FindWindow(request.owner);
    const std::shared_ptr<MessageQueue> queue = owner ? owner->queue : DisplayQueue();
    if (!queue) {
        SetLastError(PMERR_NO_MSG_QUEUE);
        return false;
    }
    return CallOnQueue(*queue, false, [&] {
        if (queue->QuitWaiting())
            return false;
        const ModalScope modal(queue);
        if (const ChooserHook chooser = CurrentHook())
            return chooser(request);
        return request.kind == ChooserRequest::Kind::Font
                   ? HostDisplay().ChooseFont(request.owner, request.font)
                   : HostDisplay().ChooseColour(request.owner, request.title, request.rgb);
    });
}

} // namespace

void SetChooserHook(ChooserHook newHook)
{
    const std::lock_guard lock(hookMutex);
    hook = std::move(newHook);
}

} // namespace platform

using namespace platform;

BOOL WinChooseFont(HWND hwndOwner, PSZ pszFont, ULONG cbFont)
{
    if (!pszFont || cbFont == 0) {
        SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    ChooserRequest request{ChooserRequest::Kind::Font, hwndOwner, {}, std::string(pszFont, strnlen(pszFont, cbFont)), 0};
    if (!Choose(request) || request.font.empty())
        return FALSE;
    // A name longer than the buffer is cut, its NUL always inside.
    const std::size_t n = std::min<std::size_t>(request.font.size(), cbFont - 1);
    std::memcpy(pszFont, request.font.data(), n);
    pszFont[n] = '\0';
    return TRUE;
}

BOOL WinChooseColour(HWND hwndOwner, PCSZ pszTitle, LONG* plRgb)
{
    if (!plRgb) {
        SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    ChooserRequest request{ChooserRequest::Kind::Colour, hwndOwner, pszTitle ? pszTitle : "", {},
                           static_cast<ULONG>(*plRgb) & 0xFFFFFF};
    if (!Choose(request))
        return FALSE;
    *plRgb = static_cast<LONG>(request.rgb & 0xFFFFFF);
    return TRUE;
}
