// The tip of a device's row.
#include "monitor/scaled_figure.h"
#include "platform/usage.h"
#include "state/usage_periods.h"
#include "window/rows.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

std::string ProtocolWords(devices::Protocol protocol)
{
    return protocol == devices::Protocol::Upnp ? "UPnP IGD" : "SNMP";
}

std::string StateWords(devices::LinkState state)
{
    switch (state) {
    case devices::LinkState::Up: return "up";
    case devices::LinkState::Down: return "down";
    case devices::LinkState::Unknown: break;
    }
    // Unknown leaves the switch to end here, as would a value outside the enumeration.
    return "state unknown";
}

// "14:03:07, 3 Jan 2027" of local time.
std::string MomentWords(std::int64_t utcSeconds)
{
    // The offset is the one in force at the moment told, not at the time the tip is shown.
    const std::int64_t local = utcSeconds + usage::LocalUtcOffset(utcSeconds);
    // The remainder of a negative number is negative in C++, so a day is added and the remainder
    // taken again: -1 becomes 86,399, which reads 23:59:59, and the result stays within 0 to
    // 86,399.
    const std::int64_t second = ((local % 86'400) + 86'400) % 86'400;
    std::array<char, 16> clock{};
    std::snprintf(clock.data(), clock.size(), "%02d:%02d:%02d", static_cast<int>(second / 3600),
                  static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
    return std::string(clock.data()) + ", " + DayWords(usage::LocalDay({utcSeconds, usage::LocalUtcOffset(utcSeconds)}));
}

} // namespace

std::string DeviceTipText(const devices::LinkAnswer& answer, double rate, const std::optional<std::string>& usageLine)
{
    std::string text = answer.deviceName.data();
    text += " over " + ProtocolWords(answer.protocol);
    text += "\n" + std::string(answer.description.data()) + ", " + StateWords(answer.state);
    // An answeredWall of 0 stands for no answer so far, so counters, rate and time are left out
    // and only the usage line may still follow.
    if (answer.answeredWall == 0) {
        text += "\nNo answer yet";
    } else {
        text += "\nReceived " + CountOfBytes(answer.inOctets);
        text += "\nSent " + CountOfBytes(answer.outOctets);
        text += answer.wide ? "\nCounted in 64 bits" : "\nCounted in 32 bits, wraps carried";
        // A silent device loses its rate but keeps the counters above and the time of its last
        // answer below.
        if (answer.answering) {
            text += "\nRate ";
            text += ScaledFigure(rate, FigureUnit::Bytes).data();
            text += "/s";
        } else {
            text += "\nNot answering";
        }
        text += "\nLast answer " + MomentWords(answer.answeredWall);
    }
    // What the store counted outlives the device's silence and the program's restarts.
    if (usageLine)
        text += "\n" + *usageLine;
    return text;
}
