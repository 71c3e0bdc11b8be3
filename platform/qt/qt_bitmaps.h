// The program's bitmaps and icons as Qt images, for the Qt code that shows them.
#pragma once

#include "platform/qt/order.h"

#include "platform/pmtypes.h"

#include <QIcon>
#include <QPixmap>

namespace platform {

// The picture of a loaded bitmap; a null pixmap for a deleted or unknown handle. Main thread.
QPixmap BitmapPixmap(HBITMAP hbm);

// Every size of an icon resource; where two images share a size, the one with more colours.
// A null icon when the id is not registered. Main thread.
QIcon ProgramIcon(ULONG id);

} // namespace platform
