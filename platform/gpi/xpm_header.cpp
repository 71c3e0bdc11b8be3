// Reading the values line of an XPM image, and choosing among a resource's images by it.
#include "platform/gpi/bitmaps.h"

#include <array>
#include <charconv>
#include <cstring>

namespace platform {

std::optional<XpmHeader> ReadXpmHeader(XpmImage image)
{
    if (image.empty() || !image[0])
        return std::nullopt;
    const char* p = image[0];
    const char* const end = p + std::strlen(p);
    std::array<LONG, 4> values{}; // the chars per pixel only have to be there
    for (LONG& value : values) {
        while (p != end && *p == ' ')
            ++p;
        const auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc{} || value <= 0)
            return std::nullopt;
        p = next;
    }
    return XpmHeader{values[0], values[1], values[2]};
}

const XpmImage* DeepestOfWidth(std::span<const XpmImage> images, LONG width)
{
    const XpmImage* deepest = nullptr;
    LONG most = 0;
    for (const XpmImage& image : images) {
        const std::optional<XpmHeader> header = ReadXpmHeader(image);
        if (header && header->width == width && (!deepest || header->colours > most)) {
            deepest = &image;
            most = header->colours;
        }
    }
    return deepest;
}

} // namespace platform
