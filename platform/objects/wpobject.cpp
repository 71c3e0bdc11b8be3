// The desktop-object calls over the catalogue. Every call looks at the host's objects as they
// are now, so an entry installed or removed while the program runs is seen at once.
#include "platform/wpobject.h"

#include "platform/base/codepage.h"
#include "platform/core/process/last_error.h"
#include "platform/objects/object_catalogue.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

using namespace platform;

namespace {

// Why the thread's latest open of an existing object failed, as the host said it.
thread_local std::string openFailure;

} // namespace

HOBJECT WinQueryObject(PCSZ pszObjectID)
{
    if (pszObjectID != nullptr) {
        if (const auto entry = FindCatalogueEntry(pszObjectID))
            return entry->handle;
    }
    SetLastError(WPERR_OBJECT_NOT_FOUND);
    return NULLHANDLE;
}

BOOL WinOpenObject(HOBJECT hObject, ULONG ulView, BOOL /*fFlag*/)
{
    // Objects have no views but their default one, and every open starts the program again;
    // whether that raises a running copy instead is the program's own business.
    if (ulView != OPEN_DEFAULT) {
        SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    const auto entry = FindCatalogueEntry(hObject);
    if (!entry) {
        SetLastError(WPERR_OBJECT_NOT_FOUND);
        return FALSE;
    }
    openFailure.clear();
    if (!OpenHostObject(entry->object, openFailure)) {
        SetLastError(WPERR_OPEN_FAILED);
        return FALSE;
    }
    return TRUE;
}

BOOL WinQueryOpenFailure(PSZ pszReason, ULONG cbReason)
{
    if (!CopyAsCp850(openFailure, pszReason, cbReason)) {
        SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    return TRUE;
}

BOOL WinQueryObjectPath(HOBJECT hObject, PSZ pszPathName, ULONG ulSize)
{
    if (pszPathName == nullptr || ulSize == 0) {
        SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    *pszPathName = '\0';
    const auto entry = FindCatalogueEntry(hObject);
    if (!entry) {
        SetLastError(WPERR_OBJECT_NOT_FOUND);
        return FALSE;
    }
    if (entry->object.kind != ObjectKind::FileSystem) {
        SetLastError(PMERR_NO_INFORMATION);
        return FALSE;
    }
    const std::string& path = entry->object.path;
    const std::size_t copied = std::min<std::size_t>(path.size(), ulSize - 1);
    std::memcpy(pszPathName, path.data(), copied);
    pszPathName[copied] = '\0';
    if (copied < path.size()) {
        SetLastError(PMERR_BUFFER_TOO_SMALL);
        return FALSE;
    }
    return TRUE;
}

std::string AbstractRecordKey(USHORT number)
{
    std::array<char, 8> key{};
    std::snprintf(key.data(), key.size(), "%X", static_cast<unsigned>(number));
    return key.data();
}
