// The desktop-object backend of a host without desktop entries: the catalogue is empty, so the
// core and everything above it link and run without GIO.
#include "platform/objects/object_host.h"

namespace platform {

std::vector<HostObject> HostObjects()
{
    return {};
}

bool OpenHostObject(const HostObject& /*object*/, std::string& /*reason*/)
{
    return false;
}

} // namespace platform
