#include "monitor/interface_table.h"
#include "platform/pmgpi.h"
#include "state/settings.h"
#include "window/behaviour.h"
#include "window/main_window.h"
#include "window/row_layout.h"
#include "window/rows.h"

#include <array>
#include <cstring>

namespace {

constexpr LONG kMarkerColour = 0x0000FF;
constexpr char kReceivedMarker = 0x19;
constexpr char kSentMarker = 0x18;

} // namespace

LONG TextWidth(HPS hps, const char* text)
{
    const auto length = static_cast<LONG>(std::strlen(text));
    std::array<POINTL, 64> positions{};
    const LONG counted = std::min<LONG>(length, positions.size() - 1);
    GpiQueryCharStringPos(hps, 0, counted, text, nullptr, positions.data());
    return positions[static_cast<size_t>(counted)].x - positions[0].x;
}

namespace {

void DrawText(HPS hps, LONG x, LONG y, const char* text)
{
    const POINTL at{x, y};
    GpiMove(hps, &at);
    GpiCharString(hps, static_cast<LONG>(std::strlen(text)), text);
}

void DrawRow(HPS hps, const RECTL& rect, LONG k, LONG shown, const SlotTexts& texts)
{
    const LONG h = lineHeight;
    const LONG w = charWidth;
    const RowDistances d = RowDistancesOf(k, h);
    DrawText(hps, rect.xLeft + 5, rect.yTop - d.line, texts.line.data());
    if (shown != 0) {
        const LONG rx = rect.xLeft + w + 2;
        const LONG sx = rect.xRight - w - TextWidth(hps, texts.outOctets.data());
        DrawText(hps, rx, rect.yTop - d.counters, texts.inOctets.data());
        DrawText(hps, sx, rect.yTop - d.counters, texts.outOctets.data());
        DrawText(hps, rect.xLeft + 5, rect.yTop - d.rate, texts.rate.data());
        const LONG saved = GpiQueryColor(hps);
        GpiSetColor(hps, kMarkerColour);
        const char received[] = {kReceivedMarker, '\0'};
        const char sent[] = {kSentMarker, '\0'};
        DrawText(hps, rect.xLeft + 2, rect.yTop - d.receivedMarker, received);
        DrawText(hps, rx + TextWidth(hps, texts.inOctets.data()), rect.yTop - d.receivedMarker, received);
        DrawText(hps, sx - w, rect.yTop - d.counters, sent);
        DrawText(hps, rect.xRight - w, rect.yTop - d.counters, sent);
        GpiSetColor(hps, saved);
    }
    if (k < shown) {
        const POINTL from{rect.xLeft, rect.yTop - d.separator};
        const POINTL to{rect.xRight, rect.yTop - d.separator};
        GpiMove(hps, &from);
        GpiLine(hps, &to);
    }
}

} // namespace

// A slot is a row while it is shown, and slot 0 is one while nothing is shown: it then holds
// the no-connection line.
bool IsRow(std::size_t slot, LONG shown)
{
    return interfaceTable[slot].shown == 1 || (slot == 0 && shown == 0);
}

void PaintClient(HWND client)
{
    RECTL update{};
    const HPS hps = WinBeginPaint(client, cachehps, &update);
    RECTL rect{};
    WinQueryWindowRect(client, &rect);
    ReadColour(client, PP_BACKGROUNDCOLORINDEX, settings.backColour, ColourForm::Raw);
    ReadColour(client, PP_FOREGROUNDCOLORINDEX, settings.fontColour, ColourForm::Raw);
    GpiSetColor(hps, settings.fontColour);
    WinFillRect(hps, &rect, settings.backColour);

    const LONG shown = shownCount;
    LONG k = 0;
    for (size_t slot = 0; slot < kMaxInterfaces; ++slot) {
        if (!IsRow(slot, shown))
            continue;
        ++k;
        const SlotTexts texts = CopySlotTexts(LockTableTexts(), slot);
        DrawRow(hps, rect, k, shown, texts);
    }
    WinEndPaint(hps);
}

void InvalidateChangedRows(HWND client)
{
    RECTL rect{};
    WinQueryWindowRect(client, &rect);
    const LONG n = shownCount;
    LONG j = 0;
    for (size_t slot = 0; slot < kMaxInterfaces; ++slot) {
        if (interfaceTable[slot].changed != 0) {
            const RECTL band = RowBand(n, j, lineHeight, rect.xRight);
            WinInvalidateRect(client, &band, FALSE);
        }
        if (interfaceTable[slot].shown != 0)
            ++j;
    }
}
