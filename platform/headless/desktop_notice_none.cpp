// A host without a desktop has no notification service: every notice is left to the caller.
#include "platform/desktop_notice.h"

namespace desktop {

bool ShowNotice(std::string_view /*title*/, std::string_view /*body*/)
{
    return false;
}

} // namespace desktop
