// Graphics on a presentation space: colours, the current position, text and lines.
#pragma once

#include "platform/pmtypes.h"

inline constexpr LONG GPI_ERROR = 0;
inline constexpr LONG GPI_OK = 1;

// Colour indexes; negative values stay special in RGB mode.
inline constexpr LONG CLR_ERROR = -255;
inline constexpr LONG CLR_DEFAULT = -3;
inline constexpr LONG CLR_WHITE = -2;
inline constexpr LONG CLR_BLACK = -1;
inline constexpr LONG SYSCLR_WINDOWTEXT = -40;
inline constexpr LONG SYSCLR_ENTRYFIELD = -47;
inline constexpr LONG SYSCLR_WINDOW = -20;
// The text of an entry field, the colour the desktop draws on SYSCLR_ENTRYFIELD.
inline constexpr LONG SYSCLR_ENTRYFIELDTEXT = -61;

// Logical colour table formats.
inline constexpr LONG LCOLF_DEFAULT = 0;
inline constexpr LONG LCOLF_RGB = 3;

// Font metrics record, 228 bytes; the fields the program reads are named, the rest kept as
// room so the record keeps its size.
struct FONTMETRICS {
    char szFamilyname[32];
    char szFacename[32];
    LONG lEmHeight;
    LONG lXHeight;
    LONG lMaxAscender;
    LONG lMaxDescender;
    LONG lLowerCaseAscent;
    LONG lLowerCaseDescent;
    LONG lInternalLeading;
    LONG lExternalLeading;
    LONG lAveCharWidth;
    LONG lMaxCharInc;
    LONG lEmInc;
    LONG lMaxBaselineExt;
    BYTE reserved[116];
};
static_assert(sizeof(FONTMETRICS) == 228);

BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                            const LONG* alTable);
BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);
LONG GpiQueryRGBColor(HPS hps, ULONG flOptions, LONG lColorIndex);
BOOL GpiMove(HPS hps, const POINTL* pptl);
LONG GpiLine(HPS hps, const POINTL* pptl);
LONG GpiCharString(HPS hps, LONG lCount, PCSZ pchString);
BOOL GpiQueryCharStringPos(HPS hps, ULONG flOptions, LONG lCount, PCSZ pchString,
                           const LONG* alXincrements, POINTL* aptlPositions);
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, FONTMETRICS* pfmMetrics);

// The size of the characters a space draws and measures from now on, as the height of their em
// box in pixels (16.16 fixed point): the space's font at the point size nearest that height.
// A box of height 0 (or none) gives the font its own size again. The width is not used: the
// characters keep their shape.
using FIXED = LONG;
constexpr FIXED MAKEFIXED(SHORT whole, USHORT fraction)
{
    return static_cast<FIXED>(static_cast<ULONG>(static_cast<USHORT>(whole)) << 16 | fraction);
}
struct SIZEF {
    FIXED cx;
    FIXED cy;
};
BOOL GpiSetCharBox(HPS hps, const SIZEF* psizfxBox);

// How much of a rectangle a paint in progress may change: none of it (outside what the paint
// covers), part or all. A space that is not painting clips nothing.
inline constexpr LONG RVIS_ERROR = 0;
inline constexpr LONG RVIS_INVISIBLE = 1;
inline constexpr LONG RVIS_PARTIAL = 2;
inline constexpr LONG RVIS_VISIBLE = 3;
LONG GpiRectVisible(HPS hps, const RECTL* prclRectangle);

// The points GpiQueryTextBox gives, in this order, relative to the left end of the text's
// baseline: the corners of the box the text takes (across its advance and all the ink of its
// glyphs, from the font's ascent down to its descent), then the point where a following text
// would start.
inline constexpr LONG TXTBOX_TOPLEFT = 0;
inline constexpr LONG TXTBOX_BOTTOMLEFT = 1;
inline constexpr LONG TXTBOX_TOPRIGHT = 2;
inline constexpr LONG TXTBOX_BOTTOMRIGHT = 3;
inline constexpr LONG TXTBOX_CONCAT = 4;
inline constexpr LONG TXTBOX_COUNT = 5;

// Fills the first lCount2 of those points (at most TXTBOX_COUNT) for the first lCount1
// characters of pchString in the space's font.
BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2, POINTL* aptlPoints);

// Bitmaps from the program's resources. A width and height of 0 load the image at its own
// size; the resource's image for the display is taken, the larger one on displays at least
// 1024 pixels wide. A bitmap does not depend on the presentation space it was loaded with.
HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG idBitmap, LONG lWidth, LONG lHeight);
BOOL GpiDeleteBitmap(HBITMAP hbm);
