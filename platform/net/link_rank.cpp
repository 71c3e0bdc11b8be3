/*
 * Ranks a link by the first rule that fits: hidden name, connection type, hidden type, then
 * whether it is live.
 */
#include "platform/net/link_rank.h"

#include "platform/name_pattern.h"

#include <algorithm>

namespace platform {

void LinkRanking::Set(std::span<const std::int16_t> connections, std::span<const std::int16_t> hidden)
{
    connections_.assign(connections.begin(), connections.end());
    hidden_.assign(hidden.begin(), hidden.end());
    told_ = true;
}

void LinkRanking::HideNames(std::span<const std::string_view> patterns)
{
    // Copied into owned strings, so the caller's views need not outlive the call.
    hiddenNames_.assign(patterns.begin(), patterns.end());
}

LinkRank LinkRanking::Of(std::int16_t type, bool live, std::string_view name) const
{
    // A link the user left out gives way to every other, a connection's type or not.
    if (std::ranges::any_of(hiddenNames_, [&](const std::string& pattern) { return NameMatches(pattern, name); }))
        return LinkRank::Hidden;
    // Looked up before the hidden types, so a type in both lists ranks as a connection.
    if (std::ranges::find(connections_, type) != connections_.end())
        return LinkRank::Connection;
    if (!told_)
        return LinkRank::Shown;
    if (std::ranges::find(hidden_, type) != hidden_.end())
        return LinkRank::Hidden;
    return live ? LinkRank::Shown : LinkRank::Unshown;
}

} // namespace platform
