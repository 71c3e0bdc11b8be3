#include "monitor/interface_table.h"
#include "state/globals.h"
#include "state/settings.h"
#include "window/graph_strip.h"
#include "window/main_window.h"
#include "window/row_layout.h"
#include "window/rows.h"

#include <array>
#include <optional>

namespace {

// The width each row's texts were last measured at, by position: a repaint measures again
// only the rows whose texts changed. A fit measures them all, in the font it has now. Main
// thread only.
struct MeasuredRow {
    SlotTexts texts;
    bool withFigures;
    LONG width;
};
std::array<std::optional<MeasuredRow>, kMaxInterfaces> measuredRows;

LONG RowWidthOf(const TableRows& rows, std::size_t i)
{
    std::optional<MeasuredRow>& measured = measuredRows[i];
    const bool withFigures = rows.shown != 0;
    if (!measured || measured->withFigures != withFigures || measured->texts != rows.texts[i])
        measured = MeasuredRow{rows.texts[i], withFigures, RowTextsWidth(cachehps, rows.texts[i], withFigures)};
    return measured->width;
}

// The client width the rows' texts need.
LONG WidestRow(const TableRows& rows)
{
    // With no row yet (before the first cycle) the width comes from slot 0's line, the one
    // shown when nothing is displayed, so the window never collapses.
    if (rows.count == 0)
        return RowTextsWidth(cachehps, CopySlotTexts(LockTableTexts(), 0), false);
    LONG widest = 0;
    for (std::size_t i = 0; i < rows.count; ++i)
        widest = std::max(widest, RowWidthOf(rows, i));
    return widest;
}

// Sizes the frame so its client is as wide as the rows need and as high as they take, keeping
// its anchored corner, then has the whole client painted anew.
void FitFrame(const TableRows& rows)
{
    const LONG cx = WidestRow(rows) + 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    LONG decorations = 2 * WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
    if (settings.winFramed)
        decorations += WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) +
                       WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
    const LONG cy =
        ClientHeight(rows.shown, static_cast<LONG>(rows.count), lineHeight, StripHeightOf(rows)) + decorations;

    SWP current{};
    WinQueryWindowPos(hwndFrame, &current);
    if (current.x + current.y + current.cx + current.cy == 0)
        return;
    framePos = PlacedOnMonitor(current, cx, cy);
    WinSetWindowPos(hwndFrame, HWND_TOP, framePos.x, framePos.y, cx, cy, SWP_SIZE | SWP_MOVE);
    InvalidateClient(hwndClient);
}

} // namespace

void AutoSizeFrame()
{
    // The font or the rows may be others now.
    measuredRows.fill(std::nullopt);
    if (cachehps != NULLHANDLE)
        FitFrame(CopyRows());
}

// Figures grow between the changes of the rows (a counter gains a digit, a new peak rate), so
// each repaint checks that the texts still fit; the window only grows here, and goes back to
// the rows' own width when they change. A check that finds room moves nothing.
void WidenForGrownTexts()
{
    if (cachehps == NULLHANDLE)
        return;
    const TableRows rows = CopyRows();
    RECTL client{};
    WinQueryWindowRect(hwndClient, &client);
    if (WidestRow(rows) > client.xRight - client.xLeft)
        FitFrame(rows);
}
