// The state of dialogs and dialog controls, kept in the window core so that dialog procedures
// run and are tested without a display; the display backend only shows it. Read and written
// on the thread that owns the window, like the rest of its record.
#pragma once

#include "platform/controls/order.h"

#include "platform/core/window_record.h"
#include "platform/pmtypes.h"

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

struct DialogState {
    PFNWP proc = nullptr; // the dialog procedure
    bool dismissed = false;
    ULONG result = 0;
};

// A bitmap the control made for itself and deletes with itself.
class OwnedBitmap {
public:
    OwnedBitmap() = default;
    explicit OwnedBitmap(HBITMAP hbm) : hbm_(hbm) {}
    OwnedBitmap(OwnedBitmap&& other) noexcept : hbm_(std::exchange(other.hbm_, NULLHANDLE)) {}
    OwnedBitmap& operator=(OwnedBitmap&& other) noexcept;
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;
    ~OwnedBitmap();

    HBITMAP Handle() const { return hbm_; }

private:
    HBITMAP hbm_ = NULLHANDLE;
};

struct StaticState {
    OwnedBitmap own; // SS_BITMAP: the control's copy of the bitmap its text names
    HBITMAP shown = NULLHANDLE;
};

struct ButtonState {
    bool checked = false; // BS_AUTOCHECKBOX
};

// The field's text is the control's window text.
struct EntryState {};

// Indexes are LIT_NONE when there is no such item.
struct ListState {
    std::vector<std::string> items; // code page 850
    std::vector<bool> checked;      // one per item
    LONG selected = -1;
    LONG cursor = -1; // the item the user (or the last selection) put the cursor on
    LONG top = 0;     // the first item shown
};

// The entry field's text is the control's window text; the value is the last valid one.
struct SpinState {
    LONG lower = 0;
    LONG upper = 0;
    LONG value = 0;
};

struct DialogData {
    std::variant<DialogState, StaticState, ButtonState, ListState, SpinState, EntryState> state;
};

template <typename T>
T* DialogDataOf(WindowRecord& window)
{
    return window.dialog ? std::get_if<T>(&window.dialog->state) : nullptr;
}

template <typename T>
const T* DialogDataOf(const WindowRecord& window)
{
    return window.dialog ? std::get_if<T>(&window.dialog->state) : nullptr;
}

// The procedure and the initial state of a control class (WC_*); no procedure for a class
// that dialogs do not offer.
struct ControlClass {
    PFNWP proc = nullptr;
    DialogData (*initial)(const WindowRecord& control) = nullptr;
};
ControlClass FindControlClass(std::string_view className);

MRESULT StaticControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ButtonControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ListControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT SpinControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
DialogData InitialStaticState(const WindowRecord& control);

// Sends WM_CONTROL (id, code) with the control's window to its owner.
void NotifyOwner(const WindowRecord& control, USHORT code);

// The pixel size of dialog units in the dialog's font: a quarter of the average character
// width across, an eighth of the character height up.
struct DialogUnits {
    POINTL charBox;
    LONG X(LONG units) const { return (units * charBox.x + 2) / 4; }
    LONG Y(LONG units) const { return (units * charBox.y + 4) / 8; }
};

} // namespace platform
