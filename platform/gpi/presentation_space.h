// What the core keeps of a presentation space: the window it belongs to, its font, the colour
// mode, the current colour and position, and whether a paint is drawing through it. Spaces are
// made on the thread that owns their window and used there; the display sees them only while
// drawing.
#pragma once

#include "platform/gpi/order.h"

#include "platform/pmgpi.h"
#include "platform/pmtypes.h"

#include <memory>
#include <string>

namespace platform {

struct PresentationSpace {
    HWND window = NULLHANDLE;
    // The window's font parameter ("size.Face") when the space was made; empty for the
    // display's own font.
    std::string windowFont;
    // The font the space draws and measures with: the window's, or the window's face at the
    // size a character box asked for.
    std::string font;
    // The last character box height asked for, in pixels, and the font it gave, so a paint
    // that switches to small characters and back again finds the font at once.
    LONG charBoxHeight = 0;
    std::string charBoxFont;
    bool rgb = false;
    LONG color = CLR_DEFAULT;
    POINTL position{0, 0};
    bool painting = false; // between WinBeginPaint and WinEndPaint, while the display draws
    LONG height = 0;       // of the window being painted, for the display to turn y around
    bool temporary = false; // made by WinBeginPaint, released by WinEndPaint
};

// The space of hps, or null with PMERR_INVALID_HPS set.
std::shared_ptr<PresentationSpace> FindSpace(HPS hps);

// A colour index or RGB value as 0x00RRGGBB in the space's colour mode.
ULONG ResolveColour(const PresentationSpace& ps, LONG color);

} // namespace platform
