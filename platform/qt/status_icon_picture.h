// The status icon's picture: the modem's body with its two lamps, drawn at whatever size the
// panel asks, so it is sharp at any size and scale.
#pragma once

#include "platform/qt/order.h"

#include "platform/status_icon.h"

#include <QImage>
#include <QRect>

namespace platform {

// Where the picture's parts stand in a square of size pixels; every edge on a whole pixel.
struct LampsLayout {
    QRect body;
    QRect received;
    QRect sent;
};
LampsLayout LampsLayoutFor(int size);

// The outline that sets the body off from a panel as dark as itself.
inline constexpr ULONG kStatusIconRim = 0x8A9099;

// The picture at size by size device pixels, transparent around the body.
QImage LampsPicture(const desktop::StatusLamps& lamps, int size);

} // namespace platform
