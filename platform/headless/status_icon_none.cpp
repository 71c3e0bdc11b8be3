// A host without a desktop has no status area: the icon is never shown.
#include "platform/status_icon.h"

namespace desktop {

std::string StatusAreaMissing()
{
    return "there is no display";
}

bool ShowStatusIcon(HWND /*window*/, ULONG /*message*/, const StatusLamps& /*lamps*/, std::string_view /*tip*/)
{
    return false;
}

void RemoveStatusIcon() {}

} // namespace desktop
