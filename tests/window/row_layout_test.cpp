// The row geometry and the frame placement rules, as pure arithmetic.
#include "window/main_window.h"
#include "window/row_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// RowDistancesOf measures downward from the client's top. For the three rows checked here, row k's
// line lies at (3k - 2)h + RowOffset(k), so row 3 gives 7h + 8, or 99 pixels when h is 13. The
// offsets rise by 3, 4, 5 and 6, which is where the growing gaps come from.
TEST(RowLayout, RowsGrowOnePixelFurtherApartEachRow)
{
    EXPECT_EQ((std::array{RowOffset(1), RowOffset(2), RowOffset(3), RowOffset(4), RowOffset(5)}),
              (std::array<LONG, 5>{1, 4, 8, 13, 19}));
    constexpr LONG h = 13;
    // Three rows: the interface lines H + 1, 4H + 4 and 7H + 8 below the top, the separators
    // 3H + 6 and 6H + 9, and a client 9H + 16 high.
    EXPECT_EQ(RowDistancesOf(1, h, 0).line, h + 1);
    EXPECT_EQ(RowDistancesOf(2, h, 0).line, 4 * h + 4);
    EXPECT_EQ(RowDistancesOf(3, h, 0).line, 7 * h + 8);
    EXPECT_EQ(RowDistancesOf(1, h, 0).separator, 3 * h + 6);
    EXPECT_EQ(RowDistancesOf(2, h, 0).separator, 6 * h + 9);
    EXPECT_EQ(ClientHeight(3, 3, h, 0), 9 * h + 16);
    // One row makes the client 3 * 13 + 5 = 44 high, while that row's separator distance is 3 * 13
    // + 6 = 45. A lone row's separator therefore falls outside the client, and later bounds built
    // from cy - d.separator need a floor of 0.
    EXPECT_EQ(ClientHeight(1, 1, h, 0), 3 * h + 5);
    EXPECT_EQ(ClientHeight(0, 1, h, 0), h + 11);
}

// A graph makes every row g taller below its rate line; the no-connection row has none.
TEST(RowLayout, GraphsMakeEachRowTallerByTheirStrip)
{
    constexpr LONG h = 13;
    constexpr LONG g = GraphStripHeight(h);
    // The strip is inserted below the rate line, so row 1's own texts keep their distances and
    // only what follows them moves down by g.
    EXPECT_EQ(RowDistancesOf(1, h, g).rate, RowDistancesOf(1, h, 0).rate);
    EXPECT_EQ(RowDistancesOf(1, h, g).separator, RowDistancesOf(1, h, 0).separator + g);
    // Row 3's line has the strips of rows 1 and 2 above it, hence 2 * g; its own strip counts only
    // in the client height, which grows by 3 * g.
    EXPECT_EQ(RowDistancesOf(3, h, g).line, RowDistancesOf(3, h, 0).line + 2 * g);
    EXPECT_EQ(ClientHeight(3, 3, h, g), 9 * h + 16 + 3 * g);
    EXPECT_EQ(ClientHeight(0, 1, h, g), h + 11);
    // Without a graph the strip is empty rather than absent: its top and bottom coincide.
    EXPECT_EQ(StripDistancesOf(2, h, 0).top, StripDistancesOf(2, h, 0).bottom);
}

// The heights also exercise integer rounding: h / 3 and h / 4 leave a remainder for 10, 13 and 40
// in at least one of the two divisions, so the bounds below are floored values.
constexpr std::array kLineHeights = {10, 13, 40};

// Each row's band holds all its texts, from the top of its line to the bottom of its rate
// line (and without a graph its separator), wherever the row stands among many; with a graph
// the band stops where the strip begins, which the glyphs below the rate line never reach.
TEST(RowLayout, BandsHoldTheirRowsTexts)
{
    for (const LONG h : kLineHeights) {
        // A braced list in a range-for needs one element type, which is why the strip height is
        // cast to match 0L. The value 0 stands for a layout without graphs.
        for (const LONG g : {0L, static_cast<long>(GraphStripHeight(h))}) {
            for (const LONG n : {1, 2, 3, 21}) {
                const LONG cy = ClientHeight(n, n, h, g);
                for (LONG k = 1; k <= n; ++k) {
                    // The band is in window coordinates, where y grows upward from the client's
                    // bottom, while RowDistances count downward from its top. Each check converts
                    // with cy - distance, so a lower bound on yTop and an upper bound on yBottom
                    // both mean that the band is large enough.
                    const RECTL band = RowBand(k, h, g, 200, cy);
                    const RowDistances d = RowDistancesOf(k, h, g);
                    const std::string where = "row " + std::to_string(k) + " of " + std::to_string(n) +
                                              ", h " + std::to_string(h) + ", g " + std::to_string(g);
                    EXPECT_GE(band.yTop, std::min(cy, cy - (d.line - h))) << where << ": line";
                    EXPECT_EQ(band.xRight, 200);
                    if (g == 0) {
                        // Without a graph the band reaches a whole line height below the rate
                        // baseline. The floor of 0 is for the last row: with n = 1 and h = 13, cy
                        // - separator - 1 is 44 - 45 - 1 = -2, and the band need only reach the
                        // client's bottom.
                        EXPECT_LE(band.yBottom, std::max<LONG>(0, cy - d.rate - h)) << where << ": rate line";
                        EXPECT_LE(band.yBottom, std::max<LONG>(0, cy - d.separator - 1)) << where << ": separator";
                    } else {
                        EXPECT_LE(band.yBottom, cy - d.rate - h / 3) << where << ": rate line";
                        // Equality matters here, unlike the bounds above: a band reaching lower
                        // would overlap the strip, and one stopping higher would leave pixels
                        // belonging to neither.
                        EXPECT_EQ(band.yBottom, cy - StripDistancesOf(k, h, g).top) << where << ": strip";
                    }
                }
            }
        }
    }
}

// A strip lies below its rate line's glyphs, above its separator, and within its row's
// share; it is about two lines high whatever the font.
TEST(RowLayout, StripsLieBetweenTheirRateLineAndSeparator)
{
    for (const LONG h : kLineHeights) {
        const LONG g = GraphStripHeight(h);
        for (const LONG n : {1, 2, 21}) {
            const LONG cy = ClientHeight(n, n, h, g);
            for (LONG k = 1; k <= n; ++k) {
                const StripDistances strip = StripDistancesOf(k, h, g);
                const RowDistances d = RowDistancesOf(k, h, g);
                const RowShare share = RowShareOf(k, h, g, n, cy);
                // The distances grow downward, so a greater top means further below the baseline.
                // For h = 13 the strip must start more than 3 pixels under it.
                EXPECT_GT(strip.top, d.rate + h / 4) << "row " << k << " at h " << h;
                EXPECT_LT(strip.bottom, d.separator) << "row " << k << " at h " << h;
                EXPECT_GE(strip.top, share.top);
                EXPECT_LT(strip.bottom, share.bottom);
                // The product is taken before the division, so h = 13 asks for at least 39 / 2 =
                // 19 pixels, one and a half lines rounded down.
                EXPECT_GE(strip.bottom - strip.top, 3 * h / 2);
                // The last row has no successor whose texts the strip could run into.
                if (k < n) {
                    EXPECT_LE(strip.bottom, TextReachOf(k + 1, h, g).top) << "row " << k + 1 << "'s texts";
                }
            }
        }
    }
}

// For the pointer, the rows share the client without gap or overlap, and each row's share
// holds the baselines of its line, counters and rate.
TEST(RowLayout, RowsShareTheClientForThePointer)
{
    for (const LONG h : kLineHeights) {
        for (const LONG g : {0L, static_cast<long>(GraphStripHeight(h))}) {
            for (const LONG n : {1, 2, 3, 21}) {
                const LONG cy = ClientHeight(n, n, h, g);
                LONG expected = 1;
                for (LONG d = 0; d < cy; ++d) {
                    // A share's bottom is exclusive: the pixel at that distance already belongs to
                    // the next row. Walking every pixel and moving on exactly there is what shows
                    // that RowAt and RowShareOf agree and leave no gap or overlap.
                    if (expected < n && d == RowShareOf(expected, h, g, n, cy).bottom)
                        ++expected;
                    ASSERT_EQ(RowAt(d, h, g, n, cy), expected)
                        << "h " << h << ", g " << g << ", " << n << " rows, " << d << " below the top";
                }
                EXPECT_EQ(RowShareOf(n, h, g, n, cy).bottom, cy);
                // Rows count from 1, so 0 means no row. Both ends are tried just outside the
                // client: -1 above it and cy, the first distance past its last pixel.
                EXPECT_EQ(RowAt(-1, h, g, n, cy), 0);
                EXPECT_EQ(RowAt(cy, h, g, n, cy), 0);
                for (LONG k = 1; k <= n; ++k) {
                    const RowDistances d = RowDistancesOf(k, h, g);
                    for (const LONG baseline : {d.line, d.counters, d.rate})
                        EXPECT_EQ(RowAt(baseline, h, g, n, cy), k) << "row " << k << " of " << n << " at h " << h;
                }
            }
        }
    }
}

// The old place and size come first, then the new size, then the place expected for it. With y
// counted upward from the bottom, x and y name the bottom-left corner, and the top edge is y + cy.
struct AnchorCase {
    const char* what;
    LONG x, y, cx0, cy0, cx, cy;
    LONG newX, newY;
};

class Anchoring : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(Anchoring, KeepsTheRightCornerOrTheScreenEdge)
{
    const AnchorCase& c = GetParam();
    // Normally the top-right corner stays put: 500 + 200 = 700 is the right edge, so a width of
    // 260 gives x = 440, and the top at 400 with a height of 150 gives y = 250. A frame already at
    // 0 on an axis keeps that 0, and a result below 0 becomes 0: 30 + 200 - 260 = -30 ends at 0.
    const Placement p = AnchoredPlacement(c.x, c.y, c.cx0, c.cy0, c.cx, c.cy);
    EXPECT_EQ(p.x, c.newX) << c.what;
    EXPECT_EQ(p.y, c.newY) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Anchoring,
    ::testing::Values(AnchorCase{"top-right kept when growing", 500, 300, 200, 100, 260, 150, 440, 250},
                      AnchorCase{"top-right kept when shrinking", 500, 300, 200, 100, 150, 60, 550, 340},
                      AnchorCase{"left edge at 0 grows right", 0, 300, 200, 100, 260, 150, 0, 250},
                      AnchorCase{"bottom edge at 0 grows up", 500, 0, 200, 100, 260, 150, 440, 0},
                      AnchorCase{"left edge pushed below 0 stops at 0", 30, 300, 200, 100, 260, 100, 0, 300},
                      AnchorCase{"bottom edge pushed below 0 stops at 0", 500, 20, 200, 100, 200, 150, 500, 0}));

struct ClampCase {
    const char* what;
    FramePos saved;
    FramePos placed;
};

class DesktopClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(DesktopClamp, PullsTheFrameInsideAtTheRightAndTopOnly)
{
    const ClampCase& c = GetParam();
    // A frame that sticks out is put 2 pixels inside the edge: 1024 - 300 - 2 = 722, and 768 - 50
    // - 2 = 716. One that touches the edge exactly, 718 + 50 = 768, is not moved. The left and
    // bottom are not corrected, so a frame 1100 wide ends at x = -78.
    const FramePos p = PlaceInsideDesktop(c.saved, RECTL{0, 0, 1024, 768});
    // Comparing arrays instead of single fields makes a failure print all four numbers of both
    // places.
    EXPECT_EQ((std::array{p.x, p.y, p.cx, p.cy}),
              (std::array{c.placed.x, c.placed.y, c.placed.cx, c.placed.cy}))
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, DesktopClamp,
    ::testing::Values(ClampCase{"off the right edge", {1000, 100, 300, 50}, {722, 100, 300, 50}},
                      ClampCase{"top exactly at the edge stays", {10, 718, 300, 50}, {10, 718, 300, 50}},
                      ClampCase{"off the top edge", {10, 730, 300, 50}, {10, 716, 300, 50}},
                      ClampCase{"negative position kept", {-40, -30, 300, 50}, {-40, -30, 300, 50}},
                      ClampCase{"wider than the desktop", {0, 100, 1100, 50}, {-78, 100, 1100, 50}}));

struct DesktopCase {
    const char* what;
    Placement wanted;
    LONG cx, cy;
    Placement kept;
};

class KeptOnTheDesktop : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(KeptOnTheDesktop, MovesInwardOnlyAsFarAsNeeded)
{
    const DesktopCase& c = GetParam();
    // All four edges count here and no margin is added: 768 - 100 = 668 and 1024 - 300 = 724. When
    // the frame is too large, the top wins over the bottom, 768 - 1248 = -480, and the left wins
    // over the right, so x becomes 0.
    const Placement p = KeptOnDesktop(c.wanted, c.cx, c.cy, RECTL{0, 0, 1024, 768});
    EXPECT_EQ((std::array{p.x, p.y}), (std::array{c.kept.x, c.kept.y})) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, KeptOnTheDesktop,
    ::testing::Values(DesktopCase{"inside stays", {100, 200}, 300, 100, {100, 200}},
                      DesktopCase{"touching every edge stays", {0, 0}, 1024, 768, {0, 0}},
                      DesktopCase{"top above the desktop comes down", {100, 700}, 300, 100, {100, 668}},
                      DesktopCase{"right beyond the desktop comes in", {900, 200}, 300, 100, {724, 200}},
                      DesktopCase{"left below 0 comes in", {-30, 200}, 300, 100, {0, 200}},
                      DesktopCase{"bottom below 0 comes up", {100, -40}, 300, 100, {100, 0}},
                      DesktopCase{"taller than the desktop keeps its top", {100, 0}, 300, 1248, {100, -480}},
                      DesktopCase{"wider than the desktop keeps its left", {-10, 200}, 1100, 100, {0, 200}}));

TEST(RowLayout, CountersAndMarkersNeverOverlap)
{
    // A proportional font whose arrows are wider than its average character.
    constexpr LONG marker = 11;
    // The received pair is laid out from the left and the sent pair from the right. The markers
    // and texts start at 2, 13 and 83 on the left, and at 236, 247 and 287 on the right, so the
    // received pair ends at 94, well before the sent pair.
    const CounterPositions p = CounterPositionsOf(0, 300, 70, 40, marker);
    EXPECT_EQ(p.firstReceivedMarker, 2);
    EXPECT_EQ(p.received, p.firstReceivedMarker + marker);
    EXPECT_EQ(p.secondReceivedMarker, p.received + 70);
    EXPECT_EQ(p.secondSentMarker + marker, 300 - 2) << "the right marker keeps off the border";
    EXPECT_EQ(p.sent + 40, p.secondSentMarker);
    EXPECT_EQ(p.firstSentMarker + marker, p.sent);
}

struct WidthCase {
    const char* what;
    LONG line, rate, in, out;
    LONG width;
};

class RowWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(RowWidths, TheWidestTextDecides)
{
    const WidthCase& c = GetParam();
    constexpr LONG marker = 8;
    constexpr LONG w = 8;
    // The width is the largest of three needs: the interface line plus 10, the rate line plus 10,
    // and both counter pairs with their markers, borders and gap. In the second case 264 + 10 =
    // 274 outweighs the line's 210.
    const LONG width = RowWidth(c.line, c.rate, c.in, c.out, marker, w);
    EXPECT_EQ(width, c.width) << c.what;
    // With that width the received pair ends before the sent pair begins.
    const CounterPositions p = CounterPositionsOf(0, width, c.in, c.out, marker);
    // The two long counters meet this bound exactly: 90 + 8 + 8 = 106 on the left, and 204 - 2 - 8
    // - 80 - 8 = 106 on the right. A width one pixel smaller would break it.
    EXPECT_LE(p.secondReceivedMarker + marker + w, p.firstSentMarker) << c.what;
    EXPECT_GE(p.firstReceivedMarker, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowWidths,
    ::testing::Values(WidthCase{"interface line", 200, 150, 48, 32, 210},
                      WidthCase{"rate line after a burst", 200, 264, 48, 32, 274},
                      // 2 + 8 + 80 + 8, a gap of 8, 8 + 80 + 8 + 2
                      WidthCase{"two long counters", 150, 150, 80, 80, 204}));

} // namespace
