// Loaded bitmaps and the choice among a resource's images. The core keeps the handle table and
// picks the image from the XPM headers; the display decodes the one picked.
#pragma once

#include "platform/gpi/order.h"

#include "platform/core/display_driver.h"
#include "platform/pmtypes.h"
#include "platform/resources.h"

#include <memory>
#include <optional>
#include <span>

namespace platform {

// What a loaded bitmap holds: the display's picture. Null for a deleted or unknown handle.
// Any thread.
std::shared_ptr<const DisplayImage> FindBitmap(HBITMAP hbm);

// The values line of an XPM image: "width height colours chars-per-pixel [hot spot]".
struct XpmHeader {
    LONG width = 0;
    LONG height = 0;
    LONG colours = 0;
};
std::optional<XpmHeader> ReadXpmHeader(XpmImage image);

// Of the images with a readable header and the given width, the first with the most colours;
// null when none has that width.
const XpmImage* DeepestOfWidth(std::span<const XpmImage> images, LONG width);

} // namespace platform
