// Painting the rows, invalidating the bands of changed rows, and fitting the frame to them.
#pragma once

#include "monitor/interface_table.h"
#include "platform/devices.h"
#include "platform/link_details.h"
#include "platform/pmwin.h"
#include "platform/usage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Whether the slot is drawn as a row, given the displayed count.
bool IsRow(std::size_t slot, LONG shown);

// The rows of one cycle with their texts, read under one hold of the table's text lock, so
// they are the previous cycle's or the current one's, never a mix.
struct TableRows {
    LONG shown = 0; // shownCount: 0 shows the no-connection row without figures
    std::size_t count = 0;
    std::array<std::size_t, kMaxInterfaces> slots{};
    std::array<SlotTexts, kMaxInterfaces> texts{};
};
TableRows CopyRows();

// The room a text takes from its start in the presentation space's font: its advance, or as
// far as its glyphs ink when they reach beyond it, so nothing placed after it or at an edge
// against it cuts or covers a glyph.
LONG TextWidth(HPS hps, const char* text);

// The room one arrow marker takes: its own advance, never less than the average character.
LONG MarkerWidth(HPS hps);

// The client width the row's texts need.
LONG RowTextsWidth(HPS hps, const SlotTexts& texts, bool withFigures);

void PaintClient(HWND client);
// Gives assistive technology the rows as the paint shows them, each one sentence: the line,
// then the counters after "received" and "sent", then the rates; and, while the rows draw
// their graphs, each graph's summary as the row's description.
void PublishRowTexts(HWND client, const TableRows& rows);
// Invalidates the band of every row whose figures changed in the latest cycle or that is to
// show something else than it was last asked to show.
void InvalidateChangedRows(HWND client);
// Invalidates the whole client, which then shows the table's rows as they stand.
void InvalidateClient(HWND client);
// The tip of the row under the pointer (WM_QUERYTIP): the link's kernel name, its addresses
// with their prefix lengths, the counters whole, the link's speed and the rate in bytes and in
// bits per second, and what the usage store counted of it. FALSE where no row with figures is.
BOOL QueryRowTip(HWND client, MPARAM at, TIPINFO* tip);
// A byte count with its thousands grouped, so its digits can be read at a glance:
// "5,270,110,390 bytes".
std::string CountOfBytes(std::uint64_t value);
// The tip of a device's row: the device and how it is asked, the link and its state, the
// counters whole, the rate, and when the device last answered, by the local clock; usageLine,
// when the store knows the link, ends it.
std::string DeviceTipText(const devices::LinkAnswer& answer, double rate, const std::optional<std::string>& usageLine);
// What the usage store counted of the link it counts as name, as UsageTipLine tells it;
// nullopt when the store does not know it.
std::optional<std::string> StoredUsageLine(const char* name);
// The tip's text: after the combined rate, the rates each way with their peaks, then the
// connection's line for a connection; usageLine, when the store knows the link, ends it.
std::string RowTipText(const SlotFacts& facts, const tcpip::LinkDetails& details,
                       const std::optional<std::string>& usageLine,
                       const std::optional<std::string>& connectionLine = std::nullopt);
// How long a connection has been up and since when, in local time: "Connected 1 h 02 min, since
// 14:03", "at least" for one that was up before the program looked; none for a row that is no
// connection.
std::optional<std::string> ConnectionTipLine(const SlotFacts& facts, std::int64_t now, std::int32_t utcOffset);
// The slot of the row with figures at the window coordinates at (two SHORTs), if any.
std::optional<std::size_t> SlotAtPointer(HWND client, MPARAM at);
// The tip's line of the link's usage as of the local day today: today's and this month's bytes
// each way, this month's share of the link's allowance when its plan has one, and the day
// counting began ("Today received 1.21 GiB, sent 88.0 MiB · this month received 14.2 GiB, sent
// 1.10 GiB (76 % of 20 GiB, resets on the 14th) · counted since 3 Jan 2027"), in code page 850.
std::string UsageTipLine(const usage::InterfaceUsage& link, std::int64_t today);
void AutoSizeFrame();
// Widens the frame, its anchored corner kept, when a row's texts no longer fit the client.
void WidenForGrownTexts();
