/*
 * Paints a square status icon: a rounded body with two lamps on a transparent ground. The layout
 * is worked out first in sixteenths of the size, then painted from back to front, each shape
 * covering part of the one before.
 */
#include "platform/qt/status_icon_picture.h"

#include <QColor>
#include <QPainter>

#include <algorithm>

namespace platform {

namespace {

QColor Rgb(ULONG rgb)
{
    // fromRgb ignores the top byte, so the colour is opaque whatever that byte holds.
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

int Scaled(int size, int sixteenths)
{
    // Adding 8 rounds to the nearest pixel: ten sixteenths of 22 is 13.75 and gives 14.
    return (size * sixteenths + 8) / 16;
}

} // namespace

LampsLayout LampsLayoutFor(int size)
{
    // The body is ten sixteenths high, across the whole width; a lamp a quarter wide, three
    // sixteenths in from each end, so two lamps never touch at 16 pixels.
    const int bodyHeight = Scaled(size, 10);
    const int lamp = std::max(Scaled(size, 4), 2);
    const int inset = Scaled(size, 3);
    const int lampTop = (size - lamp) / 2;
    // At size 16 the lamps cover columns 3 to 6 and 9 to 12.
    return {QRect(0, (size - bodyHeight) / 2, size, bodyHeight), QRect(inset, lampTop, lamp, lamp),
            QRect(size - inset - lamp, lampTop, lamp, lamp)};
}

QImage LampsPicture(const desktop::StatusLamps& lamps, int size)
{
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are uninitialised, so the corners need this.
    picture.fill(Qt::transparent);
    const LampsLayout layout = LampsLayoutFor(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int rim = std::max(Scaled(size, 1), 1);
    const qreal radius = std::max(size / 8.0, 1.0);
    painter.setBrush(Rgb(kStatusIconRim));
    painter.drawRoundedRect(layout.body, radius, radius);
    painter.setBrush(Rgb(desktop::kStatusIconBody));
    painter.drawRoundedRect(layout.body.adjusted(rim, rim, -rim, -rim), radius - rim / 2.0, radius - rim / 2.0);
    painter.setBrush(Rgb(lamps.received));
    painter.drawEllipse(layout.received);
    painter.setBrush(Rgb(lamps.sent));
    painter.drawEllipse(layout.sent);
    return picture;
}

} // namespace platform
