// The control classes that dialogs are built from, and what they share.
#include "platform/controls/dialog_data.h"
#include "platform/core/display_driver.h"
#include "platform/core/window_core.h"
#include "platform/pmcontrols.h"
#include "platform/pmwin.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// The State chosen here fixes which alternative the variant holds. The class's procedure asks
// DialogDataOf for that same type and falls back to WinDefWindowProc when it gets null, so each
// table row must pair a procedure with its own state.
template <typename State>
DialogData Initial(const WindowRecord& /*control*/)
{
    return DialogData{State{}};
}

struct NamedClass {
    std::string_view name;
    ControlClass cls;
};

constexpr std::array kControlClasses = {
    NamedClass{WC_STATIC, {StaticControlProc, InitialStaticState}},
    NamedClass{WC_BUTTON, {ButtonControlProc, Initial<ButtonState>}},
    NamedClass{WC_LISTBOX, {ListControlProc, Initial<ListState>}},
    NamedClass{WC_SPINBUTTON, {SpinControlProc, Initial<SpinState>}},
    NamedClass{WC_ENTRYFIELD, {WinDefWindowProc, Initial<EntryState>}},
};

} // namespace

ControlClass FindControlClass(std::string_view className)
{
    for (const NamedClass& entry : kControlClasses)
        if (entry.name == className)
            return entry.cls;
    // The null procedure tells NewControl to create the window through WinCreateWindow instead.
    return {};
}

void NotifyOwner(const WindowRecord& control, USHORT code)
{
    // Sent, not posted: the owner has handled the code by the time this returns, and may have
    // changed the control meanwhile.
    WinSendMsg(control.owner, WM_CONTROL, MPFROM2SHORT(static_cast<USHORT>(control.id), code),
               MPFROMHWND(control.hwnd));
}

// A check box is turned over by a click and read when its owner asks; only a push button
// commands.
MRESULT ButtonControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const std::shared_ptr<WindowRecord> button = FindWindow(hwnd);
    ButtonState* state = button ? DialogDataOf<ButtonState>(*button) : nullptr;
    if (!state)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    const bool checkBox = (button->style & BS_AUTOCHECKBOX) != 0;
    switch (msg) {
    case BM_QUERYCHECK:
        return state->checked ? 1 : 0;
    case BM_SETCHECK: {
        // Any non-zero value checks the button; the reply is the state before the change.
        const bool before = std::exchange(state->checked, LONGFROMMP(mp1) != 0);
        HostDisplay().ApplyControl(*button);
        return before ? 1 : 0;
    }
    case BM_CLICK:
        // Only clicks are refused while disabled; BM_SETCHECK still changes the check.
        if (button->style & WS_DISABLED)
            return FALSE;
        if (checkBox) {
            WinSendMsg(hwnd, BM_SETCHECK, MPFROMLONG(state->checked ? 0 : 1), 0);
            return TRUE;
        }
        // Posted, so the click returns before the owner acts on it. Under WinDefDlgProc the
        // button's id becomes the dialog's result: id 5 makes WinProcessDlg return 5.
        return WinPostMsg(button->owner, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(button->id)),
                          MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace platform
