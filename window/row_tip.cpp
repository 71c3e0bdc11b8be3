// The tip of a row: what the row has no room for, read when the pointer rests on it.
#include "monitor/device_rows.h"
#include "monitor/interface_table.h"
#include "monitor/scaled_figure.h"
#include "platform/link_details.h"
#include "state/usage_periods.h"
#include "window/allowance_words.h"
#include "window/connection_words.h"
#include "window/graph_strip.h"
#include "window/main_window.h"
#include "window/row_layout.h"
#include "window/rows.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

std::string CountOfBytes(std::uint64_t value)
{
    // Commas go in from the right, so the positions still to come do not shift: 1234567 becomes
    // 1234,567 and then 1,234,567. Stopping at three digits keeps 123 from getting a leading
    // comma.
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits + (value == 1 ? " byte" : " bytes");
}

namespace {

std::string Figure(std::uint64_t bytes)
{
    return ScaledFigure(static_cast<double>(bytes), FigureUnit::Bytes).data();
}

std::string Rate(double bytesPerSecond)
{
    return std::string(ScaledFigure(bytesPerSecond, FigureUnit::Bytes).data()) + "/s";
}

std::string BothWays(const ByteTotals& totals)
{
    return "received " + Figure(totals.received) + ", sent " + Figure(totals.sent);
}

// Code page 850's middle dot: the tip shows the code page's text, whose control range (where
// the rows' arrows are) it keeps as controls, so the line says which way in words.
constexpr char kSeparator[] = " \xFA ";

} // namespace

// The store is read when the tip is asked for, as the link's addresses are, so the cycle pays
// nothing for it.
std::optional<std::string> StoredUsageLine(const char* name)
{
    const std::int64_t now = usage::WallSeconds();
    const std::int64_t today = usage::LocalDay({now, usage::LocalUtcOffset(now)});
    // This month began at most 30 days before today.
    const usage::UsageReport report = usage::ReadUsage(today - 31, today);
    // A link with no record in the report gives no line at all, rather than one with zero totals.
    const auto link = std::ranges::find(report.interfaces, std::string_view(name), &usage::InterfaceUsage::name);
    if (link == report.interfaces.end())
        return std::nullopt;
    return UsageTipLine(*link, today);
}

std::string UsageTipLine(const usage::InterfaceUsage& link, std::int64_t today)
{
    // The month is the one that holds today when months begin on the link's own monthStartDay, so
    // it need not start on the calendar's first.
    const ByteTotals month = TotalOf(link.days, MonthHolding(today, link.monthStartDay));
    std::string line = "Today " + BothWays(TotalOf(link.days, {today, today})) + kSeparator + "this month " +
                       BothWays(month);
    // The allowance is measured against received bytes alone when receivedOnly is set, otherwise
    // against both ways: 300 received and 50 sent count as 300 or as 350.
    if (link.allowance)
        line += " " + AllowanceTipClause(month.received + (link.receivedOnly ? 0 : month.sent), *link.allowance,
                                         link.receivedOnly, link.monthStartDay);
    return line + kSeparator + "counted since " + DayWords(usage::LocalDay(link.since));
}

std::optional<std::string> ConnectionTipLine(const SlotFacts& facts, std::int64_t now, std::int32_t utcOffset)
{
    // A start of 0 stands for no known start, so the tip leaves the line out.
    if (facts.connectedSince == 0)
        return std::nullopt;
    const std::string length = ConnectionLength(now - facts.connectedSince);
    const auto two = [](std::int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    const std::int64_t local = facts.connectedSince + utcOffset;
    // The second remainder keeps times before the epoch within the day: a local time of -60 gives
    // 86340 seconds, minute 1439, shown as 23:59. A plain remainder would be negative there.
    const std::int64_t minuteOfDay = ((local % 86400) + 86400) % 86400 / 60;
    // Uses the same offset as the clock time above and as today's day below, so the three agree
    // with each other.
    const std::int64_t day = usage::LocalDay({facts.connectedSince, utcOffset});
    std::string since = two(minuteOfDay / 60) + ":" + two(minuteOfDay % 60);
    // A connection older than today says its day too.
    if (day != usage::LocalDay({now, utcOffset}))
        since = DayWords(day) + " " + since;
    return std::string("Connected ") + (facts.connectedAtLeast ? "at least " : "") + length + ", since " + since;
}

// Each line after the name brings its own leading newline, so an absent usage or connection line
// leaves no blank one behind.
std::string RowTipText(const SlotFacts& facts, const tcpip::LinkDetails& details,
                       const std::optional<std::string>& usageLine, const std::optional<std::string>& connectionLine)
{
    std::string text = details.name;
    for (const std::string& address : details.addresses)
        text += "\n" + address;
    if (details.addresses.empty())
        text += "\nNo address now";
    text += "\nReceived " + CountOfBytes(facts.inOctets);
    text += "\nSent " + CountOfBytes(facts.outOctets);
    text += "\nSpeed ";
    // ScaledFigure takes bytes for either unit, as the two calls on facts.rate show, so a speed in
    // bits is divided by 8 first: 100000000 goes in as 12500000. A speed of 0 is told as unknown.
    text += details.speed != 0 ? std::string(ScaledFigure(static_cast<double>(details.speed) / 8, FigureUnit::Bits).data()) + "/s"
                               : "unknown";
    text += "\nRate ";
    text += ScaledFigure(facts.rate, FigureUnit::Bytes).data();
    text += "/s = ";
    text += ScaledFigure(facts.rate, FigureUnit::Bits).data();
    text += "/s";
    text += "\nNow received " + Rate(facts.inRate) + ", peak " + Rate(facts.maxInRate) + "; sent " +
            Rate(facts.outRate) + ", peak " + Rate(facts.maxOutRate);
    if (connectionLine)
        text += "\n" + *connectionLine;
    if (usageLine)
        text += "\n" + *usageLine;
    return text;
}

// Turns a pointer position into a table slot, or nothing while only the no-connection line stands.
// The window's y counts up from the bottom and RowAt wants the distance from the top: in a client
// 100 pixels high, y 99 becomes 0 and y 0 becomes 99.
std::optional<std::size_t> SlotAtPointer(HWND client, MPARAM at)
{
    RECTL rect{};
    WinQueryWindowRect(client, &rect);
    const TableRows rows = CopyRows();
    const LONG k = rows.shown != 0 ? RowAt(rect.yTop - 1 - SHORT2FROMMP(at), lineHeight, StripHeightOf(rows),
                                           static_cast<LONG>(rows.count), rect.yTop)
                                   : 0;
    if (k == 0)
        return std::nullopt;
    // RowAt counts rows from 1, and a row's position is not its slot number, since slots that are
    // not shown are skipped; rows.slots maps one to the other.
    return rows.slots[static_cast<std::size_t>(k - 1)];
}

// Fills the tip for the row under the pointer. On FALSE nothing in the tip has been written.
BOOL QueryRowTip(HWND client, MPARAM at, TIPINFO* tip)
{
    // A zero cchText must be turned away here, because the cut below subtracts 1 from it and would
    // wrap to a huge length.
    if (tip == nullptr || tip->pszText == nullptr || tip->cchText == 0)
        return FALSE;
    RECTL rect{};
    WinQueryWindowRect(client, &rect);
    const LONG cy = rect.yTop;
    const TableRows rows = CopyRows();
    const auto count = static_cast<LONG>(rows.count);
    // The no-connection row has nothing more to tell.
    const LONG g = StripHeightOf(rows);
    const LONG k = rows.shown != 0 ? RowAt(cy - 1 - SHORT2FROMMP(at), lineHeight, g, count, cy) : 0;
    if (k == 0)
        return FALSE;
    const std::size_t slot = rows.slots[static_cast<std::size_t>(k - 1)];
    // The table lock is held only for each copying statement, so the usage store and the link's
    // details are read after it is released.
    const SlotFacts facts = CopySlotFacts(LockTableTexts(), slot);
    const std::optional<devices::LinkAnswer> device = CopyDeviceFacts(LockTableTexts(), slot);
    const std::int64_t now = usage::WallSeconds();
    // A slot with a device answer gets the device's text, and its usage is looked up under the
    // device's usage name. Other slots go by the link's own name, and only they get a connection
    // line.
    const std::string text = device ? DeviceTipText(*device, facts.rate, StoredUsageLine(DeviceUsageNameOf(*device).data()))
                                    : RowTipText(facts, tcpip::DescribeLink(facts.name.data()),
                                                 StoredUsageLine(facts.name.data()),
                                                 ConnectionTipLine(facts, now, usage::LocalUtcOffset(now)));
    // One place is kept for the terminator: with cchText 10, a longer text is cut to 9 characters.
    const std::size_t length = std::min<std::size_t>(text.size(), tip->cchText - 1);
    std::copy_n(text.begin(), length, tip->pszText);
    tip->pszText[length] = '\0';
    const RowShare share = RowShareOf(k, lineHeight, g, count, cy);
    // The share's distances from the top are turned over into the window's upward coordinates:
    // with cy 100, a share from 20 to 45 becomes yBottom 55 and yTop 80. It has the same g, count
    // and cy as the RowAt call, so the area covers just the pixels that lead to this row.
    tip->rclArea = RECTL{0, cy - share.bottom, rect.xRight, cy - share.top};
    return TRUE;
}
