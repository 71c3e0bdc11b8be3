#include "window/graph_strip.h"

#include "monitor/rate_history.h"
#include "platform/pmgpi.h"
#include "state/globals.h"
#include "state/settings.h"
#include "state/graph_colours.h"
#include "window/graph_description.h"
#include "window/graph_scale.h"
#include "window/main_window.h"
#include "window/row_layout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace {

FigureUnit ShownUnit()
{
    return showBits == 1 ? FigureUnit::Bits : FigureUnit::Bytes;
}

// Row k's strip in the client, in window coordinates: x from left up to right, y from bottom
// up to top, the right and top edges excluded. It spans the row between the markers' insets:
// a gutter at its left holds the scale, and the columns fill the rest, from graphLeft.
struct StripFrame {
    LONG left;
    LONG graphLeft;
    LONG right;
    LONG bottom;
    LONG top;

    LONG Columns() const { return std::max<LONG>(right - graphLeft, 0); }
    LONG Height() const { return std::max<LONG>(top - bottom, 0); }
    RECTL Graph() const { return {graphLeft, bottom, right, top}; }
};

// The scale is written in characters two thirds the size of the window's.
class SmallCharacters {
public:
    explicit SmallCharacters(HPS hps) : hps_(hps)
    {
        const SIZEF box{0, MAKEFIXED(static_cast<SHORT>(std::max<LONG>(lineHeight * 2 / 3, 1)), 0)};
        GpiSetCharBox(hps_, &box);
    }
    ~SmallCharacters() { GpiSetCharBox(hps_, nullptr); }
    SmallCharacters(const SmallCharacters&) = delete;
    SmallCharacters& operator=(const SmallCharacters&) = delete;

private:
    HPS hps_;
};

// The gutter is as wide as the widest scale of the unit, so the columns keep their place when
// the scale changes; measured once for the window's font. Main thread only.
std::optional<LONG> gutterWidth;

LONG GutterWidth()
{
    if (!gutterWidth) {
        const SmallCharacters small(cachehps);
        gutterWidth = TextWidth(cachehps, ShownUnit() == FigureUnit::Bits ? "500 kbit/s" : "512 KiB/s") + 4;
    }
    return *gutterWidth;
}

StripFrame FrameOf(const RECTL& client, LONG k, LONG g)
{
    const StripDistances d = StripDistancesOf(k, lineHeight, g);
    const LONG left = client.xLeft + kMarkerInset;
    const LONG right = client.xRight - kMarkerInset;
    return {left, std::min(left + GutterWidth(), right), right, client.yTop - d.bottom, client.yTop - d.top};
}

// What a row's strip shows: the columns samples of its slot's history up to mark.taken, the
// newest at the right edge, at the scale. Kept by row position, as the rows are painted;
// main thread only.
struct StripView {
    std::size_t slot = 0;
    HistoryMark mark;
    LONG columns = 0;
    double scale = 0;
    std::string scaleText;
    HistorySummary summary;

    // The number of the sample in column x, counted from the graph's left edge; negative for
    // a column the history has not reached yet.
    std::int64_t NumberAt(LONG x) const
    {
        return static_cast<std::int64_t>(mark.taken) - columns + x;
    }

    // Every column holds a sample that moved nothing: a flat line from edge to edge, which
    // moving on by more such samples leaves as it is.
    bool Flat() const
    {
        return summary.samples == static_cast<std::size_t>(columns) && summary.peakIn == 0 && summary.peakOut == 0;
    }
};

std::array<std::optional<StripView>, kMaxInterfaces> views;

std::uint64_t FirstShown(std::uint64_t taken, LONG columns)
{
    return taken > static_cast<std::uint64_t>(columns) ? taken - static_cast<std::uint64_t>(columns) : 0;
}

// The view the slot's history gives a graph of that many columns and pixels now.
StripView ViewNow(std::size_t slot, LONG columns, LONG height, const std::optional<StripView>& previous)
{
    StripView view;
    view.slot = slot;
    view.columns = columns;
    {
        const TableTextsLock lock = LockTableTexts();
        view.mark = HistoryMarkOf(lock, slot);
        view.summary = SummariseSamples(lock, slot, FirstShown(view.mark.taken, columns), view.mark.taken);
    }
    view.scale = GraphScale(std::max(view.summary.peakIn, view.summary.peakOut), ShownUnit(), height);
    view.scaleText =
        previous && previous->scale == view.scale ? previous->scaleText : GraphScaleText(view.scale, ShownUnit());
    return view;
}

// Whether the strip may be moved on from what it shows to the newer view: the same link's
// same history, at the same scale and width, only further on.
bool MovesOn(const std::optional<StripView>& shown, const StripView& next)
{
    return shown && shown->slot == next.slot && shown->mark.generation == next.mark.generation &&
           shown->columns == next.columns && shown->scale == next.scale && shown->mark.taken <= next.mark.taken &&
           next.mark.taken - shown->mark.taken < static_cast<std::uint64_t>(next.columns);
}

void Invalidate(HWND client, const RECTL& rect)
{
    if (rect.xLeft < rect.xRight && rect.yBottom < rect.yTop)
        WinInvalidateRect(client, &rect, FALSE);
}

// The strip's columns for the samples of one paint; main thread only.
std::array<RateSample, kHistoryLength> columnSamples;

// A run of neighbouring columns that draw alike, drawn as one rectangle per colour.
struct ColumnRun {
    LONG from = 0;
    LONG received = 0; // heights in pixels; 0 for columns without a sample
    LONG sent = 0;

    bool DrawsLike(const ColumnRun& other) const { return received == other.received && sent == other.sent; }
};

// The higher area is drawn first and the lower one over it, so both show: the lower one at
// the foot of the column, the higher one above it.
void DrawRun(HPS hps, const StripFrame& frame, const ColumnRun& run, LONG to, const GraphColours& colours)
{
    if (run.received == 0 && run.sent == 0)
        return;
    const bool receivedBehind = run.received >= run.sent;
    const std::array<std::pair<LONG, LONG>, 2> layers = {
        std::pair{receivedBehind ? run.received : run.sent, receivedBehind ? colours.received : colours.sent},
        std::pair{receivedBehind ? run.sent : run.received, receivedBehind ? colours.sent : colours.received}};
    // A lower area as high as the higher one hides it wholly.
    for (std::size_t i = layers[0].first > layers[1].first ? 0 : 1; i < layers.size(); ++i) {
        const RECTL area{run.from, frame.bottom, to, frame.bottom + layers[i].first};
        WinFillRect(hps, &area, layers[i].second);
    }
}

// The first and the last column of the graph that the paint covers, by halving: a stretch
// from the left edge reaches the paint from its first covered column on, and one to the right
// edge up to its last.
std::pair<LONG, LONG> CoveredColumns(HPS hps, const StripFrame& frame)
{
    const auto covers = [&](LONG left, LONG right) {
        const RECTL part{left, frame.bottom, right, frame.top};
        return GpiRectVisible(hps, &part) != RVIS_INVISIBLE;
    };
    LONG low = frame.graphLeft;
    LONG high = frame.right - 1;
    // What a cycle asks for: the newest column alone.
    if (!covers(low, high))
        return {high, high};
    while (low < high) {
        const LONG mid = low + (high - low) / 2;
        if (covers(frame.graphLeft, mid + 1))
            high = mid;
        else
            low = mid + 1;
    }
    const LONG first = low;
    high = frame.right - 1;
    while (low < high) {
        const LONG mid = low + (high - low + 1) / 2;
        if (covers(mid, frame.right))
            low = mid;
        else
            high = mid - 1;
    }
    return {first, low};
}

void DrawScale(HPS hps, const StripFrame& frame, const std::string& text)
{
    const RECTL gutter{frame.left, frame.bottom, frame.graphLeft, frame.top};
    if (GpiRectVisible(hps, &gutter) == RVIS_INVISIBLE)
        return;
    const SmallCharacters small(hps);
    FONTMETRICS metrics{};
    GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
    const POINTL at{frame.left, frame.top - metrics.lMaxAscender};
    GpiMove(hps, &at);
    GpiCharString(hps, static_cast<LONG>(text.size()), text.c_str());
}

} // namespace

LONG StripHeightOf(const TableRows& rows)
{
    return settings.winGraph != 0 && rows.shown != 0 ? GraphStripHeight(lineHeight) : 0;
}

void AdvanceStrips(HWND client, const TableRows& rows)
{
    const LONG g = StripHeightOf(rows);
    RECTL rect{};
    WinQueryWindowRect(client, &rect);
    // Before any view is taken at this width, so a cycle that appends after it judges its
    // samples against the strips shown.
    if (g != 0)
        SetStripColumns(static_cast<std::size_t>(FrameOf(rect, 1, g).Columns()));
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (g == 0 || i >= rows.count) {
            views[i].reset();
            continue;
        }
        const StripFrame frame = FrameOf(rect, static_cast<LONG>(i + 1), g);
        StripView next = ViewNow(rows.slots[i], frame.Columns(), frame.Height(), views[i]);
        if (!MovesOn(views[i], next))
            Invalidate(client, RECTL{frame.left, frame.bottom, frame.right, frame.top});
        else if (const auto samples = static_cast<LONG>(next.mark.taken - views[i]->mark.taken);
                 samples > 0 && !(views[i]->Flat() && next.Flat())) {
            const RECTL graph = frame.Graph();
            WinScrollWindow(client, -samples, 0, &graph, nullptr, NULLHANDLE, nullptr, SW_INVALIDATERGN);
        }
        views[i] = std::move(next);
    }
}

void TakeStrips(HWND client, const TableRows& rows)
{
    // The font may be another now.
    gutterWidth.reset();
    for (std::optional<StripView>& view : views)
        view.reset();
    AdvanceStrips(client, rows);
}

void DrawStrip(HPS hps, const RECTL& client, const TableRows& rows, std::size_t i)
{
    const LONG g = StripHeightOf(rows);
    const std::optional<StripView>& view = views[i];
    // A strip not yet taken for the row's link stays empty until the next cycle draws it.
    if (g == 0 || !view || view->slot != rows.slots[i])
        return;
    const StripFrame frame = FrameOf(client, static_cast<LONG>(i + 1), g);
    const RECTL whole{frame.left, frame.bottom, frame.right, frame.top};
    if (frame.Columns() != view->columns || GpiRectVisible(hps, &whole) == RVIS_INVISIBLE)
        return;
    DrawScale(hps, frame, view->scaleText);
    const RECTL graph = frame.Graph();
    if (frame.Columns() == 0 || GpiRectVisible(hps, &graph) == RVIS_INVISIBLE)
        return;

    const auto [covered, last] = CoveredColumns(hps, frame);
    // No column further back than the ring reaches has a sample.
    const LONG first = std::max<LONG>(covered, last - static_cast<LONG>(kHistoryLength) + 1);
    const auto count = static_cast<std::size_t>(last - first + 1);
    const std::int64_t number = view->NumberAt(first - frame.graphLeft);
    const std::size_t unborn = number < 0 ? static_cast<std::size_t>(std::min<std::int64_t>(-number, count)) : 0;
    std::fill_n(columnSamples.begin(), unborn, RateSample{});
    {
        const TableTextsLock lock = LockTableTexts();
        // The history started again since the strip was taken: its numbers name other samples.
        if (HistoryMarkOf(lock, view->slot).generation != view->mark.generation)
            return;
        CopySamples(lock, view->slot, static_cast<std::uint64_t>(number + static_cast<std::int64_t>(unborn)),
                    std::span(columnSamples).subspan(unborn, count - unborn));
    }

    const GraphColours colours = GraphColoursOn(static_cast<ULONG>(GpiQueryRGBColor(hps, 0, settings.backColour)));
    const LONG height = frame.Height();
    std::optional<ColumnRun> run;
    for (LONG x = first; x <= last; ++x) {
        const RateSample& sample = columnSamples[static_cast<std::size_t>(x - first)];
        const bool drawn = sample.seconds > 0;
        const ColumnRun column{x, drawn ? ColumnHeight(sample.in, view->scale, height) : 0,
                               drawn ? ColumnHeight(sample.out, view->scale, height) : 0};
        if (run && !run->DrawsLike(column)) {
            DrawRun(hps, frame, *run, x, colours);
            run.reset();
        }
        if (!run)
            run = column;
    }
    if (run)
        DrawRun(hps, frame, *run, last + 1, colours);
}

void DescribeStrip(std::string& description, const TableRows& rows, std::size_t i)
{
    description.clear();
    const std::optional<StripView>& view = views[i];
    if (StripHeightOf(rows) == 0 || !view || view->slot != rows.slots[i])
        return;
    DescribeSummary(description, view->summary, ShownUnit());
}
