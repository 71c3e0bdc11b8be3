// Conversions between the program's code page 850 text and the host's Unicode.
#pragma once

#include "platform/base/internal.h"

#include <string>
#include <string_view>

namespace platform {

// How the control range 0x01-0x1F and 0x7F converts: as the control codes themselves (a line
// break in a message box stays one), or as the glyphs the code page draws for them on a
// presentation space (0x18 an up arrow, 0x19 a down arrow, ...).
enum class Controls { AsText, AsGlyphs };

std::string Cp850ToUtf8(std::string_view cp850, Controls controls = Controls::AsText);

// UTF-8 to code page 850; characters the code page lacks are transliterated or become '?'.
std::string Utf8ToCp850(std::string_view utf8);

// Copies UTF-8 text into a caller's buffer of size bytes as code page 850, cut to fit, with its
// NUL. false, copying nothing, for a null or empty buffer.
bool CopyAsCp850(std::string_view utf8, char* buffer, unsigned long size);

} // namespace platform
