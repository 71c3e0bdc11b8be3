// The control classes that dialogs are built from, and what they share.
#include "platform/controls/dialog_data.h"
#include "platform/core/window_core.h"
#include "platform/pmcontrols.h"
#include "platform/pmwin.h"

#include <array>

namespace platform {

namespace {

template <typename State>
DialogData Initial(const WindowRecord& /*control*/)
{
    // Value-initialising the state applies its member defaults, so a new list starts with no
    // selection and a spin button with limits 0 to 0.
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
};

} // namespace

ControlClass FindControlClass(std::string_view className)
{
    for (const NamedClass& entry : kControlClasses)
        if (entry.name == className)
            return entry.cls;
    // An unlisted name yields a null procedure, which the caller must test before use.
    return {};
}

void NotifyOwner(const WindowRecord& control, USHORT code)
{
    // The message is sent, so the owner's handler has run by the time this returns and may have
    // changed the control. Only the low 16 bits of the id travel: 0x10005 arrives as 5.
    WinSendMsg(control.owner, WM_CONTROL, MPFROM2SHORT(static_cast<USHORT>(control.id), code),
               MPFROMHWND(control.hwnd));
}

MRESULT ButtonControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const std::shared_ptr<WindowRecord> button = FindWindow(hwnd);
    if (!button || msg != BM_CLICK)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    if (button->style & WS_DISABLED)
        return FALSE;
    // Posted rather than sent, so BM_CLICK returns before the owner acts on the command; the
    // result tells only whether posting worked.
    return WinPostMsg(button->owner, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(button->id)),
                      MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

} // namespace platform
