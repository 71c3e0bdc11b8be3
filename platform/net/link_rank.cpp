/*
 * Ranks an interface type by looking it up in two lists, which Set replaces whole.
 */
#include "platform/net/link_rank.h"

#include <algorithm>

namespace platform {

void LinkRanking::Set(std::span<const std::int16_t> connections, std::span<const std::int16_t> hidden)
{
    connections_.assign(connections.begin(), connections.end());
    hidden_.assign(hidden.begin(), hidden.end());
    told_ = true;
}

LinkRank LinkRanking::Of(std::int16_t type, bool live) const
{
    // Looked up first, so a type in both lists is a connection.
    if (std::ranges::find(connections_, type) != connections_.end())
        return LinkRank::Connection;
    // Until Set has run, live has no effect.
    if (!told_)
        return LinkRank::Shown;
    if (std::ranges::find(hidden_, type) != hidden_.end())
        return LinkRank::Hidden;
    return live ? LinkRank::Shown : LinkRank::Unshown;
}

} // namespace platform
