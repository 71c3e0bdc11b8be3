// Text that comes from the host as it is: command-line arguments, and object IDs, whose bytes
// are the desktop's own (a desktop-file ID is a file name) and are stored and looked up as
// they are. The host's text is UTF-8; the program shows text in code page 850.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text in code page 850, for showing: the characters the code page has come through, the
// others are transliterated or become '?', and a byte that starts no character becomes '?'.
std::string HostTextToCp850(std::string_view utf8);

} // namespace platform
