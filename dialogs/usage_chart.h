// The bar chart of the Usage dialog: one slot per bar, received and sent side by side in the
// graph's colours, the highest figure written at the top of the axis and each bar's label
// under it where there is room. A bar is chosen by the arrow keys, Home and End, or a click;
// the chosen one is framed, its owner hears of each change, and a tip tells a bar's figures
// where the pointer rests. Each bar's figures are also the chart's texts for assistive
// technology. Main thread only.
#pragma once

#include "dialogs/usage_bars.h"
#include "platform/pmwin.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// The window class of the chart, registered before a dialog that holds one is loaded.
inline constexpr PCSZ kUsageChartClass = "TarnwickUsageChart";
// WM_CONTROL (id, kChartChosen) with the chart's window: another bar was chosen.
inline constexpr USHORT kChartChosen = 1;

MRESULT UsageChartProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The chart control id of the dialog shows these bars from now on, the last one chosen.
void SetChartBars(HWND dialog, ULONG id, std::vector<UsageBar> bars);
// The bar chosen in the dialog's chart id; nullptr while the chart has none.
const UsageBar* ChosenBar(HWND dialog, ULONG id);

// Where a bar stands in the plot: its slot, and its two columns.
struct BarPlace {
    RECTL slot;
    RECTL received;
    RECTL sent;
};
// The bars laid out across the plot (window coordinates, origin bottom left): equal slots, the
// highest figure of either direction as tall as the plot, any bar with bytes at least a pixel.
std::vector<BarPlace> PlaceBars(const RECTL& plot, std::span<const UsageBar> bars);
// The bar whose slot holds x; none left or right of them all.
std::optional<std::size_t> BarAt(std::span<const BarPlace> places, LONG x);
