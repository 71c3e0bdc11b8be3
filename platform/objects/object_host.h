// The seam between the desktop-object catalogue and the host's objects. Two backends define
// these: objects_gio.cpp (the installed desktop entries and the user's folders, in `platform`)
// and objects_none.cpp (no objects, in `platform_headless`).
#pragma once

#include "platform/objects/order.h"

#include "platform/pmtypes.h"
#include "platform/wpobject.h"

#include <string>
#include <vector>

namespace platform {

// The kinds an object location carries in its high 16 bits.
enum class ObjectKind : USHORT {
    Abstract = kAbstractObjectKind,    // an application entry: no path, a record with its title
    FileSystem = kFileSystemObjectKind, // a folder
};

struct HostObject {
    std::string id;     // "<APP:firefox-esr>", "<FOLDER:HOME>"
    ObjectKind kind = ObjectKind::Abstract;
    std::string title;  // code page 850
    std::string path;   // folders: the full path in code page 850, for showing
    std::string target; // what the host opens: a desktop-file ID, or a folder's path as the host spells it
};

// The objects present now, applications in desktop-file ID order after the folders.
std::vector<HostObject> HostObjects();

// Starts the object's program, or its folder's default handler; false when the host refused,
// with the host's reason in reason (UTF-8) when it gave one.
bool OpenHostObject(const HostObject& object, std::string& reason);

} // namespace platform
