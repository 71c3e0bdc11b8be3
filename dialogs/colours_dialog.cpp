#include "dialogs/dialogs.h"
#include "dialogs/resource_ids.h"
#include "platform/pmcontrols.h"
#include "platform/pmgpi.h"
#include "state/contrast.h"
#include "state/row_colours.h"
#include "state/settings.h"

namespace {

// The 0x00RRGGBB colour of a stored one, an index resolved as the client draws it.
ULONG RgbOf(HWND client, LONG colour)
{
    const HPS hps = WinGetPS(client);
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    const auto rgb = static_cast<ULONG>(GpiQueryRGBColor(hps, 0, colour));
    WinReleasePS(hps);
    return rgb;
}

// The text is taken however close to the background the user picks it; the note tells when it
// will not stand out (under 3:1), and goes once it does.
void ShowContrastNote(HWND dialog, HWND client)
{
    const ULONG back = RgbOf(client, settings.backColour);
    const ULONG text = RgbOf(client, ShownTextColour(settings.backColour, settings.fontColour));
    WinSetDlgItemText(dialog, kCtlContrastNote,
                      Contrast(text, back) < kGraphicsContrast ? "The text hardly stands out from the background." : "");
}

// A colour from the desktop's dialog, given to the client as a dropped one is.
void ChooseColour(HWND dialog, HWND client, ULONG parameter, LONG current, PCSZ title)
{
    auto rgb = static_cast<LONG>(RgbOf(client, current));
    if (WinChooseColour(dialog, title, &rgb))
        WinSetPresParam(client, parameter, sizeof rgb, &rgb);
}

void SetIndex(HWND client, ULONG parameter, LONG index)
{
    WinSetPresParam(client, parameter, sizeof index, &index);
}

} // namespace

MRESULT ColoursDialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const HWND client = WinQueryWindow(dialog, QW_OWNER);
    switch (msg) {
    case WM_INITDLG:
        ShowContrastNote(dialog, client);
        break;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case kCtlBackground:
            ChooseColour(dialog, client, PP_BACKGROUNDCOLOR, settings.backColour, "Background colour");
            ShowContrastNote(dialog, client);
            return 0;
        case kCtlText:
            ChooseColour(dialog, client, PP_FOREGROUNDCOLOR,
                         ShownTextColour(settings.backColour, settings.fontColour), "Text colour");
            ShowContrastNote(dialog, client);
            return 0;
        case kCtlDesktopDefault:
            // The stored default pair, as a first run has it, which follows the desktop.
            SetIndex(client, PP_BACKGROUNDCOLORINDEX, SYSCLR_ENTRYFIELD);
            SetIndex(client, PP_FOREGROUNDCOLORINDEX, CLR_BLACK);
            ShowContrastNote(dialog, client);
            return 0;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
