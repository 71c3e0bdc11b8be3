// The colours of the rows: which stored pair follows the desktop, and the markers' and
// separators' shades, which must stand out from every background.
#include "platform/pmgpi.h"
#include "state/contrast.h"
#include "state/row_colours.h"

#include <gtest/gtest.h>

#include <ios>
#include <utility>

namespace {

struct PairCase {
    LONG back;
    LONG text;
    bool follows;
};

TEST(RowColours, OnlyTheStoredDefaultPairFollowsTheDesktop)
{
    for (const PairCase& c : {
             PairCase{SYSCLR_ENTRYFIELD, CLR_BLACK, true}, // a first run's pair
             PairCase{SYSCLR_ENTRYFIELD, 0, true},         // "/defcolour"'s start pair
             PairCase{SYSCLR_ENTRYFIELD, 0xFF0000, false}, // a chosen text colour
             PairCase{0xFFFFFF, CLR_BLACK, false},         // a chosen background
             PairCase{0x000000, 0, false},
         }) {
        EXPECT_EQ(FollowsDesktop(c.back, c.text), c.follows) << std::hex << c.back << " " << c.text;
        EXPECT_EQ(ShownTextColour(c.back, c.text), c.follows ? SYSCLR_ENTRYFIELDTEXT : c.text);
    }
}

struct ShadeCase {
    ULONG background;
    ULONG marker; // the shade expected, or 0 for "any that stands out"
};

TEST(RowColours, MarkersStandOutFromEveryBackgroundAndKeepTheirBlueWhereItReads)
{
    for (const ShadeCase& c : {
             ShadeCase{0xFFFFFF, 0x0000FF}, ShadeCase{0xF0F0F0, 0x0000FF}, ShadeCase{0xFFFF00, 0x0000FF},
             ShadeCase{0x000000, 0}, ShadeCase{0x242424, 0}, ShadeCase{0x1E1E1E, 0}, ShadeCase{0x0000FF, 0},
             ShadeCase{0x000080, 0}, ShadeCase{0x3030FF, 0}, ShadeCase{0x808080, 0}, ShadeCase{0x6060A0, 0},
         }) {
        const ULONG marker = MarkerColourOn(c.background);
        EXPECT_GE(Contrast(marker, c.background), kGraphicsContrast) << std::hex << c.background;
        if (c.marker != 0) {
            EXPECT_EQ(marker, c.marker) << std::hex << c.background;
        } else {
            EXPECT_NE(marker, 0x0000FFu) << std::hex << c.background;
        }
    }
}

TEST(RowColours, AMarkerOnADarkBackgroundIsTheNearestBlueThatReads)
{
    // Lighter by one step reads no longer: the shade taken is the least change of blue.
    const ULONG background = 0x242424;
    const ULONG marker = MarkerColourOn(background);
    EXPECT_GT(marker & 0xFF, marker >> 16 & 0xFF) << "still a blue: " << std::hex << marker;
    const ULONG lessLight = Mixed(marker, 0x0000FF, 1, 64);
    EXPECT_LT(Contrast(lessLight, background), kGraphicsContrast) << std::hex << marker;
}

TEST(RowColours, SeparatorsTakeTheTextColourOrTheNearestShadeThatStandsOut)
{
    for (const auto& [text, background] : {std::pair<ULONG, ULONG>{0x000000, 0xFFFFFF}, {0x000000, 0x242424},
                                          {0x202020, 0x303030}, {0xE6E6E6, 0xF0F0F0}, {0xFF0000, 0xFF4040}}) {
        const ULONG separator = SeparatorColourOn(text, background);
        EXPECT_GE(Contrast(separator, background), kGraphicsContrast) << std::hex << text << " on " << background;
        if (Contrast(text, background) >= kGraphicsContrast) {
            EXPECT_EQ(separator, text);
        }
    }
}

} // namespace
