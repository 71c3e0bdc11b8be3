// Bitmaps on Qt. The resources hold their images as XPM text; a loaded bitmap keeps its
// decoded QImage, which, unlike a QPixmap, may be made and dropped on any thread.
#include "platform/gpi/bitmaps.h"
#include "platform/qt/qt_bitmaps.h"
#include "platform/qt/qt_graphics.h"

#include <QImage>

namespace platform {

namespace {

class QtImage final : public DisplayImage {
public:
    explicit QtImage(QImage image) : image_(std::move(image)) {}
    const QImage& Image() const { return image_; }

private:
    QImage image_;
};

} // namespace

std::shared_ptr<const DisplayImage> QtGraphics::DecodeImage(XpmImage image, LONG cx, LONG cy)
{
    const QImage decoded(image.data());
    if (decoded.isNull())
        return nullptr;
    return std::make_shared<const QtImage>(
        decoded.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QPixmap BitmapPixmap(HBITMAP hbm)
{
    const std::shared_ptr<const DisplayImage> bitmap = FindBitmap(hbm);
    const auto* image = dynamic_cast<const QtImage*>(bitmap.get());
    return image ? QPixmap::fromImage(image->Image()) : QPixmap();
}

QIcon ProgramIcon(ULONG id)
{
    const ImageResource* resource = FindIconResource(id);
    if (!resource)
        return {};
    QIcon icon;
    for (const XpmImage& xpm : resource->images) {
        const std::optional<XpmHeader> header = ReadXpmHeader(xpm);
        if (!header || DeepestOfWidth(resource->images, header->width) != &xpm)
            continue;
        const QImage image(xpm.data());
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace platform
