#include "platform/core/monitors.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

namespace platform {

namespace {

std::int64_t Overlap(const RECTL& a, const RECTL& b)
{
    const std::int64_t width = std::int64_t{std::min(a.xRight, b.xRight)} - std::max(a.xLeft, b.xLeft);
    const std::int64_t height = std::int64_t{std::min(a.yTop, b.yTop)} - std::max(a.yBottom, b.yBottom);
    return width > 0 && height > 0 ? width * height : 0;
}

// How far apart two rectangles are along one axis; 0 when they meet or overlap on it.
std::int64_t Gap(LONG lowA, LONG highA, LONG lowB, LONG highB)
{
    return std::max<std::int64_t>({0, std::int64_t{lowB} - highA, std::int64_t{lowA} - highB});
}

// The square of the distance between the nearest points of the two rectangles.
std::int64_t DistanceSquared(const RECTL& a, const RECTL& b)
{
    const std::int64_t dx = Gap(a.xLeft, a.xRight, b.xLeft, b.xRight);
    const std::int64_t dy = Gap(a.yBottom, a.yTop, b.yBottom, b.yTop);
    return dx * dx + dy * dy;
}

} // namespace

RECTL ChooseMonitor(std::span<const RECTL> monitors, const RECTL* window)
{
    if (window == nullptr)
        return monitors.front();
    // Ties go to the monitor listed first, so the primary one wins them.
    const auto most = std::ranges::max_element(monitors, std::ranges::less{}, [&](const RECTL& m) { return Overlap(m, *window); });
    if (Overlap(*most, *window) > 0)
        return *most;
    return *std::ranges::min_element(monitors, std::ranges::less{}, [&](const RECTL& m) { return DistanceSquared(m, *window); });
}

} // namespace platform
