/*
 * Turns the latest cycle's row facts into two lamps and a tip for the desktop's status area, and
 * answers the user's clicks on the icon. FollowStatusIcon takes one copy of the rows and builds
 * both lamps and tip from it, so the two agree. Whether the icon is wanted rests on
 * settings.winIcon, which ToggleStatusIcon flips before it updates the menu item and the icon.
 */
#include "window/status_icon.h"

#include "dialogs/resource_ids.h"
#include "dialogs/resources.h"
#include "platform/resources.h"
#include "state/globals.h"
#include "state/graph_colours.h"
#include "state/settings.h"
#include "window/behaviour.h"
#include "window/check_mark.h"
#include "window/rows.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

std::string Rate(double bytesPerSecond, FigureUnit unit)
{
    return std::string(ScaledFigure(bytesPerSecond, unit).data()) + "/s";
}

// The facts of the rows with figures, as the latest cycle left them.
std::vector<SlotFacts> RowFacts()
{
    std::vector<SlotFacts> rows;
    // Held until the return, so the count and the slots are read under one hold; callers then work
    // on copies without the lock.
    const TableTextsLock lock = LockTableTexts();
    if (shownCount == 0)
        return rows;
    for (std::size_t slot = 0; slot < kMaxInterfaces; ++slot)
        if (IsRow(slot, shownCount))
            rows.push_back(CopySlotFacts(lock, slot));
    return rows;
}

std::string FrameTitle()
{
    // Zero-filled, so a query that writes nothing yields an empty title.
    std::array<char, sizeof titleText> title{};
    WinQueryWindowText(hwndFrame, static_cast<LONG>(title.size()), title.data());
    return title.data();
}

// Set at the first failure and not cleared again, so repeated calls of FollowStatusIcon do not
// repeat the message.
bool toldMissing = false;

} // namespace

desktop::StatusLamps LampsOf(std::span<const SlotFacts> rows)
{
    const GraphColours lit = GraphColoursOn(desktop::kStatusIconBody);
    // Without rows both tests are false and both lamps stay dark.
    const bool received = std::ranges::any_of(rows, [](const SlotFacts& row) { return row.inRate > 0; });
    const bool sent = std::ranges::any_of(rows, [](const SlotFacts& row) { return row.outRate > 0; });
    return {received ? static_cast<ULONG>(lit.received) : desktop::kStatusLampDark,
            sent ? static_cast<ULONG>(lit.sent) : desktop::kStatusLampDark};
}

std::string StatusIconTip(std::string_view title, std::span<const SlotFacts> rows, FigureUnit unit)
{
    // Each row brings its own leading newline, so without rows the tip is the title alone.
    std::string tip(title);
    for (const SlotFacts& row : rows)
        tip += std::string("\n") + row.name.data() + ": received " + Rate(row.inRate, unit) + ", sent " +
               Rate(row.outRate, unit);
    return tip;
}

void FollowStatusIcon()
{
    if (settings.winIcon == 0) {
        desktop::RemoveStatusIcon();
        return;
    }
    const std::vector<SlotFacts> rows = RowFacts();
    const FigureUnit unit = showBits == 1 ? FigureUnit::Bits : FigureUnit::Bytes;
    if (desktop::ShowStatusIcon(hwndFrame, UM_STATUSICON, LampsOf(rows), StatusIconTip(FrameTitle(), rows, unit)))
        return;
    if (!toldMissing)
        std::fprintf(stderr, "tarnwick: the status icon is not shown: %s\n", desktop::StatusAreaMissing().c_str());
    toldMissing = true;
}

void NameStatusIconItemForDesktop()
{
    NameStatusIconItem(desktop::StatusAreaMissing());
}

void MarkStatusIconItem(HWND menu)
{
    SetCheckMark(menu, kCmdStatusIcon, settings.winIcon);
    const bool missing = !desktop::StatusAreaMissing().empty();
    // The mask limits the change to MIA_DISABLED, which keeps the check mark set above.
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(kCmdStatusIcon, TRUE),
               MPFROM2SHORT(MIA_DISABLED, missing ? MIA_DISABLED : 0));
}

void ToggleStatusIcon()
{
    settings.winIcon = settings.winIcon == 0 ? 1 : 0;
    MarkStatusIconItem(WinWindowFromID(hwndFrame, FID_MENU));
    FollowStatusIcon();
}

void StatusIconEvent(ULONG event)
{
    if (event == desktop::kStatusIconMenu) {
        ShowPopupMenu(MenuPlace::ForStatusIcon);
        return;
    }
    if (event != desktop::kStatusIconActivated)
        return;
    // A frame merely covered by other windows still counts as visible, so a click hides it.
    // Neither call passes SWP_MOVE or SWP_SIZE, so the zeros are ignored and the frame keeps its
    // place.
    if (WinIsWindowVisible(hwndFrame))
        WinSetWindowPos(hwndFrame, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE);
    else
        WinSetWindowPos(hwndFrame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
}
