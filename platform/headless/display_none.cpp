// The display backend of a host without a display: windows exist only as records of the
// window core, so the core and everything above it run, and are tested, without Qt.
#include "platform/core/display_driver.h"

namespace platform {

DisplayDriver& HostDisplay()
{
    static DisplayDriver none;
    return none;
}

} // namespace platform
