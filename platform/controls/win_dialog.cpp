// Dialogs: loaded from their templates with their controls, run modally on their thread, and
// dismissed by the default handling of a command.
#include "platform/base/codepage.h"
#include "platform/controls/dialog_data.h"
#include "platform/core/display_driver.h"
#include "platform/core/window_core.h"
#include "platform/pmcontrols.h"
#include "platform/pmwin.h"
#include "platform/resources.h"

#include <algorithm>
#include <optional>

namespace platform {

namespace {

bool IsTopLevel(const WindowRecord& window)
{
    return window.parent == HWND_DESKTOP || window.parent == HWND_OBJECT;
}

// The frame (or dialog) that holds the window, when it lives on the calling thread.
std::shared_ptr<WindowRecord> TopLevelOnThisThread(HWND hwnd)
{
    std::shared_ptr<WindowRecord> window = FindWindow(hwnd);
    while (window && !IsTopLevel(*window))
        window = FindWindow(window->parent);
    return window && window->queue->OnOwnerThread() ? window : nullptr;
}

// Centred on the owner's window, or where the template puts it when the desktop owns it; kept
// on the desktop with its title bar inside.
POINTL DialogOrigin(const DialogTemplate& resource, const DialogUnits& units, LONG cx, LONG cy,
                    HWND owner)
{
    POINTL at{units.X(resource.x), units.Y(resource.y)};
    if (const std::shared_ptr<WindowRecord> frame = TopLevelOnThisThread(owner))
        at = POINTL{frame->pos.x + (frame->pos.cx - cx) / 2, frame->pos.y + (frame->pos.cy - cy) / 2};
    RECTL desktop{};
    WinQueryWindowRect(HWND_DESKTOP, &desktop);
    if (desktop.xRight > desktop.xLeft && desktop.yTop > desktop.yBottom) {
        at.x = std::max(desktop.xLeft, std::min(at.x, desktop.xRight - cx));
        at.y = std::min(std::max(desktop.yBottom, at.y), desktop.yTop - cy);
    }
    return at;
}

bool ShowsItsText(const ControlTemplate& control)
{
    const std::string_view windowClass = control.windowClass ? control.windowClass : "";
    return control.text && *control.text &&
           (windowClass == WC_BUTTON || (windowClass == WC_STATIC && (control.style & SS_TEXT)));
}

// The smallest character width at which `units` dialog units hold `pixels`.
LONG CharWidthFor(LONG pixels, LONG units)
{
    return units > 0 ? (4 * pixels - 2 + units - 1) / units : 0;
}

// Templates are sized for the old system's narrow fonts; today's fonts and window managers
// need more room. The dialog grows as a whole, keeping its arrangement: the character width
// the units are reckoned from widens until every label, button and the title fit.
DialogUnits FittedUnits(const DialogTemplate& resource, const std::string& font, const RECTL& insets)
{
    DisplayDriver& display = HostDisplay();
    DialogUnits units{display.CharBox(font)};
    for (const ControlTemplate& control : resource.controls)
        if (ShowsItsText(control))
            units.charBox.x = std::max(
                units.charBox.x,
                CharWidthFor(display.ControlTextWidth(control.windowClass, font, Cp850ToUtf8(control.text)),
                             control.cx));
    if (resource.title && (resource.frameFlags & FCF_TITLEBAR))
        units.charBox.x = std::max(
            units.charBox.x,
            CharWidthFor(display.TitleWidth(Cp850ToUtf8(resource.title)) - insets.xLeft - insets.xRight,
                         resource.cx));
    return units;
}

std::vector<BYTE> TextParam(PCSZ text)
{
    const std::string_view view(text ? text : "");
    std::vector<BYTE> bytes(view.begin(), view.end());
    bytes.push_back(0);
    return bytes;
}

// A control in dialog units becomes a child of the dialog in pixels; the units count from the
// dialog's inside, the frame's border and title bar lie around them.
std::shared_ptr<WindowRecord> NewControl(const ControlTemplate& resource, const WindowRecord& dialog,
                                         const DialogUnits& units, const RECTL& insets)
{
    const LONG x = insets.xLeft + units.X(resource.x);
    const LONG y = insets.yBottom + units.Y(resource.y);
    const ControlClass cls = FindControlClass(resource.windowClass ? resource.windowClass : "");
    // A class of the program's own draws itself: a child window that the dialog owns, made
    // in the template's order so that it takes its place in the tab order.
    if (!cls.proc)
        return FindWindow(WinCreateWindow(dialog.hwnd, resource.windowClass, resource.text, resource.style, x, y,
                                          units.X(resource.cx), units.Y(resource.cy), dialog.hwnd, HWND_TOP,
                                          resource.id, nullptr, nullptr));
    WindowRecord init;
    init.kind = WindowKind::Control;
    init.className = resource.windowClass;
    init.proc = cls.proc;
    init.parent = dialog.hwnd;
    init.owner = dialog.hwnd;
    init.id = resource.id;
    init.style = resource.style;
    init.text = resource.text ? resource.text : "";
    for (const PresParamTemplate& param : resource.presParams)
        init.presParams[param.id].assign(param.value.begin(), param.value.end());
    init.pos = SWP{0, units.Y(resource.cy), units.X(resource.cx), y, x, NULLHANDLE, NULLHANDLE, 0, 0};
    init.dialog = std::make_shared<DialogData>(cls.initial(init));
    return NewWindow(std::move(init));
}

bool TakesFocus(const WindowRecord& control)
{
    return (control.style & WS_TABSTOP) && !(control.style & WS_DISABLED) &&
           (control.style & WS_VISIBLE);
}

HWND FirstTabStop(const WindowRecord& dialog)
{
    for (const HWND child : dialog.children)
        if (const std::shared_ptr<WindowRecord> control = FindWindow(child);
            control && TakesFocus(*control))
            return child;
    return NULLHANDLE;
}

void Show(WindowRecord& dialog)
{
    dialog.style |= WS_VISIBLE;
    HostDisplay().ApplyStyle(dialog);
}

// The dialog's result once it was dismissed; DID_ERROR when it went away.
std::optional<ULONG> Outcome(HWND hwnd)
{
    const std::shared_ptr<WindowRecord> dialog = FindWindow(hwnd);
    if (!dialog)
        return DID_ERROR;
    const DialogState* state = DialogDataOf<DialogState>(*dialog);
    if (!state || state->dismissed)
        return state ? state->result : DID_ERROR;
    return std::nullopt;
}

// The enabled push button marked BS_DEFAULT, which Enter presses.
HWND DefaultButton(const WindowRecord& dialog)
{
    for (const HWND child : dialog.children) {
        const std::shared_ptr<WindowRecord> control = FindWindow(child);
        if (control && control->className == WC_BUTTON && (control->style & BS_DEFAULT) &&
            (control->style & WS_VISIBLE) && !(control->style & WS_DISABLED))
            return child;
    }
    return NULLHANDLE;
}

// A dismissed dialog takes no further commands: the first dismissal decides the result, and
// a command queued behind it would have found the dialog gone once its loop returned.
MRESULT DialogWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const std::shared_ptr<WindowRecord> dialog = FindWindow(hwnd);
    const DialogState* state = dialog ? DialogDataOf<DialogState>(*dialog) : nullptr;
    if (!state || (msg == WM_COMMAND && state->dismissed))
        return 0;
    return state->proc(hwnd, msg, mp1, mp2);
}

// Esc and Close reach the procedure at once, before anything queued behind them.
void Cancel(WindowRecord& dialog)
{
    CallWindowProc(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

} // namespace

} // namespace platform

using namespace platform;

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE /*hmod*/, ULONG idDlg,
                void* pCreateParams)
{
    const DialogTemplate* resource = FindDialogResource(idDlg);
    if (!resource) {
        SetLastError(PMERR_RESOURCE_NOT_FOUND);
        return NULLHANDLE;
    }
    const std::string font = resource->font ? resource->font : "";
    const RECTL insets = FrameInsets(resource->frameFlags);
    const DialogUnits units = FittedUnits(*resource, font, insets);
    const LONG cx = units.X(resource->cx) + insets.xLeft + insets.xRight;
    const LONG cy = units.Y(resource->cy) + insets.yBottom + insets.yTop;
    const POINTL at = DialogOrigin(*resource, units, cx, cy, hwndOwner);

    WindowRecord init;
    init.kind = WindowKind::Dialog;
    init.className = WC_FRAME;
    init.proc = DialogWindowProc;
    init.parent = hwndParent;
    init.owner = hwndOwner;
    init.id = idDlg;
    // Shown once the procedure has seen WM_INITDLG.
    init.style = resource->style & ~WS_VISIBLE;
    init.frameFlags = resource->frameFlags;
    init.text = resource->title ? resource->title : "";
    if (!font.empty())
        init.presParams[PP_FONTNAMESIZE] = TextParam(font.c_str());
    init.pos = SWP{0, cy, cx, at.y, at.x, NULLHANDLE, NULLHANDLE, 0, 0};
    init.dialog = std::make_shared<DialogData>(
        DialogData{DialogState{pfnDlgProc ? pfnDlgProc : WinDefDlgProc}});
    const std::shared_ptr<WindowRecord> dialog = NewWindow(std::move(init));
    if (!dialog)
        return NULLHANDLE;
    const HWND hwnd = dialog->hwnd;
    for (const ControlTemplate& control : resource->controls) {
        if (!NewControl(control, *dialog, units, insets)) {
            const ERRORID error = TakeLastError();
            WinDestroyWindow(hwnd);
            RestoreLastError(error);
            return NULLHANDLE;
        }
    }
    const HWND focus = FirstTabStop(*dialog);
    const bool focusTaken = CallWindowProc(*dialog, WM_INITDLG, MPFROMHWND(focus),
                                           MPFROMP(pCreateParams)) != FALSE;
    // The procedure may have dismissed or destroyed its dialog already.
    if (const std::shared_ptr<WindowRecord> loaded = FindWindow(hwnd)) {
        if (!focusTaken && focus != NULLHANDLE)
            WinSetFocus(HWND_DESKTOP, focus);
        if ((resource->style & WS_VISIBLE) && !Outcome(hwnd))
            Show(*loaded);
    }
    return hwnd;
}

ULONG WinProcessDlg(HWND hwndDlg)
{
    std::shared_ptr<WindowRecord> dialog = FindWindow(hwndDlg);
    if (!dialog || dialog->kind != WindowKind::Dialog || !dialog->queue->OnOwnerThread()) {
        SetLastError(PMERR_INVALID_HWND);
        return DID_ERROR;
    }
    const std::shared_ptr<MessageQueue> queue = dialog->queue;
    if (!Outcome(hwndDlg) && !(dialog->style & WS_VISIBLE))
        Show(*dialog);
    dialog.reset();
    // The same service as under a message box: the other threads' calls run and posted
    // messages are dispatched, so every window of the thread stays alive.
    const ModalScope modal(queue);
    for (;;) {
        if (const std::optional<ULONG> result = Outcome(hwndDlg))
            return *result;
        ServeQueue(*queue);
        if (const std::optional<ULONG> result = Outcome(hwndDlg))
            return *result;
        // The program is ending: the dialog ends as Cancel ends it, keeping nothing of what
        // it holds, and is dismissed even by a procedure that ignores Cancel.
        if (queue->QuitWaiting()) {
            if (const std::shared_ptr<WindowRecord> ending = FindWindow(hwndDlg))
                Cancel(*ending);
            if (!Outcome(hwndDlg))
                WinDismissDlg(hwndDlg, DID_CANCEL);
            continue;
        }
        queue->WaitForWork();
    }
}

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                void* pCreateParams)
{
    const HWND hwnd = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
    if (hwnd == NULLHANDLE)
        return DID_ERROR;
    const ULONG result = WinProcessDlg(hwnd);
    WinDestroyWindow(hwnd);
    return result;
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult)
{
    return OnWindowThread(hwndDlg, BOOL{FALSE}, [&](WindowRecord& dialog) {
        DialogState* state = DialogDataOf<DialogState>(dialog);
        if (!state) {
            SetLastError(PMERR_INVALID_HWND);
            return BOOL{FALSE};
        }
        state->dismissed = true;
        state->result = usResult;
        dialog.style &= ~WS_VISIBLE;
        HostDisplay().ApplyStyle(dialog);
        return BOOL{TRUE};
    });
}

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const std::shared_ptr<WindowRecord> dialog = FindWindow(hwndDlg);
    if (!dialog || !DialogDataOf<DialogState>(*dialog))
        return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
    switch (msg) {
    case WM_COMMAND:
        WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
        return 0;
    case WM_CLOSE:
        // Close comes from the system menu, which only such dialogs have; it never ends the
        // program's message loop.
        if (dialog->frameFlags & FCF_SYSMENU)
            Cancel(*dialog);
        return 0;
    case WM_CHAR: {
        const USHORT flags = SHORT1FROMMP(mp1);
        if (!(flags & KC_VIRTUALKEY) || (flags & KC_KEYUP))
            return FALSE;
        switch (SHORT2FROMMP(mp2)) {
        case VK_ESC:
            Cancel(*dialog);
            return TRUE;
        case VK_NEWLINE:
        case VK_ENTER:
            if (const HWND button = DefaultButton(*dialog))
                return WinSendMsg(button, BM_CLICK, 0, 0);
            return FALSE;
        default:
            return FALSE;
        }
    }
    case WM_INITDLG:
    case WM_CONTROL:
        return 0;
    default:
        return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
    }
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText)
{
    const HWND item = WinWindowFromID(hwndDlg, idItem);
    if (item == NULLHANDLE) {
        SetLastError(PMERR_INVALID_HWND);
        return FALSE;
    }
    return WinSetWindowText(item, pszText);
}
