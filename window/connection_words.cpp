/*
 * Turns a connection change into the title and body of a notice: one that came up is told with its
 * address, one that went down with its length and the bytes moved each way.
 */
#include "window/connection_words.h"

#include "monitor/scaled_figure.h"

#include <algorithm>

namespace {

std::string Figure(std::uint64_t bytes)
{
    return ScaledFigure(static_cast<double>(bytes), FigureUnit::Bytes).data();
}

std::string AddressText(const std::array<BYTE, 4>& address)
{
    return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." + std::to_string(address[2]) + "." +
           std::to_string(address[3]);
}

} // namespace

std::string ConnectionLength(std::int64_t seconds)
{
    // Negative lengths count as 0, and a started minute is dropped: 3,725 s are 62 minutes, worded
    // "1 h 02 min".
    const std::int64_t minutes = std::max<std::int64_t>(seconds, 0) / 60;
    const auto two = [](std::int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    if (minutes < 60)
        return std::to_string(minutes) + " min";
    if (minutes < 24 * 60)
        return std::to_string(minutes / 60) + " h " + two(minutes % 60) + " min";
    // From a day on the minutes are left out: 4,575 minutes give "3 d 04 h".
    return std::to_string(minutes / (24 * 60)) + " d " + two(minutes / 60 % 24) + " h";
}

NoticeWords ConnectionNoticeWords(const ConnectionChange& change)
{
    const std::string name = change.name.data();
    if (change.up)
        return {name + " connected", name + " is up with the address " + AddressText(change.address) + "."};
    return {name + " disconnected", name + " was up " + (change.atLeast ? "at least " : "") +
                                        ConnectionLength(change.seconds) + " and received " + Figure(change.received) +
                                        ", sent " + Figure(change.sent) + "."};
}
