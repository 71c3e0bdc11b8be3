// Numeric spin buttons. The value stays within the limits; the arrows stop at them. The entry
// field's text is the window text, which the user may type over: a query takes it over only
// when it is a whole number within the limits, so a wrong entry never becomes the value.
#include "platform/controls/dialog_data.h"
#include "platform/core/display_driver.h"
#include "platform/core/window_core.h"
#include "platform/pmcontrols.h"
#include "platform/pmwin.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

namespace {

void ShowValue(WindowRecord& control, SpinState& spin, std::int64_t value)
{
    spin.value = static_cast<LONG>(std::clamp<std::int64_t>(value, spin.lower, spin.upper));
    control.text = std::to_string(spin.value);
    HostDisplay().ApplyText(control);
    HostDisplay().ApplyControl(control);
}

std::optional<LONG> TypedValue(const WindowRecord& control, const SpinState& spin)
{
    const std::string& text = control.text;
    LONG value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        value < spin.lower || value > spin.upper)
        return std::nullopt;
    return value;
}

MRESULT QueryValue(WindowRecord& control, SpinState& spin, LONG* out, USHORT option)
{
    bool valid = true;
    if (option == SPBQ_UPDATEIFVALID) {
        if (const std::optional<LONG> typed = TypedValue(control, spin))
            ShowValue(control, spin, *typed);
        else
            valid = false;
    }
    if (out)
        *out = spin.value;
    return valid ? TRUE : FALSE;
}

} // namespace

MRESULT SpinControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const std::shared_ptr<WindowRecord> control = FindWindow(hwnd);
    SpinState* spin = control ? DialogDataOf<SpinState>(*control) : nullptr;
    if (!spin)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    const auto first = static_cast<LONG>(LONGFROMMP(mp1));
    switch (msg) {
    case SPBM_SETLIMITS: {
        const auto lower = static_cast<LONG>(LONGFROMMP(mp2));
        if (lower > first) {
            SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
            return FALSE;
        }
        spin->lower = lower;
        spin->upper = first;
        ShowValue(*control, *spin, spin->value);
        return TRUE;
    }
    // A value outside the limits is brought to the nearer one.
    case SPBM_SETCURRENTVALUE:
        ShowValue(*control, *spin, first);
        return first >= spin->lower && first <= spin->upper;
    case SPBM_SPINUP:
    case SPBM_SPINDOWN: {
        const std::int64_t steps = std::max<LONG>(first, 0);
        ShowValue(*control, *spin, msg == SPBM_SPINUP ? spin->value + steps : spin->value - steps);
        return TRUE;
    }
    case SPBM_QUERYVALUE:
        return QueryValue(*control, *spin, static_cast<LONG*>(PVOIDFROMMP(mp1)), SHORT2FROMMP(mp2));
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace platform
