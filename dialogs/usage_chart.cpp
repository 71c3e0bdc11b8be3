/*
 * Draws the bar charts and answers their keys, clicks and tip queries. SetChartBars puts a
 * window's bars in the shared map charts, and UsageChartProc looks them up by window for each
 * message until WM_DESTROY removes them. Painting and hit testing both go through FrameOf and
 * PlaceBars, so a click finds the bar that was drawn there. A new choice goes through Choose,
 * which asks for a repaint and then tells the owner, who can fetch the bar with ChosenBar. While a
 * chart has bars, its chosen index must stay below their number, as Paint and ChosenBar index with
 * it unchecked.
 */
#include "dialogs/usage_chart.h"

#include "monitor/scaled_figure.h"
#include "platform/pmgpi.h"
#include "state/graph_colours.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>

namespace {

struct Chart {
    ULONG id = 0; // its control id in the dialog
    std::vector<UsageBar> bars;
    std::size_t chosen = 0;
};

// Each chart's bars, by its window.
std::map<HWND, Chart> charts;

constexpr LONG kMargin = 2;

std::uint64_t Highest(std::span<const UsageBar> bars)
{
    // Received and sent are compared singly, not summed, since each has its own column: 5 received
    // and 9 sent give 9.
    std::uint64_t highest = 0;
    for (const UsageBar& bar : bars)
        highest = std::max({highest, bar.totals.received, bar.totals.sent});
    return highest;
}

std::string ScaleText(std::span<const UsageBar> bars)
{
    return ScaledFigure(static_cast<double>(Highest(bars)), FigureUnit::Bytes).data();
}

LONG TextWidth(HPS hps, const std::string& text)
{
    std::array<POINTL, TXTBOX_COUNT> box{};
    GpiQueryTextBox(hps, static_cast<LONG>(text.size()), text.c_str(), TXTBOX_COUNT, box.data());
    // The concatenation point is where a next character would start, so this is the advance width
    // and not just the inked part.
    return box[TXTBOX_CONCAT].x;
}

// What the chart's window holds: the scale's gutter at the left, the labels' band at the bottom,
// the plot in the rest.
struct ChartFrame {
    RECTL plot;
    LONG textHeight;
    LONG descender;
};

ChartFrame FrameOf(HWND hwnd, HPS hps, std::span<const UsageBar> bars)
{
    RECTL window{};
    WinQueryWindowRect(hwnd, &window);
    FONTMETRICS metrics{};
    GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
    const LONG textHeight = metrics.lMaxAscender + metrics.lMaxDescender;
    // The gutter is as wide as the scale's text needs, so the plot's left edge depends on the
    // bars; a hit test must pass the same bars as the painting did.
    const LONG gutter = TextWidth(hps, ScaleText(bars)) + 2 * kMargin;
    // The scale's figure stands beside the top of the plot, half of it above.
    return {{window.xLeft + gutter, window.yBottom + textHeight + kMargin, window.xRight - kMargin,
             window.yTop - textHeight / 2 - kMargin},
            textHeight,
            metrics.lMaxDescender};
}

LONG ColumnHeight(std::uint64_t bytes, std::uint64_t highest, LONG height)
{
    if (bytes == 0 || highest == 0)
        return 0;
    // Adding 0.5 before the cut to a whole number rounds to the nearest pixel. With a highest of
    // 1000 and a height of 100, 256 bytes give 26.1, cut to 26, while 1 byte gives 0.6, cut to 0
    // and raised to 1 so that it still shows.
    const auto scaled = static_cast<LONG>(static_cast<double>(bytes) / static_cast<double>(highest) * height + 0.5);
    return std::clamp<LONG>(scaled, 1, height);
}

void Fill(HPS hps, const RECTL& rect, LONG colour)
{
    if (rect.xRight > rect.xLeft && rect.yTop > rect.yBottom)
        WinFillRect(hps, &rect, colour);
}

void Text(HPS hps, LONG x, LONG baseline, const std::string& text)
{
    const POINTL at{x, baseline};
    GpiMove(hps, &at);
    GpiCharString(hps, static_cast<LONG>(text.size()), text.c_str());
}

// A one-pixel frame just inside the rectangle.
void Outline(HPS hps, const RECTL& r, LONG colour)
{
    Fill(hps, {r.xLeft, r.yBottom, r.xRight, r.yBottom + 1}, colour);
    Fill(hps, {r.xLeft, r.yTop - 1, r.xRight, r.yTop}, colour);
    Fill(hps, {r.xLeft, r.yBottom, r.xLeft + 1, r.yTop}, colour);
    Fill(hps, {r.xRight - 1, r.yBottom, r.xRight, r.yTop}, colour);
}

void Paint(HWND hwnd)
{
    RECTL update{};
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    if (hps == NULLHANDLE)
        return;
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    RECTL window{};
    WinQueryWindowRect(hwnd, &window);
    WinFillRect(hps, &window, SYSCLR_WINDOW);
    const auto found = charts.find(hwnd);
    if (found != charts.end() && !found->second.bars.empty()) {
        const Chart& chart = found->second;
        const ChartFrame frame = FrameOf(hwnd, hps, chart.bars);
        const LONG ink = GpiQueryRGBColor(hps, 0, SYSCLR_WINDOWTEXT);
        const GraphColours colours = GraphColoursOn(static_cast<ULONG>(GpiQueryRGBColor(hps, 0, SYSCLR_WINDOW)));
        GpiSetColor(hps, ink);
        // The axis: the highest figure at the top of the plot, 0 at its foot, and the base line.
        Text(hps, window.xLeft + kMargin, frame.plot.yTop - frame.textHeight / 2 + frame.descender,
             ScaleText(chart.bars));
        Text(hps, frame.plot.xLeft - kMargin - TextWidth(hps, "0"), frame.plot.yBottom + frame.descender, "0");
        Fill(hps, {frame.plot.xLeft, frame.plot.yTop - 1, frame.plot.xLeft + 4, frame.plot.yTop}, ink);
        // The base line lies one pixel below the columns, which start at yBottom, so they do not
        // paint over it.
        Fill(hps, {frame.plot.xLeft, frame.plot.yBottom - 1, frame.plot.xRight, frame.plot.yBottom}, ink);
        const std::vector<BarPlace> places = PlaceBars(frame.plot, chart.bars);
        // Labels are written under every bar where they fit, else under every second, third...
        // counted back from the newest, which is always labelled.
        LONG widest = 1;
        for (const UsageBar& bar : chart.bars)
            widest = std::max(widest, TextWidth(hps, bar.label) + kMargin);
        // Slot widths can differ by a pixel when the plot does not divide evenly. The first slot
        // is never wider than the others, so label spacing worked out from it suits them all; the
        // minimum of 1 keeps the division below from dividing by zero.
        const LONG slotWidth = std::max<LONG>(places.front().slot.xRight - places.front().slot.xLeft, 1);
        // Rounded up: a widest label of 20 on slots of 8 gives 27 / 8 = 3, so 31 bars are labelled
        // at indexes 30, 27 and so on down to 0.
        const std::size_t every = static_cast<std::size_t>((widest + slotWidth - 1) / slotWidth);
        for (std::size_t i = 0; i < places.size(); ++i) {
            const BarPlace& place = places[i];
            Fill(hps, place.received, colours.received);
            Fill(hps, place.sent, colours.sent);
            if ((places.size() - 1 - i) % every == 0) {
                const LONG middle = (place.slot.xLeft + place.slot.xRight) / 2;
                Text(hps, middle - TextWidth(hps, chart.bars[i].label) / 2, window.yBottom + frame.descender,
                     chart.bars[i].label);
            }
        }
        const BarPlace& chosen = places[chart.chosen];
        // Drawn last so that the columns do not cover the frame; it starts a pixel below the plot
        // to take in the base line.
        Outline(hps, {chosen.slot.xLeft, frame.plot.yBottom - 1, chosen.slot.xRight, frame.plot.yTop}, ink);
    }
    WinEndPaint(hps);
}

// The bar under a point of the window, measured in the window's font.
std::optional<std::size_t> BarUnder(HWND hwnd, const Chart& chart, POINTL at)
{
    const HPS hps = WinGetPS(hwnd);
    const ChartFrame frame = FrameOf(hwnd, hps, chart.bars);
    WinReleasePS(hps);
    if (at.y < frame.plot.yBottom || at.y >= frame.plot.yTop)
        return std::nullopt;
    return BarAt(PlaceBars(frame.plot, chart.bars), at.x);
}

void Choose(HWND hwnd, Chart& chart, std::size_t bar)
{
    // The clamp lets Key ask for one past the last bar. The bars must not be empty here, as size()
    // - 1 would wrap to a huge value.
    bar = std::min(bar, chart.bars.size() - 1);
    if (bar == chart.chosen)
        return;
    // Stored before the owner is told: WinSendMsg returns only after the owner has handled the
    // message, and the owner reads the choice through ChosenBar while doing so.
    chart.chosen = bar;
    WinInvalidateRect(hwnd, nullptr, FALSE);
    WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), WM_CONTROL,
               MPFROM2SHORT(static_cast<USHORT>(chart.id), kChartChosen), MPFROMHWND(hwnd));
}

// The arrow keys step through the bars, Home and End go to the first and the last.
bool Key(HWND hwnd, Chart& chart, USHORT key)
{
    switch (key) {
    case VK_LEFT:
        // The index is unsigned, so the step back from 0 is stopped here; a wrapped value would be
        // clamped by Choose to the last bar.
        Choose(hwnd, chart, chart.chosen == 0 ? 0 : chart.chosen - 1);
        return true;
    case VK_RIGHT:
        Choose(hwnd, chart, chart.chosen + 1);
        return true;
    case VK_HOME:
        Choose(hwnd, chart, 0);
        return true;
    case VK_END:
        Choose(hwnd, chart, chart.bars.size() - 1);
        return true;
    default:
        return false;
    }
}

POINTL PointOf(MPARAM mp1)
{
    // The casts keep the sign of a coordinate left of or below the window's origin: 0xFFFF becomes
    // -1 rather than 65535.
    return {static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
}

} // namespace

std::vector<BarPlace> PlaceBars(const RECTL& plot, std::span<const UsageBar> bars)
{
    std::vector<BarPlace> places;
    if (bars.empty())
        return places;
    const auto count = static_cast<LONG>(bars.size());
    const LONG width = std::max<LONG>(plot.xRight - plot.xLeft, 0);
    const LONG height = std::max<LONG>(plot.yTop - plot.yBottom, 0);
    const std::uint64_t highest = Highest(bars);
    for (LONG i = 0; i < count; ++i) {
        // Both edges are worked out from i instead of adding up a rounded width, so the slots meet
        // without holes and the last one ends at the plot's edge. For 31 bars on 100 pixels, slot
        // 0 runs from 0 to 3 and slot 4 from 12 to 16.
        const RECTL slot{plot.xLeft + i * width / count, plot.yBottom, plot.xLeft + (i + 1) * width / count, plot.yTop};
        // A gap either side keeps neighbouring bars apart once the slot has room for it.
        const LONG gap = slot.xRight - slot.xLeft >= 6 ? 1 : 0;
        const LONG middle = (slot.xLeft + slot.xRight) / 2;
        const UsageBar& bar = bars[static_cast<std::size_t>(i)];
        places.push_back({slot,
                          {slot.xLeft + gap, plot.yBottom, middle,
                           plot.yBottom + ColumnHeight(bar.totals.received, highest, height)},
                          {middle, plot.yBottom, slot.xRight - gap,
                           plot.yBottom + ColumnHeight(bar.totals.sent, highest, height)}});
    }
    return places;
}

std::optional<std::size_t> BarAt(std::span<const BarPlace> places, LONG x)
{
    for (std::size_t i = 0; i < places.size(); ++i)
        if (x >= places[i].slot.xLeft && x < places[i].slot.xRight)
            return i;
    return std::nullopt;
}

void SetChartBars(HWND dialog, ULONG id, std::vector<UsageBar> bars)
{
    const HWND chart = WinWindowFromID(dialog, id);
    std::vector<std::string> figures;
    for (const UsageBar& bar : bars)
        figures.push_back(BarFigures(bar));
    // The pointers are taken in a second pass, because figures may move its strings while it
    // grows.
    std::vector<PCSZ> texts;
    for (const std::string& text : figures)
        texts.push_back(text.c_str());
    WinSetAccessibleTexts(chart, static_cast<ULONG>(texts.size()), texts.data());
    // Read before bars is moved from below. The owner gets no kChartChosen for this choice, so a
    // caller that shows the chosen bar's figures has to refresh them itself.
    const std::size_t chosen = bars.empty() ? 0 : bars.size() - 1;
    charts[chart] = Chart{id, std::move(bars), chosen};
    WinInvalidateRect(chart, nullptr, FALSE);
}

// The pointer leads into the chart's own bars and holds until SetChartBars is called for that
// chart again or its window is destroyed.
const UsageBar* ChosenBar(HWND dialog, ULONG id)
{
    const auto found = charts.find(WinWindowFromID(dialog, id));
    if (found == charts.end() || found->second.bars.empty())
        return nullptr;
    return &found->second.bars[found->second.chosen];
}

MRESULT UsageChartProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const auto found = charts.find(hwnd);
    // A chart without bars is treated as no chart, which spares Choose and BarUnder the empty
    // case.
    Chart* chart = found != charts.end() && !found->second.bars.empty() ? &found->second : nullptr;
    switch (msg) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_DESTROY:
        charts.erase(hwnd);
        break;
    case WM_CHAR:
        if (chart && (SHORT1FROMMP(mp1) & KC_VIRTUALKEY) && !(SHORT1FROMMP(mp1) & KC_KEYUP))
            return Key(hwnd, *chart, SHORT2FROMMP(mp2)) ? TRUE : FALSE;
        return FALSE;
    case WM_BUTTON1DOWN:
        WinSetFocus(HWND_DESKTOP, hwnd);
        if (chart)
            if (const std::optional<std::size_t> bar = BarUnder(hwnd, *chart, PointOf(mp1)))
                Choose(hwnd, *chart, *bar);
        return TRUE;
    case WM_QUERYTIP: {
        auto* tip = static_cast<TIPINFO*>(PVOIDFROMMP(mp2));
        const std::optional<std::size_t> bar = chart ? BarUnder(hwnd, *chart, PointOf(mp1)) : std::nullopt;
        if (!bar || !tip || tip->cchText == 0)
            return FALSE;
        const std::string text = BarFigures(chart->bars[*bar]);
        // cchText counts the closing NUL too, so a buffer of 10 takes at most 9 characters of the
        // text.
        const std::size_t n = std::min<std::size_t>(text.size(), tip->cchText - 1);
        std::memcpy(tip->pszText, text.data(), n);
        tip->pszText[n] = '\0';
        RECTL window{};
        WinQueryWindowRect(hwnd, &window);
        const HPS hps = WinGetPS(hwnd);
        const ChartFrame frame = FrameOf(hwnd, hps, chart->bars);
        WinReleasePS(hps);
        tip->rclArea = PlaceBars(frame.plot, chart->bars)[*bar].slot;
        return TRUE;
    }
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
