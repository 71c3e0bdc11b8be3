/*
 * Reads the texts of a router's UPnP replies into counts, addresses and link states, and decides
 * which URLs may be asked. The parsers take a text whole or not at all, giving nullopt or Unknown
 * for what they do not recognise. MayAsk joins the others: HostOf cuts out the host, ParseIpv4
 * reads it and IsLocalNetworkAddress judges it.
 */
#include "platform/devices/upnp_answers.h"

#include <algorithm>
#include <charconv>

namespace devices {

std::optional<std::uint64_t> ParseCount(std::string_view text)
{
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t value = 0;
    // Digits alone can still overflow: 18446744073709551616, one past the 64-bit maximum, gives an
    // error here.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::array<std::uint8_t, 4>> ParseIpv4(std::string_view text)
{
    std::array<std::uint8_t, 4> address{};
    for (std::size_t part = 0; part < address.size(); ++part) {
        // The last part takes all the text left, so in "1.2.3.4.5" it is "4.5", which ParseCount
        // refuses for its dot.
        const std::size_t dot = part + 1 < address.size() ? text.find('.') : text.size();
        if (dot == std::string_view::npos || dot == 0 || dot > 3)
            return std::nullopt;
        const std::optional<std::uint64_t> value = ParseCount(text.substr(0, dot));
        if (!value || *value > 255)
            return std::nullopt;
        address[part] = static_cast<std::uint8_t>(*value);
        // The last part has no dot after it, hence the minimum.
        text.remove_prefix(std::min(dot + 1, text.size()));
    }
    return address;
}

LinkState ParseConnectionStatus(std::string_view text)
{
    if (text == "Connected")
        return LinkState::Up;
    constexpr std::array<std::string_view, 5> kDown{"Disconnected", "Unconfigured", "Connecting", "PendingDisconnect",
                                                    "Disconnecting"};
    return std::ranges::find(kDown, text) != kDown.end() ? LinkState::Down : LinkState::Unknown;
}

std::optional<std::string> HostOf(std::string_view url)
{
    constexpr std::string_view kScheme = "http://";
    if (!url.starts_with(kScheme))
        return std::nullopt;
    url.remove_prefix(kScheme.size());
    const std::string_view host = url.substr(0, url.find_first_of(":/?#"));
    if (host.empty())
        return std::nullopt;
    return std::string(host);
}

bool IsLocalNetworkAddress(const std::array<std::uint8_t, 4>& a)
{
    // The masks keep the prefix bits of the second byte: 172.20 passes as 20 & 0xF0 is 16, and
    // 100.100 as 100 & 0xC0 is 64.
    return a[0] == 10 || (a[0] == 172 && (a[1] & 0xF0) == 16) || (a[0] == 192 && a[1] == 168) ||
           (a[0] == 100 && (a[1] & 0xC0) == 64) || (a[0] == 169 && a[1] == 254) || a[0] == 127;
}

bool MayAsk(std::string_view descriptionUrl, std::string_view controlUrl)
{
    const std::optional<std::string> host = HostOf(descriptionUrl);
    // A control URL without an http host gives nullopt, which never equals a host that is present.
    if (!host || HostOf(controlUrl) != host)
        return false;
    // A host given by name, such as "router.lan", is refused here, as only a dotted address
    // parses.
    const std::optional<std::array<std::uint8_t, 4>> address = ParseIpv4(*host);
    return address && IsLocalNetworkAddress(*address);
}

} // namespace devices
