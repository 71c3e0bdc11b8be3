/*
 * Runs the system's tracking rectangle over the frame that owns the client, then moves the frame
 * to where the rectangle was left.
 */
#include "window/behaviour.h"

void DragMoveFrame(HWND client)
{
    const HWND frame = WinQueryWindow(client, QW_PARENT);
    SWP pos{};
    WinQueryWindowPos(frame, &pos);
    SWP desktop{};
    WinQueryWindowPos(HWND_DESKTOP, &desktop);

    TRACKINFO track{};
    track.cxBorder = track.cyBorder = 1;
    track.cxGrid = track.cyGrid = 1;
    track.cxKeyboard = track.cyKeyboard = 8;
    track.rclTrack = RECTL{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    track.rclBoundary = RECTL{desktop.x, desktop.y, desktop.x + desktop.cx, desktop.y + desktop.cy};
    track.ptlMinTrackSize = POINTL{0, 0};
    track.ptlMaxTrackSize = POINTL{desktop.cx, desktop.cy};
    track.fs = TF_MOVE | TF_STANDARD | TF_ALLINBOUNDARY;
    // A cancelled drag returns FALSE and the frame stays put. Without SWP_SIZE the two zeros are
    // ignored, so the size is kept.
    if (WinTrackRect(HWND_DESKTOP, NULLHANDLE, &track))
        WinSetWindowPos(frame, HWND_TOP, track.rclTrack.xLeft, track.rclTrack.yBottom, 0, 0,
                        SWP_MOVE | SWP_ZORDER);
}
