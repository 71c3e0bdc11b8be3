#include "monitor/interface_table.h"
#include "platform/pmgpi.h"
#include "state/settings.h"
#include "window/behaviour.h"
#include "window/graph_strip.h"
#include "window/main_window.h"
#include "state/row_colours.h"
#include "window/row_layout.h"
#include "window/rows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace {

constexpr char kReceivedMarker[] = "\x19";
constexpr char kSentMarker[] = "\x18";

// What one row band shows: its row's texts, and whether the figures and the separator below
// them are drawn.
struct BandContent {
    SlotTexts texts{};
    bool figures = false;
    bool separator = false;

    bool operator==(const BandContent&) const = default;
};

BandContent ContentOf(const TableRows& rows, std::size_t i)
{
    return {rows.texts[i], rows.shown != 0, static_cast<LONG>(i + 1) < rows.shown};
}

// What each row band was last invalidated to show, by position from the top; empty when a
// paint may have drawn something else there since. Rows move when a link goes or comes, so a
// band is compared by what it shows rather than by which slot it showed. Main thread only.
std::array<std::optional<BandContent>, kMaxInterfaces> askedBands;

void AskRowsToShow(const TableRows& rows)
{
    for (std::size_t i = 0; i < askedBands.size(); ++i)
        askedBands[i] = i < rows.count ? std::optional(ContentOf(rows, i)) : std::nullopt;
}

} // namespace

LONG TextWidth(HPS hps, const char* text)
{
    std::array<POINTL, TXTBOX_COUNT> box{};
    GpiQueryTextBox(hps, static_cast<LONG>(std::strlen(text)), text, TXTBOX_COUNT, box.data());
    return box[TXTBOX_TOPRIGHT].x;
}

LONG MarkerWidth(HPS hps)
{
    return std::max({charWidth, TextWidth(hps, kReceivedMarker), TextWidth(hps, kSentMarker)});
}

LONG RowTextsWidth(HPS hps, const SlotTexts& texts, bool withFigures)
{
    const LONG line = TextWidth(hps, texts.line.data());
    if (!withFigures)
        return line + 2 * kLineMargin;
    return RowWidth(line, TextWidth(hps, texts.rate.data()), TextWidth(hps, texts.inOctets.data()),
                    TextWidth(hps, texts.outOctets.data()), MarkerWidth(hps), charWidth);
}

namespace {

void DrawText(HPS hps, LONG x, LONG y, const char* text)
{
    const POINTL at{x, y};
    GpiMove(hps, &at);
    GpiCharString(hps, static_cast<LONG>(std::strlen(text)), text);
}

void DrawRowTexts(HPS hps, const RECTL& rect, const RowDistances& d, LONG shown, const SlotTexts& texts,
                  LONG markerColour)
{
    DrawText(hps, rect.xLeft + kLineMargin, rect.yTop - d.line, texts.line.data());
    if (shown == 0)
        return;
    const CounterPositions x = CounterPositionsOf(rect.xLeft, rect.xRight, TextWidth(hps, texts.inOctets.data()),
                                                  TextWidth(hps, texts.outOctets.data()), MarkerWidth(hps));
    DrawText(hps, x.received, rect.yTop - d.counters, texts.inOctets.data());
    DrawText(hps, x.sent, rect.yTop - d.counters, texts.outOctets.data());
    DrawText(hps, rect.xLeft + kLineMargin, rect.yTop - d.rate, texts.rate.data());
    const LONG saved = GpiQueryColor(hps);
    GpiSetColor(hps, markerColour);
    DrawText(hps, x.firstReceivedMarker, rect.yTop - d.receivedMarker, kReceivedMarker);
    DrawText(hps, x.secondReceivedMarker, rect.yTop - d.receivedMarker, kReceivedMarker);
    DrawText(hps, x.firstSentMarker, rect.yTop - d.counters, kSentMarker);
    DrawText(hps, x.secondSentMarker, rect.yTop - d.counters, kSentMarker);
    GpiSetColor(hps, saved);
}

bool Covers(HPS hps, const RECTL& rect)
{
    return GpiRectVisible(hps, &rect) != RVIS_INVISIBLE;
}

} // namespace

// A slot is a row while it is shown, and slot 0 is one while nothing is shown: it then holds
// the no-connection line.
bool IsRow(std::size_t slot, LONG shown)
{
    return interfaceTable[slot].shown == 1 || (slot == 0 && shown == 0);
}

TableRows CopyRows()
{
    TableRows rows;
    const TableTextsLock lock = LockTableTexts();
    rows.shown = shownCount;
    for (std::size_t slot = 0; slot < kMaxInterfaces; ++slot) {
        if (!IsRow(slot, rows.shown))
            continue;
        rows.slots[rows.count] = slot;
        rows.texts[rows.count] = CopySlotTexts(lock, slot);
        ++rows.count;
    }
    return rows;
}

// Only what meets the update rectangle is drawn: a cycle invalidates the bands of the rows
// that changed, and the others keep their pixels.
void PaintClient(HWND client)
{
    RECTL update{};
    const HPS hps = WinBeginPaint(client, cachehps, &update);
    RECTL rect{};
    WinQueryWindowRect(client, &rect);
    ReadColour(client, PP_BACKGROUNDCOLORINDEX, settings.backColour, ColourForm::Raw);
    ReadColour(client, PP_FOREGROUNDCOLORINDEX, settings.fontColour, ColourForm::Raw);
    const LONG text = ShownTextColour(settings.backColour, settings.fontColour);
    GpiSetColor(hps, text);
    WinFillRect(hps, &update, settings.backColour);
    // The markers and separators are the window's own colours: they keep standing out from
    // whatever background the desktop or the user gives.
    const auto background = static_cast<ULONG>(GpiQueryRGBColor(hps, 0, settings.backColour));
    const auto markers = static_cast<LONG>(MarkerColourOn(background));
    const auto separators =
        static_cast<LONG>(SeparatorColourOn(static_cast<ULONG>(GpiQueryRGBColor(hps, 0, text)), background));

    // Each part of a row is drawn only where the paint covers it: a cycle invalidates the
    // texts of the rows that changed and the new columns of every graph, far apart.
    const TableRows rows = CopyRows();
    const LONG g = StripHeightOf(rows);
    PublishRowTexts(client, rows);
    for (std::size_t i = 0; i < rows.count; ++i) {
        const auto k = static_cast<LONG>(i + 1);
        const RowDistances d = RowDistancesOf(k, lineHeight, g);
        if (Covers(hps, RowBand(k, lineHeight, g, rect.xRight, rect.yTop))) {
            DrawRowTexts(hps, rect, d, rows.shown, rows.texts[i], markers);
            // The table changed since the band was invalidated, and the paint is clipped to
            // what was invalidated: the band may now show part of the new row, and the next
            // repaint has to draw it whole.
            if (askedBands[i] != ContentOf(rows, i))
                askedBands[i].reset();
        }
        DrawStrip(hps, rect, rows, i);
        const LONG separator = rect.yTop - d.separator;
        if (k < rows.shown && Covers(hps, RECTL{rect.xLeft, separator, rect.xRight, separator + 1})) {
            const POINTL from{rect.xLeft, separator};
            const POINTL to{rect.xRight, separator};
            GpiSetColor(hps, separators);
            GpiMove(hps, &from);
            GpiLine(hps, &to);
            GpiSetColor(hps, text);
        }
    }
    WinEndPaint(hps);
}

void InvalidateChangedRows(HWND client)
{
    RECTL rect{};
    WinQueryWindowRect(client, &rect);
    const TableRows rows = CopyRows();
    for (std::size_t i = 0; i < rows.count; ++i) {
        const BandContent now = ContentOf(rows, i);
        if (interfaceTable[rows.slots[i]].changed != 0 || askedBands[i] != now) {
            const RECTL band = RowBand(static_cast<LONG>(i + 1), lineHeight, StripHeightOf(rows), rect.xRight, rect.yTop);
            WinInvalidateRect(client, &band, FALSE);
            askedBands[i] = now;
        }
    }
    AdvanceStrips(client, rows);
}

void InvalidateClient(HWND client)
{
    RECTL rect{};
    WinQueryWindowRect(client, &rect);
    WinInvalidateRect(client, &rect, FALSE);
    const TableRows rows = CopyRows();
    AskRowsToShow(rows);
    TakeStrips(client, rows);
}
