// Fonts named the system's way: point size, a full stop, the face name ("10.System VIO").
#pragma once

#include "platform/qt/order.h"

#include <QFont>

#include <string_view>

namespace platform {

// The classic faces map to installed fonts through fontconfig: "System VIO" to a monospaced
// face, "Helv" to a Helvetica-like sans; any other face is taken as a family name. A name
// without a usable size gives the application's default font.
QFont FontFromName(std::string_view name);

} // namespace platform
