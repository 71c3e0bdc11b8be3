// Window services: anchor blocks, message queues, windows, messages, placement, presentation
// parameters, painting and message boxes. Coordinates are desktop pixels with the origin at
// the bottom left and y growing upward.
#pragma once

#include "platform/pmtypes.h"

// Special window handles.
inline constexpr HWND HWND_DESKTOP = 1;
inline constexpr HWND HWND_OBJECT = 2;
inline constexpr HWND HWND_TOP = 3;
inline constexpr HWND HWND_BOTTOM = 4;

// Messages.
inline constexpr ULONG WM_CREATE = 0x0001;
inline constexpr ULONG WM_DESTROY = 0x0002;
inline constexpr ULONG WM_COMMAND = 0x0020;
inline constexpr ULONG WM_PAINT = 0x0023;
inline constexpr ULONG WM_CLOSE = 0x0029;
inline constexpr ULONG WM_QUIT = 0x002A;
inline constexpr ULONG WM_PRESPARAMCHANGED = 0x002F;
inline constexpr ULONG WM_CONTROL = 0x0030;
inline constexpr ULONG WM_INITDLG = 0x003B;
inline constexpr ULONG WM_SAVEAPPLICATION = 0x003E;
inline constexpr ULONG WM_WINDOWPOSCHANGED = 0x0055;
inline constexpr ULONG WM_MOUSEMOVE = 0x0070;
inline constexpr ULONG WM_BUTTON1DOWN = 0x0071;
inline constexpr ULONG WM_BUTTON1UP = 0x0072;
inline constexpr ULONG WM_BUTTON1DBLCLK = 0x0073;
inline constexpr ULONG WM_BUTTON2DOWN = 0x0074;
inline constexpr ULONG WM_BUTTON2UP = 0x0075;
inline constexpr ULONG WM_CHAR = 0x007A;
// The user asks for a window's context menu: mp1 the pointer's position in window coordinates
// (two SHORTs), mp2 MPFROM2SHORT(0, fPointer), TRUE when asked with the pointer, FALSE with the
// keyboard (Shift+F10 or the Menu key), where the menu belongs at the window rather than at the
// pointer. A frame hands it to its client.
inline constexpr ULONG WM_CONTEXTMENU = 0x0093;
inline constexpr ULONG WM_BUTTON2MOTIONSTART = 0x0414;
// Asks a window for the tip to show while the pointer rests on it: mp1 the pointer's position
// in window coordinates (two SHORTs), mp2 a TIPINFO. A window with a tip there writes its text
// (code page 850, lines broken by '\n', cut to fit cchText with its NUL) and the rectangle of
// the window the tip is about, and returns TRUE; the default procedure returns FALSE, no tip.
// While the tip shows, the window is asked again after each of its paints, so the tip keeps
// up with what the window shows; it goes when the pointer leaves the rectangle.
inline constexpr ULONG WM_QUERYTIP = 0x0480;
// The desktop changed under the windows: a screen was added, removed, resized or moved, or the
// work area changed. Every frame of the desktop's thread gets it once a burst of such changes is
// over, when the windows' positions are already given in the desktop's new coordinates (their
// origin is the bottom left of all the screens together, so a window that stayed where it stands
// on the screen may have other coordinates now), and hands it to its client. mp1 and mp2 are 0.
inline constexpr ULONG WM_DESKTOPCHANGED = 0x0481;
// The desktop's colours changed: its scheme turned dark or light, or its theme is another. Every
// frame of the desktop's thread gets it, once the system colours (SYSCLR_*) resolve to the new
// ones, and hands it to its client. mp1 and mp2 are 0.
inline constexpr ULONG WM_SYSCOLORCHANGE = 0x0482;
inline constexpr ULONG WM_USER = 0x1000;

// Class styles.
inline constexpr ULONG CS_SIZEREDRAW = 0x00000004;

// Window styles.
inline constexpr ULONG WS_VISIBLE = 0x80000000;
inline constexpr ULONG WS_DISABLED = 0x40000000;
inline constexpr ULONG WS_CLIPSIBLINGS = 0x10000000;
inline constexpr ULONG WS_SAVEBITS = 0x04000000;
inline constexpr ULONG WS_TABSTOP = 0x00020000;
inline constexpr ULONG WS_GROUP = 0x00010000;

// Frame creation flags.
inline constexpr ULONG FCF_TITLEBAR = 0x00000001;
inline constexpr ULONG FCF_SYSMENU = 0x00000002;
inline constexpr ULONG FCF_MENU = 0x00000004;
inline constexpr ULONG FCF_SIZEBORDER = 0x00000008;
inline constexpr ULONG FCF_MINBUTTON = 0x00000010;
inline constexpr ULONG FCF_DLGBORDER = 0x00000100;
inline constexpr ULONG FCF_BORDER = 0x00000200;
inline constexpr ULONG FCF_TASKLIST = 0x00000800;
inline constexpr ULONG FCF_ICON = 0x00004000;

// Frame control ids.
inline constexpr ULONG FID_MENU = 0x8005;
inline constexpr ULONG FID_CLIENT = 0x8008;

// WinSetWindowPos flags.
inline constexpr ULONG SWP_SIZE = 0x0001;
inline constexpr ULONG SWP_MOVE = 0x0002;
inline constexpr ULONG SWP_ZORDER = 0x0004;
inline constexpr ULONG SWP_SHOW = 0x0008;
inline constexpr ULONG SWP_HIDE = 0x0010;
inline constexpr ULONG SWP_NOADJUST = 0x0040;
inline constexpr ULONG SWP_ACTIVATE = 0x0080;
inline constexpr ULONG SWP_DEACTIVATE = 0x0100;
inline constexpr ULONG SWP_MINIMIZE = 0x0400;
inline constexpr ULONG SWP_MAXIMIZE = 0x0800;
inline constexpr ULONG SWP_RESTORE = 0x1000;

// WinQueryWindow relations.
inline constexpr LONG QW_OWNER = 4;
inline constexpr LONG QW_PARENT = 5;

// System values.
inline constexpr LONG SV_CXBORDER = 1;
inline constexpr LONG SV_CYBORDER = 2;
inline constexpr LONG SV_CXSIZEBORDER = 4;
inline constexpr LONG SV_CYSIZEBORDER = 5;
inline constexpr LONG SV_CXSCREEN = 20;
inline constexpr LONG SV_CYSCREEN = 21;
inline constexpr LONG SV_CYTITLEBAR = 30;
inline constexpr LONG SV_CYMENU = 35;
// The screen's own pixels per desktop pixel, in hundredths: 100 on a desktop that is not
// scaled, 200 on one scaled to double size (HiDPI). Without a display, 0.
inline constexpr LONG SV_DEVICESCALE = 200;

// Presentation parameters.
inline constexpr ULONG PP_FOREGROUNDCOLOR = 1;
inline constexpr ULONG PP_FOREGROUNDCOLORINDEX = 2;
inline constexpr ULONG PP_BACKGROUNDCOLOR = 3;
inline constexpr ULONG PP_BACKGROUNDCOLORINDEX = 4;
inline constexpr ULONG PP_FONTNAMESIZE = 15;
inline constexpr ULONG QPF_NOINHERIT = 0x0001;

// Message box styles and answers.
inline constexpr ULONG MB_OK = 0x0000;
inline constexpr ULONG MB_OKCANCEL = 0x0001;
inline constexpr ULONG MB_YESNO = 0x0004;
inline constexpr ULONG MB_QUERY = 0x0010;
inline constexpr ULONG MB_WARNING = 0x0020;
inline constexpr ULONG MB_INFORMATION = 0x0030;
inline constexpr ULONG MB_ERROR = 0x0040;
inline constexpr ULONG MB_MOVEABLE = 0x4000;
inline constexpr ULONG MBID_OK = 1;
inline constexpr ULONG MBID_CANCEL = 2;
inline constexpr ULONG MBID_YES = 6;
inline constexpr ULONG MBID_NO = 7;
inline constexpr ULONG MBID_ERROR = 0xFFFF;

// Menus. Item attributes are the MIA_* values of platform/resources.h.
inline constexpr ULONG MM_SETITEMATTR = 0x0192;
inline constexpr ULONG MM_QUERYITEMATTR = 0x0193;
inline constexpr USHORT CMDSRC_MENU = 2;
inline constexpr ULONG PU_HCONSTRAIN = 0x0002;
inline constexpr ULONG PU_VCONSTRAIN = 0x0004;
inline constexpr ULONG PU_MOUSEBUTTON1 = 0x0040;
inline constexpr ULONG PU_KEYBOARD = 0x0200;

// Tracking a rectangle with the pointer.
inline constexpr ULONG TF_LEFT = 0x0001;
inline constexpr ULONG TF_TOP = 0x0002;
inline constexpr ULONG TF_RIGHT = 0x0004;
inline constexpr ULONG TF_BOTTOM = 0x0008;
inline constexpr ULONG TF_MOVE = TF_LEFT | TF_TOP | TF_RIGHT | TF_BOTTOM;
inline constexpr ULONG TF_STANDARD = 0x0040;
inline constexpr ULONG TF_ALLINBOUNDARY = 0x0080;

struct TIPINFO {
    ULONG cchText;
    PSZ pszText;
    RECTL rclArea; // window coordinates
};

struct TRACKINFO {
    LONG cxBorder;
    LONG cyBorder;
    LONG cxGrid;
    LONG cyGrid;
    LONG cxKeyboard;
    LONG cyKeyboard;
    RECTL rclTrack;
    RECTL rclBoundary;
    POINTL ptlMinTrackSize;
    POINTL ptlMaxTrackSize;
    ULONG fs;
};

// Anchor blocks and message queues: each thread that uses windows takes its own.
HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);

// One running copy per settings folder, as a desktop program started a second time brings the
// first forward. Called on the thread that owns the desktop's queue: the first copy to call
// holds its user profile's folder until that queue is destroyed, and gets TRUE. A later copy on
// the same folder gets FALSE, and the running copy's frames are shown, raised and activated.
// TRUE too, holding nothing, where no claim can be made (a folder that cannot be written, a
// thread without the desktop's queue): each copy then still saves only what it changed.
BOOL WinClaimUserProfile(HAB hab);
ERRORID WinGetLastError(HAB hab);

// Classes and windows.
BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                      ULONG cbWindowData);
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                     LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                     void* pCtlData, void* pPresParams);
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, ULONG* pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG flStyleClient, HMODULE hmod, ULONG idResources,
                        HWND* phwndClient);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Messages. A send to a window of another thread is carried to that thread and waits until
// the window procedure has returned; a post only queues.
BOOL WinGetMsg(HAB hab, QMSG* pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
MRESULT WinDispatchMsg(HAB hab, const QMSG* pqmsg);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Placement and queries.
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinQueryWindowPos(HWND hwnd, SWP* pswp);
BOOL WinQueryWindowRect(HWND hwnd, RECTL* prcl);
// The desktop may span several monitors. The rectangle, in desktop coordinates, of the monitor a
// window rectangle belongs to: the one holding the most of it, else the nearest one (a monitor
// unplugged since the rectangle was saved); the primary monitor when prclWindow is null.
// Without a display, the desktop's rectangle.
BOOL WinQueryMonitorRect(HWND hwndDesktop, const RECTL* prclWindow, RECTL* prclMonitor);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowEnabled(HWND hwnd);
// Whether the window is shown (WS_VISIBLE), though others may cover it or it be minimised.
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable);
// Asks the desktop's window manager to keep a frame above other windows (or no longer); the
// hint stays with the frame while it is hidden and shown again. FALSE for a window that is not
// a frame.
BOOL WinSetKeepAbove(HWND hwndFrame, BOOL fAbove);
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus);
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
// Tells assistive technology what a window that draws its own contents shows: one text per
// item, in the order a reader should take them (code page 850). A screen reader finds them as
// the window's children, each named by its text. Texts equal to the ones the window holds
// already cost a comparison and nothing more.
BOOL WinSetAccessibleTexts(HWND hwnd, ULONG cTexts, const PCSZ* apszTexts);
// The longer account of each of those items that a reader gives when asked to describe it, in
// the same order; an item without one is given an empty text, and items beyond cTexts have
// none.
BOOL WinSetAccessibleDescriptions(HWND hwnd, ULONG cTexts, const PCSZ* apszTexts);
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, char* pchBuffer);
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
BOOL WinQueryPointerPos(HWND hwndDesktop, POINTL* pptl);
// Lets the user move the rectangle with the pointer (or the arrow keys) until the button is
// released; TRUE with the new rectangle, FALSE when cancelled with Esc.
BOOL WinTrackRect(HWND hwnd, HPS hps, TRACKINFO* pti);

// Presentation parameters.
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, const void* pbParam);
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, ULONG* pulId, ULONG cbBuf, void* pbBuf,
                        ULONG fs);

// Presentation spaces and painting.
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);
HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* prclPaint);
BOOL WinEndPaint(HPS hps);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);

// Moves what the window shows inside prclScroll by dx to the right and dy upward, keeping its
// pixels, and invalidates the part of the rectangle the move uncovered, which prclUpdate
// receives when given. What moves out of the rectangle is gone; pixels outside it stay. Only
// SW_INVALIDATERGN is offered, with no clip rectangle and no update region (both must be
// null). A window with no pixels kept (no display) has the whole rectangle invalidated.
inline constexpr ULONG SW_SCROLLCHILDREN = 0x0001;
inline constexpr ULONG SW_INVALIDATERGN = 0x0002;
inline constexpr LONG RGN_ERROR = 0;
inline constexpr LONG RGN_NULL = 1;
inline constexpr LONG RGN_RECT = 2;
LONG WinScrollWindow(HWND hwnd, LONG dx, LONG dy, const RECTL* prclScroll, const RECTL* prclClip, HRGN hrgnUpdate,
                     RECTL* prclUpdate, ULONG rgfsw);

// Menus from the program's resources. A chosen item posts WM_COMMAND (item id, CMDSRC_MENU)
// to the menu's owner.
HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);
BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem,
                  ULONG fs);

// Message boxes, modal to their owner. The text and caption are code page 850.
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle);

// The desktop's own dialogs for a font and a colour, modal and standing over the owner's
// window. A font is a name of the form "size.Face" (code page 850) in a buffer of cbFont bytes,
// which holds the current font on the way in and the chosen one on the way out; a colour is
// 0x00RRGGBB. TRUE when the user chose one, FALSE when the dialog was cancelled or none can be
// shown (no display).
BOOL WinChooseFont(HWND hwndOwner, PSZ pszFont, ULONG cbFont);
BOOL WinChooseColour(HWND hwndOwner, PCSZ pszTitle, LONG* plRgb);

// Keys: WM_CHAR carries the KC_* flags in the low half of its first parameter and the
// character and the VK_* virtual key in the two halves of its second. A child window that has
// the focus is sent the keys it may act on (arrows, Home, End, Page Up and Down) and returns
// TRUE for a key it took; one it leaves goes on to the window around it.
inline constexpr USHORT KC_CHAR = 0x0001;
inline constexpr USHORT KC_VIRTUALKEY = 0x0002;
inline constexpr USHORT KC_KEYUP = 0x0040;
inline constexpr USHORT VK_NEWLINE = 0x0008;
inline constexpr USHORT VK_ESC = 0x000F;
inline constexpr USHORT VK_PAGEUP = 0x0011;
inline constexpr USHORT VK_PAGEDOWN = 0x0012;
inline constexpr USHORT VK_END = 0x0013;
inline constexpr USHORT VK_HOME = 0x0014;
inline constexpr USHORT VK_LEFT = 0x0015;
inline constexpr USHORT VK_UP = 0x0016;
inline constexpr USHORT VK_RIGHT = 0x0017;
inline constexpr USHORT VK_DOWN = 0x0018;
inline constexpr USHORT VK_ENTER = 0x001E;

// Dialogs from the program's resources. Commands reach the dialog as WM_COMMAND (id, source);
// Esc, and Close where the dialog has a system menu, as DID_CANCEL.
inline constexpr USHORT CMDSRC_PUSHBUTTON = 1;
inline constexpr USHORT CMDSRC_OTHER = 0;
inline constexpr ULONG DID_OK = 1;
inline constexpr ULONG DID_CANCEL = 2;
inline constexpr ULONG DID_ERROR = 0xFFFF;

// Makes the dialog and its controls from the template (a control of a class the program
// registered is made as a child window of the dialog, with its procedure), sends the procedure WM_INITDLG (focus
// window, pCreateParams) and shows the dialog when the template says it is visible.
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                void* pCreateParams);
// Runs the dialog modally on its own thread until it is dismissed and returns its result.
// Calls carried from other threads and posted messages are served meanwhile.
ULONG WinProcessDlg(HWND hwndDlg);
// WinLoadDlg, WinProcessDlg, then destroys the dialog; DID_ERROR when it could not be loaded.
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                void* pCreateParams);
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
