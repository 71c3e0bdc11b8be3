// Drawing and measuring on a presentation space. The space's state lives here; the pixels and
// the font metrics come from the display, which draws only while a paint is in progress.
#include "platform/base/codepage.h"
#include "platform/core/display_driver.h"
#include "platform/core/process/last_error.h"
#include "platform/gpi/presentation_space.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>

namespace platform {

namespace {

// On a presentation space the control range of the code page draws as its glyphs (0x19 ↓).
std::string ToGlyphs(PCSZ text, LONG count)
{
    // The length comes from the caller, so the text needs no NUL at its end. Callers turn away a
    // negative count first, since the cast would make it a huge size; a count of zero gives an
    // empty view even over a null pointer.
    return Cp850ToUtf8(std::string_view(text, static_cast<size_t>(count)), Controls::AsGlyphs);
}

// The font "size.Face" at the whole point size whose em box comes nearest to pixels high; a
// name without a size (the display's own font) stays as it is.
std::string FontAtHeight(const std::string& font, LONG pixels)
{
    const std::size_t dot = font.find('.');
    long points = 0;
    // A name with nothing before its dot fails here too, because an empty range holds no number,
    // so such a font comes back unscaled.
    if (dot == std::string::npos || std::from_chars(font.data(), font.data() + dot, points).ec != std::errc{} ||
        points <= 0)
        return font;
    const LONG em = HostDisplay().FontMetrics(font).lEmHeight;
    if (em <= 0)
        return font;
    // Adding half of em before the division rounds to the nearest size. A font "10.Face" with an
    // em height of 16, asked for at 12 pixels, gives (120 + 8) / 16 = 8 and so "8.Face". Very
    // small heights stop at one point, so the name never carries a size of zero.
    const long scaled = std::max(1L, (points * pixels + em / 2) / em);
    return std::to_string(scaled) + font.substr(dot);
}

} // namespace

} // namespace platform

using namespace platform;

// Outside a paint this succeeds without drawing, so callers can't take TRUE to mean that pixels
// changed.
BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps || !prcl)
        return FALSE;
    if (ps->painting)
        HostDisplay().FillRect(*ps, *prcl, ResolveColour(*ps, lColor));
    return TRUE;
}

LONG GpiRectVisible(HPS hps, const RECTL* prclRectangle)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps || !prclRectangle)
        return RVIS_ERROR;
    // An empty or inverted rectangle is settled before the display is asked: xLeft 5 with xRight 5
    // covers nothing.
    if (prclRectangle->xLeft >= prclRectangle->xRight || prclRectangle->yBottom >= prclRectangle->yTop)
        return RVIS_INVISIBLE;
    // Outside a paint the display isn't asked, and a rectangle that isn't empty counts as visible.
    return ps->painting ? HostDisplay().RectVisible(*ps, *prclRectangle) : RVIS_VISIBLE;
}

// Only the height of the box counts; its width is ignored. The height is 16.16 fixed point:
// 0x000C8000, which is 12.5, rounds to 13 pixels. The result replaces the font for both drawing
// and measuring on this space.
BOOL GpiSetCharBox(HPS hps, const SIZEF* psizfxBox)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps)
        return FALSE;
    // Rounded to whole pixels, the finest step a point size takes on a screen.
    const LONG pixels = psizfxBox ? (psizfxBox->cy + 0x8000) >> 16 : 0;
    // A null box, a negative height and one below half a pixel all end here and bring the window's
    // own font back.
    if (pixels <= 0) {
        // The remembered box font is left alone, so asking for the same height again needs no new
        // metrics.
        ps->font = ps->windowFont;
        return TRUE;
    }
    // charBoxHeight starts at zero and only positive heights get this far, so the first request
    // always works out a font. Height and font must change together, or a later call would reuse
    // the wrong font.
    if (pixels != ps->charBoxHeight) {
        ps->charBoxFont = FontAtHeight(ps->windowFont, pixels);
        ps->charBoxHeight = pixels;
    }
    ps->font = ps->charBoxFont;
    return TRUE;
}

BOOL GpiCreateLogColorTable(HPS hps, ULONG /*flOptions*/, LONG lFormat, LONG /*lStart*/,
                            LONG /*lCount*/, const LONG* /*alTable*/)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps)
        return FALSE;
    // The table's entries are not read; only the format matters. Any format other than LCOLF_RGB
    // puts the space back to looking colours up in the default table.
    ps->rgb = lFormat == LCOLF_RGB;
    return TRUE;
}

BOOL GpiSetColor(HPS hps, LONG lColor)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps)
        return FALSE;
    // The value is kept as given and resolved at each drawing call, so a later change of the
    // colour mode also changes what it draws as.
    ps->color = lColor;
    return TRUE;
}

LONG GpiQueryColor(HPS hps)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    return ps ? ps->color : CLR_ERROR;
}

LONG GpiQueryRGBColor(HPS hps, ULONG /*flOptions*/, LONG lColorIndex)
{
    // The answer goes through the same ResolveColour as the drawing calls, so it is the colour a
    // line or text with this index would get.
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps)
        return CLR_ERROR;
    return static_cast<LONG>(ResolveColour(*ps, lColorIndex));
}

BOOL GpiMove(HPS hps, const POINTL* pptl)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps || !pptl)
        return FALSE;
    ps->position = *pptl;
    return TRUE;
}

LONG GpiLine(HPS hps, const POINTL* pptl)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps || !pptl)
        return GPI_ERROR;
    // The line starts where the last move, line or string ended. The new position is stored after
    // drawing, since the display still needs the old one as the starting point.
    if (ps->painting)
        HostDisplay().DrawLine(*ps, ps->position, *pptl, ResolveColour(*ps, ps->color));
    ps->position = *pptl;
    return GPI_OK;
}

LONG GpiCharString(HPS hps, LONG lCount, PCSZ pchString)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    // A null string is accepted only with a count of zero, which draws nothing and leaves the
    // position where it was.
    if (!ps || lCount < 0 || (lCount > 0 && !pchString))
        return GPI_ERROR;
    const std::string text = ToGlyphs(pchString, lCount);
    DisplayDriver& display = HostDisplay();
    if (ps->painting)
        display.DrawText(*ps, ps->position, ResolveColour(*ps, ps->color), text);
    // The position moves on even outside a paint, by the width of the same converted text in the
    // same font, so strings drawn one after the other join up.
    ps->position.x += display.TextWidth(ps->font, text);
    return GPI_OK;
}

// Writes one position more than there are characters, so aptlPositions needs room for lCount + 1
// entries. From x = 10 with advances 5 and 7 it delivers 10, 15 and 22, all at the current y. The
// space's own position doesn't move.
BOOL GpiQueryCharStringPos(HPS hps, ULONG /*flOptions*/, LONG lCount, PCSZ pchString,
                           const LONG* alXincrements, POINTL* aptlPositions)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps || lCount < 0 || !aptlPositions || (lCount > 0 && !pchString))
        return FALSE;
    // The display is asked only when the caller brings no increments; otherwise the list stays
    // empty and is not read.
    const std::vector<LONG> advances =
        alXincrements ? std::vector<LONG>{}
                      : HostDisplay().CharAdvances(ps->font, ToGlyphs(pchString, lCount));
    LONG x = ps->position.x;
    aptlPositions[0] = ps->position;
    for (LONG i = 0; i < lCount; ++i) {
        const auto at = static_cast<size_t>(i);
        // Should the display return fewer advances than there are characters, the rest add nothing
        // instead of being read past the end of the list.
        x += alXincrements ? alXincrements[i] : (at < advances.size() ? advances[at] : 0);
        aptlPositions[i + 1] = POINTL{x, ps->position.y};
    }
    return TRUE;
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2, POINTL* aptlPoints)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps || lCount1 < 0 || lCount2 < 0 || (lCount1 > 0 && !pchString) || (lCount2 > 0 && !aptlPoints))
        return FALSE;
    const TextBox box = HostDisplay().TextBoxOf(ps->font, ToGlyphs(pchString, lCount1));
    // The order is fixed by the caller's indices: top left, bottom left, top right, bottom right,
    // then the point where the next string would start. The values are as the display measured
    // them, without the current position added.
    const std::array<POINTL, TXTBOX_COUNT> points{POINTL{box.left, box.top}, POINTL{box.left, box.bottom},
                                                  POINTL{box.right, box.top}, POINTL{box.right, box.bottom},
                                                  POINTL{box.advance, 0}};
    // A smaller count gets the leading points only, and entries beyond TXTBOX_COUNT are left
    // untouched. With a count of zero the null pointer allowed above is never written through.
    std::copy_n(points.begin(), std::min(lCount2, TXTBOX_COUNT), aptlPoints);
    return TRUE;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, FONTMETRICS* pfmMetrics)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps || !pfmMetrics || lMetricsLength < 0)
        return FALSE;
    const FONTMETRICS fm = HostDisplay().FontMetrics(ps->font);
    // A caller with a shorter structure gets its leading bytes only; with a longer length the
    // bytes past FONTMETRICS stay as they were.
    std::memcpy(pfmMetrics, &fm,
                std::min(static_cast<size_t>(lMetricsLength), sizeof(FONTMETRICS)));
    return TRUE;
}
