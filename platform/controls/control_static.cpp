// Static controls: texts, group boxes and bitmaps. The text and its alignment are the record's;
// a bitmap static shows a bitmap that any thread may change with SM_SETHANDLE.
#include "platform/controls/dialog_data.h"
#include "platform/core/display_driver.h"
#include "platform/core/window_core.h"
#include "platform/pmcontrols.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"

#include <charconv>

namespace platform {

OwnedBitmap& OwnedBitmap::operator=(OwnedBitmap&& other) noexcept
{
    if (this != &other) {
        if (hbm_ != NULLHANDLE)
            GpiDeleteBitmap(hbm_);
        hbm_ = std::exchange(other.hbm_, NULLHANDLE);
    }
    return *this;
}

OwnedBitmap::~OwnedBitmap()
{
    if (hbm_ != NULLHANDLE)
        GpiDeleteBitmap(hbm_);
}

// A bitmap static names its bitmap resource in its text as "#" and the id; it shows its own
// copy, at the bitmap's own size. A name that is no id, or an unknown bitmap, shows nothing.
DialogData InitialStaticState(const WindowRecord& control)
{
    StaticState state;
    const std::string& text = control.text;
    ULONG id = 0;
    if ((control.style & SS_BITMAP) && text.size() > 1 && text[0] == '#') {
        const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), id);
        if (error == std::errc{} && end == text.data() + text.size())
            state.own = OwnedBitmap(GpiLoadBitmap(NULLHANDLE, NULLHANDLE, id, 0, 0));
    }
    state.shown = state.own.Handle();
    return DialogData{std::move(state)};
}

MRESULT StaticControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const std::shared_ptr<WindowRecord> control = FindWindow(hwnd);
    StaticState* state = control ? DialogDataOf<StaticState>(*control) : nullptr;
    if (!state || !(control->style & SS_BITMAP) || (msg != SM_SETHANDLE && msg != SM_QUERYHANDLE))
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    if (msg == SM_QUERYHANDLE)
        return state->shown;
    // Any bitmap handle is taken as it is; one that names no bitmap shows nothing.
    state->shown = static_cast<HBITMAP>(LONGFROMMP(mp1));
    HostDisplay().ApplyControl(*control);
    return TRUE;
}

} // namespace platform
