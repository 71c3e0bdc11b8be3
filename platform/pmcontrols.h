// Control windows of dialogs: their class names and styles. A control's style keeps the WS_*
// bits in its high half and the bits of its own class in its low half.
#pragma once

#include "platform/pmtypes.h"

// Window classes of the controls and of the dialog frame.
inline constexpr PCSZ WC_FRAME = "#1";
inline constexpr PCSZ WC_BUTTON = "#3";
inline constexpr PCSZ WC_STATIC = "#5";
inline constexpr PCSZ WC_LISTBOX = "#7";
inline constexpr PCSZ WC_SPINBUTTON = "#32";

// Frame styles.
inline constexpr ULONG FS_DLGBORDER = 0x0004;

// Static controls: what the control shows. A bitmap static's text names its bitmap resource
// as "#" and the id.
inline constexpr ULONG SS_TEXT = 0x0001;
inline constexpr ULONG SS_GROUPBOX = 0x0002;
inline constexpr ULONG SS_BITMAP = 0x0004;

// Text placement in a static text; left and top are the default.
inline constexpr ULONG DT_LEFT = 0x0000;
inline constexpr ULONG DT_TOP = 0x0000;
inline constexpr ULONG DT_CENTER = 0x0100;
inline constexpr ULONG DT_VCENTER = 0x0200;

// Buttons.
inline constexpr ULONG BS_PUSHBUTTON = 0x0001;
inline constexpr ULONG BS_DEFAULT = 0x0400;

// Spin buttons.
inline constexpr ULONG SPBS_MASTER = 0x0001;
inline constexpr ULONG SPBS_NUMERICONLY = 0x0002;
inline constexpr ULONG SPBS_JUSTRIGHT = 0x0004;
inline constexpr ULONG SPBS_FASTSPIN = 0x0100;
