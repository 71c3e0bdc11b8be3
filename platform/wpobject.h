// Desktop-object services: the installed applications and the user's folders, each named by an
// object ID in angle brackets (docs/OBJECT_IDS.md). A failing call records its error id for
// WinGetLastError on the calling thread.
#pragma once

#include "platform/pmtypes.h"

#include <string>

// The catalogue of objects as two read-only applications of the user profile, served from the
// host's objects and never stored in the user's file. kObjectLocationApp maps each object ID
// to the object's location: its HOBJECT as four little-endian bytes. kAbstractObjectsApp maps
// the AbstractRecordKey of each abstract object's number to the object's record.
inline constexpr char kObjectLocationApp[] = "PM_Workplace:Location";
inline constexpr char kAbstractObjectsApp[] = "PM_Abstract:Objects";

// A location's low 16 bits are the object's number within its kind (from 1), its high 16 bits
// the kind.
inline constexpr USHORT kAbstractObjectKind = 2;   // an application, identified by its title
inline constexpr USHORT kFileSystemObjectKind = 3; // a folder, identified by its path
constexpr USHORT LocationNumber(ULONG location) { return static_cast<USHORT>(location & 0xFFFF); }
constexpr USHORT LocationKind(ULONG location) { return static_cast<USHORT>(location >> 16); }

// The key of an abstract object's record: its number in upper-case hexadecimal ("A3").
std::string AbstractRecordKey(USHORT number);

// The one view every object has: an application starts, a folder opens in its file manager.
inline constexpr ULONG OPEN_DEFAULT = 0;

// The object's handle, or 0 (WPERR_OBJECT_NOT_FOUND) when no object has this ID.
HOBJECT WinQueryObject(PCSZ pszObjectID);

// Opens the object without waiting for it; the started program inherits none of the caller's
// descriptors and is never left behind as a zombie. FALSE with WPERR_OBJECT_NOT_FOUND when no
// object has the handle, WPERR_OPEN_FAILED when the desktop could not open the object.
BOOL WinOpenObject(HOBJECT hObject, ULONG ulView, BOOL fFlag);

// The desktop's reason (UTF-8 turned to code page 850) for the calling thread's latest
// WinOpenObject that failed with WPERR_OPEN_FAILED, NUL-terminated and cut to the buffer; an
// empty text when it gave none. FALSE only for a buffer that is null or of no size.
BOOL WinQueryOpenFailure(PSZ pszReason, ULONG cbReason);

// The full path of a folder, NUL-terminated and cut to the buffer; FALSE when it had to be cut
// (PMERR_BUFFER_TOO_SMALL) or when the object has no path (PMERR_NO_INFORMATION).
BOOL WinQueryObjectPath(HOBJECT hObject, PSZ pszPathName, ULONG ulSize);
