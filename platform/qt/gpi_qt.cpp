// Presentation spaces on Qt: drawing goes to the painter of the paint in progress, measuring
// to the font's metrics at any time.
#include "platform/gpi/presentation_space.h"
#include "platform/qt/qt_font.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_widgets.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QRegion>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Window y (upward from the bottom edge) to painter y (downward from the top edge).
int PainterY(const PresentationSpace& ps, LONG y)
{
    // Counts pixel rows, not edges: with a height of 100, y 0 becomes row 99 and y 99 becomes row
    // 0.
    return ps.height - 1 - y;
}

QColor Colour(ULONG rgb)
{
    // The top byte of rgb is ignored and the colour comes out opaque, so a plain 0xRRGGBB value
    // needs no alpha.
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

} // namespace

// Returns false with update untouched when the window has no painter.
bool QtGraphics::BeginPaint(const PresentationSpace& ps, RECTL& update)
{
    QPainter* painter = PainterOf(ps.window);
    if (!painter)
        return false;
    {
        const std::lock_guard lock(textsMutex_);
        painter->setFont(texts_.Font(ps.font));
        // Set unconditionally and remembered for DrawText: a new painter may have the address of
        // an earlier one, so comparing addresses here could leave it without its font.
        fontPainter_ = painter;
        painterFont_ = ps.font;
    }
    const QRect region = PaintRegionOf(ps.window);
    // QRect's right and bottom lie inside the region, while RECTL's right and top lie just
    // outside. With a height of 100, rows 10 to 29 become yBottom 70 and yTop 90, which is 20
    // rows.
    update = RECTL{region.left(), ps.height - 1 - region.bottom(), region.right() + 1, ps.height - region.top()};
    return true;
}

void QtGraphics::FillRect(const PresentationSpace& ps, const RECTL& rect, ULONG rgb)
{
    if (QPainter* painter = PainterOf(ps.window))
        painter->fillRect(QRect(rect.xLeft, ps.height - rect.yTop, rect.xRight - rect.xLeft,
                                rect.yTop - rect.yBottom),
                          Colour(rgb));
}

LONG QtGraphics::RectVisible(const PresentationSpace& ps, const RECTL& rect)
{
    const QRegion* area = PaintAreaOf(ps.window);
    // With no paint area to test against, the answer is visible, so a caller that skips hidden
    // parts still draws.
    if (!area)
        return RVIS_VISIBLE;
    const QRect wanted(rect.xLeft, ps.height - rect.yTop, rect.xRight - rect.xLeft, rect.yTop - rect.yBottom);
    // Asked many times a paint: looked up rectangle by rectangle, with no region made.
    if (!area->intersects(wanted))
        return RVIS_INVISIBLE;
    // Full visibility needs one rectangle of the area to hold all of wanted; if only several
    // together cover it, the answer is partial.
    return std::any_of(area->begin(), area->end(), [&](const QRect& r) { return r.contains(wanted); })
               ? RVIS_VISIBLE
               : RVIS_PARTIAL;
}

void QtGraphics::DrawLine(const PresentationSpace& ps, POINTL from, POINTL to, ULONG rgb)
{
    if (QPainter* painter = PainterOf(ps.window)) {
        // Width 0 makes a cosmetic pen, one pixel wide whatever the painter's scale.
        painter->setPen(QPen(Colour(rgb), 0));
        painter->drawLine(from.x, PainterY(ps, from.y), to.x, PainterY(ps, to.y));
    }
}

void QtGraphics::DrawText(const PresentationSpace& ps, POINTL at, ULONG rgb, const std::string& utf8)
{
    // The position is the left end of the baseline, one pixel row above the cell's bottom.
    // A laid-out text stands by the top-left corner of its line, the font's ascent above the
    // baseline.
    if (QPainter* painter = PainterOf(ps.window)) {
        // Held until the text is drawn, so that ForgetTexts cannot clear the cache while its
        // glyphs are in use.
        const std::lock_guard lock(textsMutex_);
        if (painter != fontPainter_ || ps.font != painterFont_) {
            painter->setFont(texts_.Font(ps.font));
            fontPainter_ = painter;
            painterFont_ = ps.font;
        }
        // Compared with the painter's own pen, not a remembered colour, because DrawLine changes
        // that pen too.
        if (const QColor colour = Colour(rgb); painter->pen().color() != colour)
            painter->setPen(colour);
        // With a height of 100, at.y 10 and an ascent of 12, the baseline edge is 90 and the top
        // is 78.
        const int top = PainterY(ps, at.y) + 1 - texts_.Metrics(ps.font).ascent();
        painter->drawStaticText(QPoint(at.x, top), texts_.Text(ps.font, utf8).glyphs);
    }
}

LONG QtGraphics::TextWidth(const std::string& font, const std::string& utf8)
{
    const std::lock_guard lock(textsMutex_);
    return texts_.Text(font, utf8).advance;
}

// Gives one advance per UTF-16 unit, so a character outside the basic plane yields two. Each is
// measured alone, without kerning, so the sum may differ from TextWidth.
std::vector<LONG> QtGraphics::CharAdvances(const std::string& font, const std::string& utf8)
{
    const std::lock_guard lock(textsMutex_);
    const QFontMetrics& metrics = texts_.Metrics(font);
    std::vector<LONG> advances;
    for (const QChar c : QString::fromStdString(utf8))
        advances.push_back(metrics.horizontalAdvance(c));
    return advances;
}

TextBox QtGraphics::TextBoxOf(const std::string& font, const std::string& utf8)
{
    const std::lock_guard lock(textsMutex_);
    const QFontMetrics& metrics = texts_.Metrics(font);
    const TextCache::Laid& laid = texts_.Text(font, utf8);
    // The box covers both ink and advance: ink from -2 to 53 with an advance of 50 gives -2 to 53,
    // ink from 1 to 48 gives 0 to 50. Heights count upward from the baseline, hence the negative
    // descent.
    return TextBox{std::min<LONG>(0, laid.inkLeft), std::max(laid.advance, laid.inkRight), metrics.ascent(),
                   -metrics.descent(), laid.advance};
}

void QtGraphics::ForgetTexts()
{
    const std::lock_guard lock(textsMutex_);
    texts_.Clear();
}

FONTMETRICS QtGraphics::FontMetrics(const std::string& font)
{
    // Builds its own font instead of using the shared cache, so it needs no lock.
    const QFont qfont = FontFromName(font);
    const QFontMetrics metrics(qfont);
    FONTMETRICS fm{};
    const QByteArray family = qfont.family().toUtf8();
    // The structure starts zeroed and the last byte is never written, so a name too long for the
    // field is cut but still terminated.
    std::strncpy(fm.szFamilyname, family.constData(), sizeof fm.szFamilyname - 1);
    std::strncpy(fm.szFacename, family.constData(), sizeof fm.szFacename - 1);
    fm.lEmHeight = metrics.ascent() + metrics.descent() - metrics.leading();
    fm.lXHeight = metrics.xHeight();
    fm.lMaxAscender = metrics.ascent();
    fm.lMaxDescender = metrics.descent();
    fm.lLowerCaseAscent = metrics.xHeight();
    fm.lLowerCaseDescent = metrics.descent();
    fm.lExternalLeading = metrics.leading();
    fm.lAveCharWidth = metrics.averageCharWidth();
    fm.lMaxCharInc = metrics.maxWidth();
    fm.lEmInc = metrics.horizontalAdvance(QChar('M'));
    fm.lMaxBaselineExt = metrics.height();
    return fm;
}

ULONG QtGraphics::SystemColour(LONG index)
{
    // Read anew on each call, so a changed application palette shows in the next answer.
    const QPalette palette = QApplication::palette();
    switch (index) {
    case SYSCLR_ENTRYFIELD:
        // QRgb carries alpha in its top byte; the mask turns opaque white, 0xFFFFFFFF, into
        // 0x00FFFFFF.
        return palette.color(QPalette::Base).rgb() & 0xFFFFFF;
    case SYSCLR_ENTRYFIELDTEXT:
        return palette.color(QPalette::Text).rgb() & 0xFFFFFF;
    case SYSCLR_WINDOW:
        return palette.color(QPalette::Window).rgb() & 0xFFFFFF;
    // An index not listed above gets the window text colour, not an error.
    default:
        return palette.color(QPalette::WindowText).rgb() & 0xFFFFFF;
    }
}

} // namespace platform
