// Lets tests stand in for the desktop's font and colour dialogs: the hook gets what the dialog
// would start from and gives the user's choice, so no test ever blocks on one.
#pragma once

#include "platform/pmtypes.h"

#include <functional>
#include <string>

namespace platform {

struct ChooserRequest {
    enum class Kind { Font, Colour };
    Kind kind = Kind::Font;
    HWND owner = NULLHANDLE;
    std::string title; // code page 850; empty for a font
    std::string font;  // "size.Face", code page 850: the current one, then the choice
    ULONG rgb = 0;     // 0x00RRGGBB: the current one, then the choice
};

// True when the request now holds the user's choice, false for a cancelled dialog.
using ChooserHook = std::function<bool(ChooserRequest&)>;

// Every later WinChooseFont and WinChooseColour calls hook instead of showing a dialog; an
// empty hook brings the real dialogs back.
void SetChooserHook(ChooserHook hook);

} // namespace platform
