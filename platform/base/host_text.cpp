/*
 * Passes the host's UTF-8 text unchanged to the code page converter.
 */
#include "platform/host_text.h"

#include "platform/base/codepage.h"

namespace platform {

std::string HostTextToCp850(std::string_view utf8)
{
    return Utf8ToCp850(utf8);
}

} // namespace platform
