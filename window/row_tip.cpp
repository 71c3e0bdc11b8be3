// The tip of a row: what the row has no room for, read when the pointer rests on it.
#include "monitor/interface_table.h"
#include "monitor/scaled_figure.h"
#include "platform/link_details.h"
#include "window/graph_strip.h"
#include "window/main_window.h"
#include "window/row_layout.h"
#include "window/rows.h"

#include <algorithm>
#include <string>

namespace {

// A byte count with its thousands grouped, so its digits can be read at a glance:
// "5,270,110,390 bytes".
std::string CountOfBytes(std::uint64_t value)
{
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits + (value == 1 ? " byte" : " bytes");
}

} // namespace

std::string RowTipText(const SlotFacts& facts, const tcpip::LinkDetails& details)
{
    std::string text = details.name;
    for (const std::string& address : details.addresses)
        text += "\n" + address;
    if (details.addresses.empty())
        text += "\nNo address now";
    text += "\nReceived " + CountOfBytes(facts.inOctets);
    text += "\nSent " + CountOfBytes(facts.outOctets);
    text += "\nSpeed ";
    text += details.speed != 0 ? std::string(ScaledFigure(static_cast<double>(details.speed) / 8, FigureUnit::Bits).data()) + "/s"
                               : "unknown";
    text += "\nRate ";
    text += ScaledFigure(facts.rate, FigureUnit::Bytes).data();
    text += "/s = ";
    text += ScaledFigure(facts.rate, FigureUnit::Bits).data();
    text += "/s";
    return text;
}

BOOL QueryRowTip(HWND client, MPARAM at, TIPINFO* tip)
{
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
    const SlotFacts facts = CopySlotFacts(LockTableTexts(), rows.slots[static_cast<std::size_t>(k - 1)]);
    const std::string text = RowTipText(facts, tcpip::DescribeLink(facts.name.data()));
    const std::size_t length = std::min<std::size_t>(text.size(), tip->cchText - 1);
    std::copy_n(text.begin(), length, tip->pszText);
    tip->pszText[length] = '\0';
    const RowShare share = RowShareOf(k, lineHeight, g, count, cy);
    tip->rclArea = RECTL{0, cy - share.bottom, rect.xRight, cy - share.top};
    return TRUE;
}
