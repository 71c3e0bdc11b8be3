// Presentation parameters: named values (fonts, colours) a window keeps for its drawing.
#include "platform/core/display_driver.h"
#include "platform/core/window_core.h"
#include "platform/pmwin.h"

#include <algorithm>
#include <cstring>

using namespace platform;

namespace {

// Each RGB parameter is paired with its index form, in both directions. Zero means no counterpart,
// and WinSetPresParam then erases nothing.
ULONG AlternativeColour(ULONG id)
{
    switch (id) {
    case PP_FOREGROUNDCOLOR:
        return PP_FOREGROUNDCOLORINDEX;
    case PP_FOREGROUNDCOLORINDEX:
        return PP_FOREGROUNDCOLOR;
    case PP_BACKGROUNDCOLOR:
        return PP_BACKGROUNDCOLORINDEX;
    case PP_BACKGROUNDCOLORINDEX:
        return PP_BACKGROUNDCOLOR;
    default:
        return 0;
    }
}

} // namespace

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, const void* pbParam)
{
    if (!pbParam && cbParam > 0) {
        SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    // The value is stored before the display applies it and before WM_PRESPARAMCHANGED, so a
    // procedure that queries the parameter while handling the message gets the new bytes. A zero
    // length stores an empty value and does not remove the parameter, so the search in
    // WinQueryPresParam still stops at this window.
    return OnWindowThread(hwnd, BOOL{FALSE}, [&](WindowRecord& window) {
        const auto* bytes = static_cast<const BYTE*>(pbParam);
        window.presParams[id].assign(bytes, bytes + cbParam);
        // A colour is kept either as RGB or as an index, never both: the one set last counts.
        if (const ULONG other = AlternativeColour(id))
            window.presParams.erase(other);
        HostDisplay().ApplyPresParam(window, id);
        CallWindowProc(window, WM_PRESPARAMCHANGED, MPFROMLONG(id), 0);
        return BOOL{TRUE};
    });
}

ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, ULONG* pulId, ULONG cbBuf, void* pbBuf,
                        ULONG fs)
{
    return OnWindowThread(hwnd, ULONG{0}, [&](WindowRecord& first) -> ULONG {
        // Without QPF_NOINHERIT a window without the parameter takes its owner's.
        for (std::shared_ptr<WindowRecord> window = FindWindow(first.hwnd); window;
             window = (fs & QPF_NOINHERIT) ? nullptr : FindWindow(window->owner)) {
            // Both ids are tried on one window before its owner is looked at, so id2 here beats
            // id1 on the owner. An id of 0 is skipped.
            for (const ULONG id : {id1, id2}) {
                if (id == 0)
                    continue;
                const auto it = window->presParams.find(id);
                if (it == window->presParams.end())
                    continue;
                // The value is cut to the buffer: 12 bytes stored and room for 4 copies and
                // returns 4.
                const ULONG n = std::min<ULONG>(cbBuf, static_cast<ULONG>(it->second.size()));
                if (pbBuf && n > 0)
                    std::memcpy(pbBuf, it->second.data(), n);
                if (pulId)
                    *pulId = id;
                return n;
            }
        }
        // Nothing found leaves *pulId untouched, which tells it apart from an empty value, where
        // the length is also 0 but the id is written.
        return 0;
    });
}
