// Presentation spaces on Qt. A presentation space carries a window's font, the colour mode,
// the current colour and position; it draws with the painter of the paint in progress and
// measures with the font's metrics at any time. Presentation spaces belong to the desktop
// thread, like the windows they draw on.
#include "platform/base/codepage.h"
#include "platform/core/handle_table.h"
#include "platform/core/window_core.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_font.h"
#include "platform/qt/qt_widgets.h"
#include "platform/testing/fault_injection.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

namespace {

struct PresentationSpace {
    HWND window = NULLHANDLE;
    QFont font;
    bool rgb = false;
    LONG color = CLR_DEFAULT;
    POINTL position{0, 0};
    QPainter* painter = nullptr; // while a paint runs
    LONG height = 0;             // of the window being painted, for turning y around
    bool temporary = false;      // made by WinBeginPaint, released by WinEndPaint
};

HandleTable<PresentationSpace>& Spaces()
{
    static HandleTable<PresentationSpace> spaces;
    return spaces;
}

std::shared_ptr<PresentationSpace> FindSpace(HPS hps)
{
    std::shared_ptr<PresentationSpace> ps = Spaces().Find(hps);
    if (!ps)
        SetLastError(PMERR_INVALID_HPS);
    return ps;
}

// The sixteen colours of the default colour table, for presentation spaces not in RGB mode.
constexpr std::array<QRgb, 16> kDefaultTable = {
    0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
    0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC,
};

QColor Resolve(const PresentationSpace& ps, LONG color)
{
    const QPalette palette = QApplication::palette();
    switch (color) {
    case CLR_BLACK:
        return Qt::black;
    case CLR_WHITE:
        return Qt::white;
    case CLR_DEFAULT:
    case SYSCLR_WINDOWTEXT:
        return palette.color(QPalette::WindowText);
    case SYSCLR_ENTRYFIELD:
        return palette.color(QPalette::Base);
    case SYSCLR_WINDOW:
        return palette.color(QPalette::Window);
    default:
        break;
    }
    if (color < 0)
        return Qt::black;
    if (ps.rgb)
        return QColor::fromRgb(static_cast<QRgb>(color) & 0xFFFFFF);
    return QColor::fromRgb(kDefaultTable[static_cast<size_t>(color) % kDefaultTable.size()]);
}

QString ToGlyphs(PCSZ text, LONG count)
{
    const std::string utf8 = Cp850ToUtf8(std::string_view(text, static_cast<size_t>(count)),
                                         Controls::AsGlyphs);
    return QString::fromStdString(utf8);
}

QFont WindowFont(HWND hwnd)
{
    std::array<char, 64> name{};
    const ULONG n = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, name.size() - 1,
                                      name.data(), 0);
    return n > 0 ? FontFromName(name.data()) : QApplication::font();
}

// Window y (upward from the bottom edge) to painter y (downward from the top edge).
int PainterY(const PresentationSpace& ps, LONG y)
{
    return ps.height - 1 - y;
}

} // namespace

} // namespace platform

using namespace platform;

HPS WinGetPS(HWND hwnd)
{
    if (const std::optional<USHORT> code = InjectedFailure("WinGetPS")) {
        SetLastError(*code);
        return NULLHANDLE;
    }
    const std::shared_ptr<WindowRecord> window = FindWindow(hwnd);
    if (!window || !window->queue->OnOwnerThread()) {
        SetLastError(PMERR_INVALID_HWND);
        return NULLHANDLE;
    }
    auto ps = std::make_shared<PresentationSpace>();
    ps->window = hwnd;
    ps->font = WindowFont(hwnd);
    const HPS hps = Spaces().Add(std::move(ps));
    if (hps == NULLHANDLE)
        SetLastError(PMERR_HEAP_OUT_OF_MEMORY);
    return hps;
}

BOOL WinReleasePS(HPS hps)
{
    if (!Spaces().Remove(hps)) {
        SetLastError(PMERR_INVALID_HPS);
        return FALSE;
    }
    return TRUE;
}

HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* prclPaint)
{
    const std::shared_ptr<WindowRecord> window = FindWindow(hwnd);
    if (!window) {
        SetLastError(PMERR_INVALID_HWND);
        return NULLHANDLE;
    }
    std::shared_ptr<PresentationSpace> ps;
    if (hps == NULLHANDLE) {
        hps = WinGetPS(hwnd);
        ps = Spaces().Find(hps);
        if (!ps)
            return NULLHANDLE;
        ps->temporary = true;
    } else if (!(ps = FindSpace(hps))) {
        return NULLHANDLE;
    }
    ps->painter = PainterOf(hwnd);
    ps->height = window->pos.cy;
    if (ps->painter)
        ps->painter->setFont(ps->font);
    if (prclPaint)
        *prclPaint = RECTL{0, 0, window->pos.cx, window->pos.cy};
    return hps;
}

BOOL WinEndPaint(HPS hps)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps)
        return FALSE;
    ps->painter = nullptr;
    if (ps->temporary)
        Spaces().Remove(hps);
    return TRUE;
}

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps || !prcl)
        return FALSE;
    if (ps->painter)
        ps->painter->fillRect(QRect(prcl->xLeft, ps->height - prcl->yTop,
                                    prcl->xRight - prcl->xLeft, prcl->yTop - prcl->yBottom),
                              Resolve(*ps, lColor));
    return TRUE;
}

BOOL GpiCreateLogColorTable(HPS hps, ULONG /*flOptions*/, LONG lFormat, LONG /*lStart*/,
                            LONG /*lCount*/, const LONG* /*alTable*/)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps)
        return FALSE;
    ps->rgb = lFormat == LCOLF_RGB;
    return TRUE;
}

BOOL GpiSetColor(HPS hps, LONG lColor)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps)
        return FALSE;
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
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps)
        return CLR_ERROR;
    return static_cast<LONG>(Resolve(*ps, lColorIndex).rgb() & 0xFFFFFF);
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
    if (ps->painter) {
        ps->painter->setPen(QPen(Resolve(*ps, ps->color), 0));
        ps->painter->drawLine(ps->position.x, PainterY(*ps, ps->position.y), pptl->x,
                              PainterY(*ps, pptl->y));
    }
    ps->position = *pptl;
    return GPI_OK;
}

LONG GpiCharString(HPS hps, LONG lCount, PCSZ pchString)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps || lCount < 0 || (lCount > 0 && !pchString))
        return GPI_ERROR;
    const QString text = ToGlyphs(pchString, lCount);
    // The position is the left end of the baseline, one pixel row above the cell's bottom.
    if (ps->painter) {
        ps->painter->setPen(Resolve(*ps, ps->color));
        ps->painter->drawText(QPoint(ps->position.x, PainterY(*ps, ps->position.y) + 1), text);
    }
    ps->position.x += QFontMetrics(ps->font).horizontalAdvance(text);
    return GPI_OK;
}

BOOL GpiQueryCharStringPos(HPS hps, ULONG /*flOptions*/, LONG lCount, PCSZ pchString,
                           const LONG* alXincrements, POINTL* aptlPositions)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps || lCount < 0 || !aptlPositions || (lCount > 0 && !pchString))
        return FALSE;
    const QString text = ToGlyphs(pchString, lCount);
    const QFontMetrics metrics(ps->font);
    LONG x = ps->position.x;
    aptlPositions[0] = ps->position;
    for (LONG i = 0; i < lCount; ++i) {
        x += alXincrements ? alXincrements[i]
                           : (i < text.size() ? metrics.horizontalAdvance(text[i]) : 0);
        aptlPositions[i + 1] = POINTL{x, ps->position.y};
    }
    return TRUE;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, FONTMETRICS* pfmMetrics)
{
    const std::shared_ptr<PresentationSpace> ps = FindSpace(hps);
    if (!ps || !pfmMetrics || lMetricsLength < 0)
        return FALSE;
    const QFontMetrics metrics(ps->font);
    FONTMETRICS fm{};
    const QByteArray family = ps->font.family().toUtf8();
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
    std::memcpy(pfmMetrics, &fm,
                std::min(static_cast<size_t>(lMetricsLength), sizeof(FONTMETRICS)));
    return TRUE;
}
