// The parts of the program's resource table, each defined in the file named after it.
#pragma once

#include "platform/resources.h"

std::span<const MenuTemplate> ProgramMenus();
std::span<const DialogTemplate> ProgramDialogs();
std::span<const ImageResource> ProgramBitmaps();
std::span<const ImageResource> ProgramIcons();
