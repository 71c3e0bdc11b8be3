/*
 * Collects the four resource tables and hands them to the platform in one call.
 */
#include "dialogs/resources.h"

#include "dialogs/resource_tables.h"

void RegisterProgramResources()
{
    WinRegisterResources({
        .menus = ProgramMenus(),
        .dialogs = ProgramDialogs(),
        .bitmaps = ProgramBitmaps(),
        .icons = ProgramIcons(),
    });
}
