// The program's resources, addressed by id: menus, dialog templates, icons and bitmaps. The
// program describes them as constant tables and registers them once at start; frames, menus,
// dialogs and bitmaps are then loaded from them by id.
#pragma once

#include "platform/pmtypes.h"

#include <span>

// Menu item styles and attributes.
inline constexpr ULONG MIS_TEXT = 0x0001;
inline constexpr ULONG MIS_SUBMENU = 0x0010;
inline constexpr ULONG MIS_SEPARATOR = 0x0004;
inline constexpr ULONG MIA_CHECKED = 0x2000;
inline constexpr ULONG MIA_DISABLED = 0x4000;
inline constexpr SHORT MIT_NONE = -1; // the id of separators

struct MenuItemTemplate {
    SHORT id;
    ULONG style;
    ULONG attribute;
    PCSZ text; // code page 850, "~" before the mnemonic
    std::span<const MenuItemTemplate> submenu;
};

struct MenuTemplate {
    ULONG id;
    PCSZ font; // PP_FONTNAMESIZE of the menu, "size.Face"
    std::span<const MenuItemTemplate> items;
};

// One presentation parameter of a template: an id and its value (a text with its NUL, or a
// 32-bit colour).
struct PresParamTemplate {
    ULONG id;
    std::span<const BYTE> value;
};

struct ControlTemplate {
    PCSZ windowClass; // WC_* class name
    ULONG id;
    PCSZ text;
    SHORT x, y, cx, cy; // dialog units, origin bottom left of the dialog
    ULONG style;
    std::span<const PresParamTemplate> presParams;
};

struct DialogTemplate {
    ULONG id;
    PCSZ title;
    SHORT x, y, cx, cy; // dialog units; the position is relative to the desktop
    ULONG style;
    ULONG frameFlags;
    PCSZ font;
    std::span<const ControlTemplate> controls;
};

// An image in the X PixMap text format: the lines of its C array.
using XpmImage = std::span<const char* const>;

// A bitmap or icon resource: the same picture at several sizes and depths; the platform picks
// the one that fits the display.
struct ImageResource {
    ULONG id;
    std::span<const XpmImage> images;
};

struct ResourceTable {
    std::span<const MenuTemplate> menus;
    std::span<const DialogTemplate> dialogs;
    std::span<const ImageResource> bitmaps;
    std::span<const ImageResource> icons;
};

// Registers the program's resources; later registrations replace earlier ones.
void WinRegisterResources(const ResourceTable& table);

namespace platform {

const MenuTemplate* FindMenuResource(ULONG id);
const DialogTemplate* FindDialogResource(ULONG id);
const ImageResource* FindBitmapResource(ULONG id);
const ImageResource* FindIconResource(ULONG id);

} // namespace platform
