// Bitmaps from the program's resources. The core picks the image for the desktop and keeps the
// handles; the display decodes the picture, which any thread may make and drop.
#include "platform/gpi/bitmaps.h"
#include "platform/base/handle_table.h"
#include "platform/core/process/last_error.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Desktops at least this wide take the larger image of a bitmap.
constexpr LONG kLargeDisplayWidth = 1024;

HandleTable<const DisplayImage>& Bitmaps()
{
    static HandleTable<const DisplayImage> bitmaps;
    return bitmaps;
}

// The widest image on a large desktop, the narrowest otherwise; of one width the deepest.
const XpmImage* ChooseImage(std::span<const XpmImage> images, bool large)
{
    std::vector<LONG> widths;
    for (const XpmImage& image : images)
        if (const std::optional<XpmHeader> header = ReadXpmHeader(image))
            widths.push_back(header->width);
    if (widths.empty())
        return nullptr;
    const auto [narrowest, widest] = std::ranges::minmax_element(widths);
    return DeepestOfWidth(images, large ? *widest : *narrowest);
}

} // namespace

std::shared_ptr<const DisplayImage> FindBitmap(HBITMAP hbm)
{
    return Bitmaps().Find(hbm);
}

} // namespace platform

using namespace platform;

HBITMAP GpiLoadBitmap(HPS /*hps*/, HMODULE /*hmod*/, ULONG idBitmap, LONG lWidth, LONG lHeight)
{
    if (lWidth < 0 || lHeight < 0) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    const ImageResource* resource = FindBitmapResource(idBitmap);
    // The desktop's width, asked of the display's own thread like every desktop query.
    const bool large = resource && WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) >= kLargeDisplayWidth;
    const XpmImage* chosen = resource ? ChooseImage(resource->images, large) : nullptr;
    const std::optional<XpmHeader> header = chosen ? ReadXpmHeader(*chosen) : std::nullopt;
    std::shared_ptr<const DisplayImage> image =
        header ? HostDisplay().DecodeImage(*chosen, lWidth ? lWidth : header->width,
                                           lHeight ? lHeight : header->height)
               : nullptr;
    if (!image) {
        SetLastError(PMERR_RESOURCE_NOT_FOUND);
        return NULLHANDLE;
    }
    const HBITMAP hbm = Bitmaps().Add(std::move(image));
    if (!hbm)
        SetLastError(PMERR_HEAP_OUT_OF_MEMORY);
    return hbm;
}

BOOL GpiDeleteBitmap(HBITMAP hbm)
{
    if (!Bitmaps().Remove(hbm)) {
        SetLastError(PMERR_INVALID_HBITMAP);
        return FALSE;
    }
    return TRUE;
}
