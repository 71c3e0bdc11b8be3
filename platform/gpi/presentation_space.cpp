// The presentation-space handle table, the space state and colour resolution; what needs
// pixels or fonts goes to the display.
#include "platform/gpi/presentation_space.h"

#include "platform/core/display_driver.h"
#include "platform/base/handle_table.h"
#include "platform/core/window_core.h"
#include "platform/pmwin.h"
#include "platform/testing/fault_injection.h"

#include <array>

namespace platform {

namespace {

// The table is built at the first call, which the language makes safe between threads, so it
// doesn't depend on the order in which globals are initialised.
HandleTable<PresentationSpace>& Spaces()
{
    static HandleTable<PresentationSpace> spaces;
    return spaces;
}

// The sixteen colours of the default colour table, for presentation spaces not in RGB mode.
constexpr std::array<ULONG, 16> kDefaultTable = {
    0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
    0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC,
};

std::string WindowFontName(HWND hwnd)
{
    // The buffer starts zeroed and one byte less than its size is offered, so the name ends in a
    // NUL even when it fills the space given.
    std::array<char, 64> name{};
    const ULONG n = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, name.size() - 1,
                                      name.data(), 0);
    return n > 0 ? std::string(name.data()) : std::string();
}

} // namespace

std::shared_ptr<PresentationSpace> FindSpace(HPS hps)
{
    // The caller shares ownership, so the space outlives the call even if its handle is released
    // meanwhile.
    std::shared_ptr<PresentationSpace> ps = Spaces().Find(hps);
    if (!ps)
        SetLastError(PMERR_INVALID_HPS);
    return ps;
}

ULONG ResolveColour(const PresentationSpace& ps, LONG color)
{
    // Named values come before the sign test, so a negative one among them still gets its own
    // colour; any other negative value becomes black.
    switch (color) {
    case CLR_BLACK:
        return 0x000000;
    case CLR_WHITE:
        return 0xFFFFFF;
    case CLR_DEFAULT:
    case SYSCLR_WINDOWTEXT:
    case SYSCLR_ENTRYFIELD:
    case SYSCLR_ENTRYFIELDTEXT:
    case SYSCLR_WINDOW:
        return HostDisplay().SystemColour(color);
    default:
        break;
    }
    if (color < 0)
        return 0x000000;
    // In RGB mode the top byte is dropped: 0x01123456 gives 0x123456.
    if (ps.rgb)
        return static_cast<ULONG>(color) & 0xFFFFFF;
    // Indices wrap round the table, so 17 finds entry 1, 0x0000FF, and no index reads past the
    // end.
    return kDefaultTable[static_cast<size_t>(color) % kDefaultTable.size()];
}

} // namespace platform

using namespace platform;

HPS WinGetPS(HWND hwnd)
{
    // An injected failure returns before any space is made, so the handle table is unchanged.
    if (const std::optional<USHORT> code = InjectedFailure("WinGetPS")) {
        SetLastError(*code);
        return NULLHANDLE;
    }
    // A space takes its window's font, which only the window's thread may read.
    return OnWindowThread(hwnd, HPS{NULLHANDLE}, [&](WindowRecord& window) {
        auto ps = std::make_shared<PresentationSpace>();
        ps->window = window.hwnd;
        ps->windowFont = WindowFontName(window.hwnd);
        ps->font = ps->windowFont;
        const HPS hps = Spaces().Add(std::move(ps));
        if (hps == NULLHANDLE)
            SetLastError(PMERR_HEAP_OUT_OF_MEMORY);
        return hps;
    });
}

// Only the table's share is dropped here; a call still holding the space can finish with it.
BOOL WinReleasePS(HPS hps)
{
    if (!Spaces().Remove(hps)) {
        SetLastError(PMERR_INVALID_HPS);
        return FALSE;
    }
    return TRUE;
}

// Paints through the caller's space, or through a temporary one when hps is null. The returned
// handle must be given to WinEndPaint, which clears the painting flag and releases a temporary
// space.
HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* prclPaint)
{
    return OnWindowThread(hwnd, HPS{NULLHANDLE}, [&](WindowRecord& window) -> HPS {
        std::shared_ptr<PresentationSpace> ps;
        if (hps == NULLHANDLE) {
            hps = WinGetPS(hwnd);
            // The table is asked directly because FindSpace would replace the error WinGetPS has
            // set with PMERR_INVALID_HPS.
            ps = Spaces().Find(hps);
            if (!ps)
                return NULLHANDLE;
            ps->temporary = true;
        } else if (!(ps = FindSpace(hps))) {
            return NULLHANDLE;
        }
        // The height has to be set before BeginPaint, since the display uses it to turn y around.
        ps->height = window.pos.cy;
        RECTL update{0, 0, window.pos.cx, window.pos.cy};
        // If the display declines, the handle is still returned, and the drawing calls then
        // succeed without touching pixels.
        ps->painting = HostDisplay().BeginPaint(*ps, update);
        if (prclPaint)
            *prclPaint = update;
        return hps;
    });
}

BOOL WinEndPaint(HPS hps)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps)
        return FALSE;
    // A space of the caller's own lives on after this with its font, colour and position, ready
    // for another paint; only the flag is cleared.
    ps->painting = false;
    if (ps->temporary)
        Spaces().Remove(hps);
    return TRUE;
}
