// What the window core keeps of a class and of a window. Owned by the core; a window's fields
// are read and written only on the thread that owns the window, except the immutable ones
// marked below.
#pragma once

#include "platform/core/order.h"

#include "platform/pmtypes.h"
#include "platform/resources.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class MessageQueue;

struct WindowClass {
    std::string name;
    PFNWP proc = nullptr;
};

enum class WindowKind { Object, Frame, Client, Child, Menu, Dialog, Control };

// What a dialog or a dialog control keeps beyond the record (platform/controls/dialog_data.h).
struct DialogData;

struct WindowRecord {
    // Immutable after creation: may be read from any thread holding the record.
    HWND hwnd = NULLHANDLE;
    std::shared_ptr<MessageQueue> queue;
    WindowKind kind = WindowKind::Object;

    std::string className;
    PFNWP proc = nullptr;
    HWND parent = NULLHANDLE;
    HWND owner = NULLHANDLE;
    ULONG id = 0;
    ULONG style = 0;
    ULONG frameFlags = 0;
    ULONG resources = 0; // a frame's resource id: its menu bar and icon
    std::string text; // code page 850
    // What assistive technology reads of a window that draws its own contents (code page 850).
    std::vector<std::string> accessibleTexts;
    // Their longer accounts, by the same index; fewer of them than texts leaves the rest
    // without.
    std::vector<std::string> accessibleDescriptions;
    std::vector<HWND> children;
    std::map<ULONG, std::vector<BYTE>> presParams;
    // Position and size relative to the parent, origin bottom left. The core keeps the
    // authoritative copy; the display backend applies it and reports moves made by the user.
    SWP pos{};
    bool updateEnabled = true;
    bool keepAbove = false; // frames: the window manager keeps them above others
    // Menus: the template they were built from, and the attributes of the items that have any.
    const MenuTemplate* menu = nullptr;
    std::map<SHORT, ULONG> itemAttributes;
    bool destroying = false;
    // Dialogs and their controls: the state of the dialog or control.
    std::shared_ptr<DialogData> dialog;
};

} // namespace platform
