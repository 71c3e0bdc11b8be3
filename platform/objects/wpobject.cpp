// The desktop-object calls over the catalogue. Every call looks at the host's objects as they
// are now, so an entry installed or removed while the program runs is seen at once.
#include "platform/wpobject.h"

#include "platform/base/codepage.h"
#include "platform/base/trace.h"
#include "platform/core/process/last_error.h"
#include "platform/objects/object_catalogue.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

using namespace platform;

namespace {

// Why the thread's latest open of an existing object failed, as the host said it.
thread_local std::string openFailure;

// What an open came to: the error id that failed it (0 once the object's program started) and
// the object it found.
struct OpenAttempt {
    USHORT error = 0;
    std::optional<CatalogueEntry> entry;
};

OpenAttempt OpenObject(HOBJECT hObject, ULONG ulView)
{
    // Objects have no views but their default one, and every open starts the program again;
    // whether that raises a running copy instead is the program's own business.
    if (ulView != OPEN_DEFAULT)
        return {PMERR_INVALID_PARAMETERS, std::nullopt};
    OpenAttempt attempt{0, FindCatalogueEntry(hObject)};
    if (!attempt.entry) {
        attempt.error = WPERR_OBJECT_NOT_FOUND;
        return attempt;
    }
    openFailure.clear();
    if (!OpenHostObject(attempt.entry->object, openFailure))
        attempt.error = WPERR_OPEN_FAILED;
    return attempt;
}

// The objects channel's line for one launch: the handle, the object ID when there is such an
// object, and what came of it.
void TraceOpen(HOBJECT hObject, ULONG ulView, const OpenAttempt& attempt)
{
    const std::string id = attempt.entry ? " " + trace::Printable(attempt.entry->object.id) : std::string();
    std::string outcome;
    switch (attempt.error) {
    case 0: outcome = "started"; break;
    case PMERR_INVALID_PARAMETERS: outcome = "view " + std::to_string(ulView) + " is not offered"; break;
    case WPERR_OBJECT_NOT_FOUND: outcome = "no such object"; break;
    default:
        outcome = "not started: " +
                  (openFailure.empty() ? std::string("the host gave no reason") : trace::Printable(openFailure));
        break;
    }
    trace::Line(trace::Channel::Objects, "open 0x%08X%s: %s", static_cast<unsigned>(hObject), id.c_str(),
                outcome.c_str());
}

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
    const OpenAttempt attempt = OpenObject(hObject, ulView);
    if (trace::On(trace::Channel::Objects)) [[unlikely]]
        TraceOpen(hObject, ulView, attempt);
    if (attempt.error != 0) {
        SetLastError(attempt.error);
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
