// The row geometry and the frame placement rules, as pure arithmetic.
#include "window/main_window.h"
#include "window/row_layout.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The distances come from two parts: a row takes three text heights, and RowOffset adds the pixels
// that do not depend on the font. Row k's interface line is at (3k - 2)h + RowOffset(k), so row 3
// at h 13 is at 91 + 8 = 99.
TEST(RowLayout, RowsGrowOnePixelFurtherApartEachRow)
{
    // The steps between offsets are 3, 4, 5 and 6, so a row's place can't be had by multiplying
    // one fixed row height.
    EXPECT_EQ((std::array{RowOffset(1), RowOffset(2), RowOffset(3), RowOffset(4), RowOffset(5)}),
              (std::array<LONG, 5>{1, 4, 8, 13, 19}));
    constexpr LONG h = 13;
    // Three rows: the interface lines H + 1, 4H + 4 and 7H + 8 below the top, the separators
    // 3H + 6 and 6H + 9, and a client 9H + 16 high.
    EXPECT_EQ(RowDistancesOf(1, h).line, h + 1);
    EXPECT_EQ(RowDistancesOf(2, h).line, 4 * h + 4);
    EXPECT_EQ(RowDistancesOf(3, h).line, 7 * h + 8);
    EXPECT_EQ(RowDistancesOf(1, h).separator, 3 * h + 6);
    EXPECT_EQ(RowDistancesOf(2, h).separator, 6 * h + 9);
    EXPECT_EQ(ClientHeight(3, 3, h), 9 * h + 16);
    EXPECT_EQ(ClientHeight(1, 1, h), 3 * h + 5);
    // With no rows the client must still have a height: h + 11, or 24 at h 13, against 44 for one
    // row.
    EXPECT_EQ(ClientHeight(0, 1, h), h + 11);
}

// Each row's band holds all its drawing, from the top of its line to the bottom of its rate
// line and separator, wherever the row stands among many.
TEST(RowLayout, BandsHoldTheirRows)
{
    for (const LONG h : {10, 13, 40}) {
        for (const LONG n : {1, 2, 3, 21}) {
            const LONG cy = ClientHeight(n, n, h);
            for (LONG k = 1; k <= n; ++k) {
                // Bands are in window coordinates, where y grows upward from the client's bottom,
                // while RowDistances count down from its top. Hence each distance is subtracted
                // from cy, and yTop is the larger number.
                const RECTL band = RowBand(k, h, 200, cy);
                const RowDistances d = RowDistancesOf(k, h);
                EXPECT_GE(band.yTop, std::min(cy, cy - (d.line - h))) << "row " << k << "'s line";
                EXPECT_LE(band.yBottom, std::max<LONG>(0, cy - d.rate - h)) << "row " << k << "'s rate line";
                // The floor at 0 matters for the last row, whose separator falls below the client:
                // with one row at h 13 it is 45 down in a client 44 high, so 44 - 45 - 1 = -2
                // becomes 0.
                EXPECT_LE(band.yBottom, std::max<LONG>(0, cy - d.separator - 1)) << "row " << k << "'s separator";
                EXPECT_EQ(band.xRight, 200);
            }
        }
    }
}

// For the pointer, the rows share the client without gap or overlap, and each row's share
// holds the baselines of its line, counters and rate.
TEST(RowLayout, RowsShareTheClientForThePointer)
{
    for (const LONG h : {10, 13, 40}) {
        for (const LONG n : {1, 2, 3, 21}) {
            const LONG cy = ClientHeight(n, n, h);
            LONG expected = 1;
            // Walks down every pixel row of the client and moves to the next row on reaching the
            // current share's bottom. That bottom is therefore exclusive: the pixel there already
            // belongs to the row below.
            for (LONG d = 0; d < cy; ++d) {
                if (expected < n && d == RowShareOf(expected, h, n, cy).bottom)
                    ++expected;
                ASSERT_EQ(RowAt(d, h, n, cy), expected) << "h " << h << ", " << n << " rows, " << d << " below the top";
            }
            EXPECT_EQ(RowShareOf(n, h, n, cy).bottom, cy);
            // Row numbers start at 1, so 0 is free to mean that the pointer is on no row. The
            // height itself is already outside, the last pixel being cy - 1.
            EXPECT_EQ(RowAt(-1, h, n, cy), 0);
            EXPECT_EQ(RowAt(cy, h, n, cy), 0);
            for (LONG k = 1; k <= n; ++k) {
                const RowDistances d = RowDistancesOf(k, h);
                for (const LONG baseline : {d.line, d.counters, d.rate})
                    EXPECT_EQ(RowAt(baseline, h, n, cy), k) << "row " << k << " of " << n << " at h " << h;
            }
        }
    }
}

// A frame at x, y (its bottom-left corner) changes size from cx0 by cy0 to cx by cy. The suite
// gives no name generator, so the text in what is printed to tell failing cases apart.
struct AnchorCase {
    const char* what;
    LONG x, y, cx0, cy0, cx, cy;
    LONG newX, newY;
};

class Anchoring : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(Anchoring, KeepsTheRightCornerOrTheScreenEdge)
{
    const AnchorCase& c = GetParam();
    // Keeping the top-right corner means moving the origin by the change in size: growing from
    // 200x100 to 260x150 at 500, 300 gives x = 500 + 200 - 260 = 440 and y = 300 + 100 - 150 =
    // 250. From x = 30 the same growth would give -30, which stops at 0.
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

// Both places are given as x, y, cx, cy. The size is compared too, since the clamp may move a
// frame but must not resize it.
struct ClampCase {
    const char* what;
    FramePos saved;
    FramePos placed;
};

class DesktopClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(DesktopClamp, PullsTheFrameInsideAtTheRightAndTopOnly)
{
    const ClampCase& c = GetParam();
    // A frame past the right or top edge lands 2 pixels inside it, not on it: 1024 - 300 - 2 = 722
    // and 768 - 50 - 2 = 716. One that just touches the edge, as 718 + 50 = 768, isn't moved.
    const FramePos p = PlaceInsideDesktop(c.saved, RECTL{0, 0, 1024, 768});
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

// Unlike the clamp above, this rule covers all four edges and leaves no 2 pixel gap: a top beyond
// 768 comes down to 768 - 100 = 668.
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
    const Placement p = KeptOnDesktop(c.wanted, c.cx, c.cy, RECTL{0, 0, 1024, 768});
    EXPECT_EQ((std::array{p.x, p.y}), (std::array{c.kept.x, c.kept.y})) << c.what;
}

// When a frame is too big for both opposite edges to fit, the top wins over the bottom and the
// left over the right. At a height of 1248 the bottom goes to 768 - 1248 = -480 so that the top
// stays in view.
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
    // The received group is laid out from the left edge and the sent group back from the right,
    // each 2 pixels in. Here the received text starts at 2 + 11 = 13 with its second marker at 83;
    // the sent markers are at 236 and 287 around text at 247.
    const CounterPositions p = CounterPositionsOf(0, 300, 70, 40, marker);
    EXPECT_EQ(p.firstReceivedMarker, 2);
    EXPECT_EQ(p.received, p.firstReceivedMarker + marker);
    EXPECT_EQ(p.secondReceivedMarker, p.received + 70);
    EXPECT_EQ(p.secondSentMarker + marker, 300 - 2) << "the right marker keeps off the border";
    EXPECT_EQ(p.sent + 40, p.secondSentMarker);
    EXPECT_EQ(p.firstSentMarker + marker, p.sent);
}

// The first four numbers are text widths in pixels, and width is the row width they must lead to.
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
    // The widest of three needs decides: the interface line plus 10, the rate line plus 10, or
    // both counters with their markers, margins and gap. In the first case these are 210, 160 and
    // 124.
    const LONG width = RowWidth(c.line, c.rate, c.in, c.out, marker, w);
    EXPECT_EQ(width, c.width) << c.what;
    // With that width the received pair ends before the sent pair begins.
    const CounterPositions p = CounterPositionsOf(0, width, c.in, c.out, marker);
    // The gap between the pairs must be at least w. The two long counters meet this exactly: 90 +
    // 8 + 8 = 106, where the first sent marker stands.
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
