// Bitmaps on Qt. The resources hold their images as XPM text; a loaded bitmap keeps its
// decoded QImage, which, unlike a QPixmap, may be made and dropped on any thread.
#include "platform/core/display_driver.h"
#include "platform/core/handle_table.h"
#include "platform/core/last_error.h"
#include "platform/pmgpi.h"
#include "platform/qt/qt_bitmaps.h"
#include "platform/resources.h"

#include <QImage>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Displays at least this wide take the larger image of a bitmap.
constexpr LONG kLargeDisplayWidth = 1024;

HandleTable<const QImage>& Bitmaps()
{
    static HandleTable<const QImage> bitmaps;
    return bitmaps;
}

std::vector<QImage> Decode(const ImageResource& resource)
{
    std::vector<QImage> images;
    for (const XpmImage& xpm : resource.images) {
        QImage image(xpm.data());
        if (!image.isNull())
            images.push_back(std::move(image));
    }
    return images;
}

// Of the images of one width, the one with the most colours.
const QImage& Deepest(const std::vector<QImage>& images, int width)
{
    return *std::ranges::max_element(images, {}, [width](const QImage& image) {
        return std::pair(image.width() == width, image.colorCount());
    });
}

} // namespace

QPixmap BitmapPixmap(HBITMAP hbm)
{
    const std::shared_ptr<const QImage> image = Bitmaps().Find(hbm);
    return image ? QPixmap::fromImage(*image) : QPixmap();
}

QIcon ProgramIcon(ULONG id)
{
    const ImageResource* resource = FindIconResource(id);
    if (!resource)
        return {};
    const std::vector<QImage> images = Decode(*resource);
    QIcon icon;
    for (const QImage& image : images)
        if (&image == &Deepest(images, image.width()))
            icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace platform

HBITMAP GpiLoadBitmap(HPS /*hps*/, HMODULE /*hmod*/, ULONG idBitmap, LONG lWidth, LONG lHeight)
{
    using namespace platform;
    if (lWidth < 0 || lHeight < 0) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    const ImageResource* resource = FindBitmapResource(idBitmap);
    const std::vector<QImage> images = resource ? Decode(*resource) : std::vector<QImage>{};
    if (images.empty()) {
        SetLastError(PMERR_RESOURCE_NOT_FOUND);
        return NULLHANDLE;
    }
    const bool large = HostDisplay().DesktopRect().xRight >= kLargeDisplayWidth;
    const auto [narrowest, widest] = std::ranges::minmax_element(images, {}, &QImage::width);
    const QImage& chosen = Deepest(images, large ? widest->width() : narrowest->width());
    const int width = lWidth ? static_cast<int>(lWidth) : chosen.width();
    const int height = lHeight ? static_cast<int>(lHeight) : chosen.height();
    auto bitmap = std::make_shared<const QImage>(
        chosen.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const HBITMAP hbm = Bitmaps().Add(std::move(bitmap));
    if (!hbm)
        SetLastError(PMERR_HEAP_OUT_OF_MEMORY);
    return hbm;
}

BOOL GpiDeleteBitmap(HBITMAP hbm)
{
    if (!platform::Bitmaps().Remove(hbm)) {
        platform::SetLastError(PMERR_INVALID_HBITMAP);
        return FALSE;
    }
    return TRUE;
}
