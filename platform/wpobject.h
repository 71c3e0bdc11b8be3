// Desktop-object services: the installed applications and the user's folders, each named by an
// object ID in angle brackets (docs/OBJECT_IDS.md). A failing call records its error id for
// WinGetLastError on the calling thread.
#pragma once

#include "platform/pmtypes.h"

// The one view every object has: an application starts, a folder opens in its file manager.
inline constexpr ULONG OPEN_DEFAULT = 0;

// The object's handle, or 0 (WPERR_OBJECT_NOT_FOUND) when no object has this ID.
HOBJECT WinQueryObject(PCSZ pszObjectID);

// Opens the object without waiting for it; the started program inherits none of the caller's
// descriptors and is never left behind as a zombie.
BOOL WinOpenObject(HOBJECT hObject, ULONG ulView, BOOL fFlag);

// The full path of a folder, NUL-terminated and cut to the buffer; FALSE when it had to be cut
// (PMERR_BUFFER_TOO_SMALL) or when the object has no path (PMERR_NO_INFORMATION).
BOOL WinQueryObjectPath(HOBJECT hObject, PSZ pszPathName, ULONG ulSize);
