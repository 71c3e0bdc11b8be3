// WinTrackRect: the arguments and the boundary arithmetic here, the pointer and keys in the
// display, which runs the track as a modal loop on its own thread.
#include "platform/core/display_driver.h"
#include "platform/core/track_rect.h"
#include "platform/core/window_core.h"

#include <algorithm>

namespace platform {

RECTL MoveTrackRect(const RECTL& rect, LONG dx, LONG dy, const TRACKINFO& info)
{
    RECTL r{rect.xLeft + dx, rect.yBottom + dy, rect.xRight + dx, rect.yTop + dy};
    if (info.fs & TF_ALLINBOUNDARY) {
        const RECTL& b = info.rclBoundary;
        const LONG shiftX = std::max(b.xLeft - r.xLeft, std::min<LONG>(0, b.xRight - r.xRight));
        const LONG shiftY =
            std::max(b.yBottom - r.yBottom, std::min<LONG>(0, b.yTop - r.yTop));
        r = RECTL{r.xLeft + shiftX, r.yBottom + shiftY, r.xRight + shiftX, r.yTop + shiftY};
    }
    return r;
}

} // namespace platform

using namespace platform;

BOOL WinTrackRect(HWND /*hwnd*/, HPS /*hps*/, TRACKINFO* pti)
{
    const std::shared_ptr<MessageQueue> desktop = DisplayQueue();
    if (!pti || !desktop) {
        SetLastError(pti ? PMERR_NO_MSG_QUEUE : PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    return CallOnQueue(*desktop, BOOL{FALSE}, [&] {
        const ModalScope modal(desktop);
        return HostDisplay().TrackRect(*pti) ? BOOL{TRUE} : BOOL{FALSE};
    });
}
