// The geometry of the rows, in pixels of the client with the origin at the bottom left: pure
// arithmetic over the font's line height H and average character width W, shared by painting,
// band invalidation and sizing.
#pragma once

#include "platform/pmtypes.h"

#include <algorithm>

// Rows grow one pixel further apart with each row: off(1..5) = 1, 4, 8, 13, 19.
constexpr LONG RowOffset(LONG k)
{
    return k + k * (k + 1) / 2 - 1;
}

// The height a row's graph adds to it: g in what follows, 0 while the rows have no graph. The
// strip takes about two lines, so its scale reads at a glance whatever the font.
constexpr LONG GraphStripHeight(LONG h)
{
    return 2 * h;
}

// Distances of row k's baselines (and separator) below the client's top edge, for rows g
// pixels taller by their graphs.
struct RowDistances {
    LONG line;
    LONG counters;
    LONG receivedMarker;
    LONG rate;
    LONG separator;
};

constexpr RowDistances RowDistancesOf(LONG k, LONG h, LONG g)
{
    const LONG off = RowOffset(k) + (k - 1) * g;
    return RowDistances{(3 * k - 2) * h + off, (3 * k - 1) * h + 1 + off,
                        (3 * k - 1) * h + 2 + off, 3 * k * h + 1 + off, 3 * k * h + 5 + off + g};
}

// Where row k's graph strip lies below the client's top edge, bottom excluded: under its rate
// line, clear of the glyphs below that baseline (never more than a third of a line), and 3
// pixels above the separator. Empty when the rows have no graph.
struct StripDistances {
    LONG top;
    LONG bottom;
};

constexpr StripDistances StripDistancesOf(LONG k, LONG h, LONG g)
{
    const LONG rate = RowDistancesOf(k, h, g).rate;
    return g == 0 ? StripDistances{rate, rate} : StripDistances{rate + h / 3 + 1, rate + g + 1};
}

// How far below the client's top edge row k's drawing reaches, upward and downward: from the
// top of its line's glyphs to the bottom of its rate line's glyphs or its separator, allowing a
// whole line height H for the glyphs above and below a baseline.
struct RowReach {
    LONG top;
    LONG bottom;
};

constexpr RowReach RowReachOf(LONG k, LONG h, LONG g)
{
    const RowDistances d = RowDistancesOf(k, h, g);
    return RowReach{d.line - h, std::max(d.rate + h, d.separator + 1)};
}

// How far row k's texts reach: all of the row without a graph; with one, down to its strip,
// which a change of the figures leaves to the graph.
constexpr RowReach TextReachOf(LONG k, LONG h, LONG g)
{
    const RowReach row = RowReachOf(k, h, g);
    return g == 0 ? row : RowReach{row.top, StripDistancesOf(k, h, g).top};
}

// A stretch of distances below the top edge as a rectangle of the full width of a client cy
// pixels high, cut to the client.
constexpr RECTL BandOf(RowReach reach, LONG width, LONG cy)
{
    return RECTL{0, std::max<LONG>(cy - reach.bottom, 0), width, std::min<LONG>(cy - reach.top, cy)};
}

// The band a cycle invalidates for row k in a client cy pixels high: the full width, over all
// that the row's texts reach, so a changed row is repainted whole wherever it stands.
constexpr RECTL RowBand(LONG k, LONG h, LONG g, LONG width, LONG cy)
{
    return BandOf(TextReachOf(k, h, g), width, cy);
}

// The part of a client cy pixels high that belongs to row k of count for the pointer, as
// distances below the top edge, bottom excluded: from below the previous row's separator down
// to its own, the first row from the top edge and the last one to the bottom edge, so the rows
// share the client without gap or overlap.
struct RowShare {
    LONG top;
    LONG bottom;
};

constexpr RowShare RowShareOf(LONG k, LONG h, LONG g, LONG count, LONG cy)
{
    const LONG top = k == 1 ? 0 : std::min(RowDistancesOf(k - 1, h, g).separator + 1, cy);
    const LONG bottom = k == count ? cy : std::min(RowDistancesOf(k, h, g).separator + 1, cy);
    return RowShare{top, bottom};
}

// The row (1 to count) whose share holds the pixel d below the client's top edge; 0 for none.
constexpr LONG RowAt(LONG d, LONG h, LONG g, LONG count, LONG cy)
{
    for (LONG k = 1; k <= count; ++k) {
        const RowShare share = RowShareOf(k, h, g, count, cy);
        if (d >= share.top && d < share.bottom)
            return k;
    }
    return 0;
}

// The client height for n displayed entries shown in rows rows (n = 0: the no-connection row,
// which has no graph).
constexpr LONG ClientHeight(LONG n, LONG rows, LONG h, LONG g)
{
    const LONG acc = rows * (rows + 1) / 2;
    return n != 0 ? (3 * h + 3 + g) * n + acc + 1 : h + 9 + acc + 1;
}

// Where a frame at (x, y) of size (cx0, cy0) goes when it takes the size (cx, cy): its
// top-right corner stays, except that a frame at the left edge keeps its left edge and one at
// the bottom edge its bottom edge; an edge pushed below 0 stops at 0.
struct Placement {
    LONG x;
    LONG y;
};

constexpr Placement AnchoredPlacement(LONG x, LONG y, LONG cx0, LONG cy0, LONG cx, LONG cy)
{
    LONG newX = x == 0 ? 0 : x + cx0 - cx;
    LONG newY = y == 0 ? 0 : y + cy0 - cy;
    return Placement{newX < 0 ? 0 : newX, newY < 0 ? 0 : newY};
}

// Moves a frame of size (cx, cy) standing at p inward only as far as it takes to lie wholly on
// the desktop. A frame taller than the desktop keeps its top edge on it, so its first rows stay
// in sight and its bottom runs off; one wider keeps its left edge.
constexpr Placement KeptOnDesktop(Placement p, LONG cx, LONG cy, const RECTL& desktop)
{
    const LONG x = std::max(std::min(p.x, desktop.xRight - cx), desktop.xLeft);
    const LONG y = std::min(std::max(p.y, desktop.yBottom), desktop.yTop - cy);
    return Placement{x, y};
}

// The x positions of a row's counters and their markers between the client's edges, given the
// advances of the two counters and of the widest marker (never less than the font's average
// character width). The markers stand 2 pixels in from the edges and beside the counters
// without touching their digits.
struct CounterPositions {
    LONG firstReceivedMarker;
    LONG received;
    LONG secondReceivedMarker;
    LONG firstSentMarker;
    LONG sent;
    LONG secondSentMarker;
};

inline constexpr LONG kMarkerInset = 2;

constexpr CounterPositions CounterPositionsOf(LONG left, LONG right, LONG inWidth, LONG outWidth, LONG marker)
{
    const LONG received = left + kMarkerInset + marker;
    const LONG secondSentMarker = right - kMarkerInset - marker;
    const LONG sent = secondSentMarker - outWidth;
    return CounterPositions{left + kMarkerInset, received, received + inWidth, sent - marker, sent, secondSentMarker};
}

// The interface and rate lines start 5 pixels in and keep 5 pixels free at the right.
inline constexpr LONG kLineMargin = 5;

// The client width a row needs: each line with its margins, and the counters with their four
// markers and a gap of one average character between the pair.
constexpr LONG RowWidth(LONG lineWidth, LONG rateWidth, LONG inWidth, LONG outWidth, LONG marker, LONG averageChar)
{
    const LONG counters = 2 * kMarkerInset + 4 * marker + inWidth + outWidth + averageChar;
    return std::max({lineWidth + 2 * kLineMargin, rateWidth + 2 * kLineMargin, counters});
}
