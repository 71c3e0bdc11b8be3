// Bitmaps without a display: a bitmap is a handle that remembers which resource it came from,
// so the code that loads, shows and deletes bitmaps runs and is tested without pixels.
#include "platform/core/handle_table.h"
#include "platform/core/last_error.h"
#include "platform/pmgpi.h"
#include "platform/resources.h"

namespace {

platform::HandleTable<const ULONG>& Bitmaps()
{
    static platform::HandleTable<const ULONG> bitmaps;
    return bitmaps;
}

} // namespace

HBITMAP GpiLoadBitmap(HPS /*hps*/, HMODULE /*hmod*/, ULONG idBitmap, LONG lWidth, LONG lHeight)
{
    using namespace platform;
    if (lWidth < 0 || lHeight < 0) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    const ImageResource* resource = FindBitmapResource(idBitmap);
    if (!resource || resource->images.empty()) {
        SetLastError(PMERR_RESOURCE_NOT_FOUND);
        return NULLHANDLE;
    }
    const HBITMAP hbm = Bitmaps().Add(std::make_shared<const ULONG>(idBitmap));
    if (!hbm)
        SetLastError(PMERR_HEAP_OUT_OF_MEMORY);
    return hbm;
}

BOOL GpiDeleteBitmap(HBITMAP hbm)
{
    if (!Bitmaps().Remove(hbm)) {
        platform::SetLastError(PMERR_INVALID_HBITMAP);
        return FALSE;
    }
    return TRUE;
}
