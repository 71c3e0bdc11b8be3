// Control windows of dialogs: their class names and styles. A control's style keeps the WS_*
// bits in its high half and the bits of its own class in its low half.
#pragma once

#include "platform/pmtypes.h"

// Window classes of the controls and of the dialog frame.
inline constexpr PCSZ WC_FRAME = "#1";
inline constexpr PCSZ WC_BUTTON = "#3";
inline constexpr PCSZ WC_STATIC = "#5";
inline constexpr PCSZ WC_ENTRYFIELD = "#6";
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
// The text's "~" marks a mnemonic: Alt and that letter take the focus to the control made
// next after the text, as a label leads to the field it names.
inline constexpr ULONG DT_MNEMONIC = 0x2000;

// Buttons.
inline constexpr ULONG BS_PUSHBUTTON = 0x0001;
inline constexpr ULONG BS_AUTOCHECKBOX = 0x0002; // a check box that a click turns on and off
inline constexpr ULONG BS_DEFAULT = 0x0400;

// Spin buttons.
inline constexpr ULONG SPBS_MASTER = 0x0001;
inline constexpr ULONG SPBS_NUMERICONLY = 0x0002;
inline constexpr ULONG SPBS_JUSTRIGHT = 0x0004;
inline constexpr ULONG SPBS_FASTSPIN = 0x0100;

// Push buttons: a click posts WM_COMMAND (id, CMDSRC_PUSHBUTTON) to the owner; a disabled
// button does nothing.
inline constexpr ULONG BM_CLICK = 0x0120;
// Check boxes: whether the box is checked (1) or not (0). BM_SETCHECK takes the state in its
// first parameter and returns the one before; a click turns the box over.
inline constexpr ULONG BM_QUERYCHECK = 0x0124;
inline constexpr ULONG BM_SETCHECK = 0x0125;

// Entry fields: the field's text is the control's window text, which typing changes.
// ES_UNREADABLE shows each character as a dot, for a secret typed in.
inline constexpr ULONG ES_UNREADABLE = 0x0080;

// Bitmap statics: the bitmap shown. A control makes its own copy of the bitmap its text names
// and deletes that copy with itself; a bitmap set later stays its owner's.
inline constexpr ULONG SM_SETHANDLE = 0x0100;
inline constexpr ULONG SM_QUERYHANDLE = 0x0101;

// List boxes (single selection). Items are code page 850 texts addressed by index from 0.
// With LS_CHECKITEMS every item shows a check box of its own, which Space or a click on it turns
// over; the check goes with its item when others come or go.
inline constexpr ULONG LS_CHECKITEMS = 0x0010;
inline constexpr ULONG LM_QUERYITEMCOUNT = 0x0160;
inline constexpr ULONG LM_INSERTITEM = 0x0161;
inline constexpr ULONG LM_SETTOPINDEX = 0x0162;
inline constexpr ULONG LM_DELETEITEM = 0x0163;
inline constexpr ULONG LM_SELECTITEM = 0x0164;
inline constexpr ULONG LM_QUERYSELECTION = 0x0165;
inline constexpr ULONG LM_QUERYITEMTEXTLENGTH = 0x0167; // the item's length without its NUL
inline constexpr ULONG LM_QUERYITEMTEXT = 0x0168;
// LM_SETITEMCHECK (index, 1 or 0) checks the item or clears it, FALSE when there is no such
// item; LM_QUERYITEMCHECK (index) is 1 for a checked item, 0 for any other.
inline constexpr ULONG LM_SETITEMCHECK = 0x016A;
inline constexpr ULONG LM_QUERYITEMCHECK = 0x016B;
inline constexpr SHORT LIT_END = -1;
inline constexpr SHORT LIT_SORTASCENDING = -2;
inline constexpr SHORT LIT_NONE = -1;
inline constexpr SHORT LIT_ERROR = -3;
inline constexpr SHORT LIT_FIRST = -3;
inline constexpr SHORT LIT_CURSOR = -4;
// Notifications: WM_CONTROL (id, code) with the list window as second parameter, sent to the
// owner.
inline constexpr USHORT LN_SELECT = 1;
inline constexpr USHORT LN_ENTER = 5;

// Spin buttons. The entry field's text is the control's window text.
inline constexpr ULONG SPBM_SPINUP = 0x0201;
inline constexpr ULONG SPBM_SPINDOWN = 0x0202;
inline constexpr ULONG SPBM_QUERYVALUE = 0x0205;
inline constexpr ULONG SPBM_SETLIMITS = 0x0207;
inline constexpr ULONG SPBM_SETCURRENTVALUE = 0x0208;
// SPBM_QUERYVALUE: the first parameter points to the LONG that receives the value; the second
// is MPFROM2SHORT(0, option), the option saying what becomes of typed text. SPBQ_UPDATEIFVALID
// takes it over when it is a value within the limits; SPBQ_DONOTUPDATE leaves it alone. The
// result is FALSE when typed text was left because it is no such value.
inline constexpr USHORT SPBQ_UPDATEIFVALID = 0;
inline constexpr USHORT SPBQ_DONOTUPDATE = 3;
