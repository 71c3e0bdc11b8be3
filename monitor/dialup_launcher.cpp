#include "monitor/dialup_launcher.h"

#include "platform/name_list.h"
#include "platform/prf.h"
#include "platform/wpobject.h"
#include "state/object_list.h"
#include "state/profile_bytes.h"
#include "state/show_pm_error.h"

#include <optional>
#include <string>
#include <string_view>

namespace {

// Opens the object the ID names, or says that no object has it, or why it could not be
// opened. The ID is used whole however long it is: a cut ID could name another object.
void OpenListedObject(HAB anchor, std::string_view listed)
{
    const std::string objectId(listed);
    const HOBJECT object = WinQueryObject(objectId.c_str());
    if (object == NULLHANDLE || !WinOpenObject(object, OPEN_DEFAULT, TRUE))
        ShowOpenFailure(anchor, objectId.c_str(), HWND_DESKTOP);
}

// Objects open in the order the profile gives their IDs; an unknown one does not stop the
// walk, which goes on once its box is closed.
void OpenStoredList(HAB anchor, const std::string& path)
{
    const HINI profile = PrfOpenProfile(anchor, path.c_str());
    if (profile == NULLHANDLE) {
        ShowPmError(WinGetLastError(anchor), "PrfOpenProfile", HWND_DESKTOP);
        return;
    }
    const std::string names = ReadProfileBytes(profile, kObjectApp, nullptr);
    for (const std::string_view objectId : SplitNameList(names))
        OpenListedObject(anchor, objectId);
    if (!PrfCloseProfile(profile))
        ShowPmError(WinGetLastError(anchor), "PrfCloseProfile", HWND_DESKTOP);
}

} // namespace

void DialupLauncher()
{
    // The monitor thread already has an anchor block and a queue; the second queue is then
    // refused and the thread's own stays, so only what this call got is given back.
    const HAB anchor = WinInitialize(0);
    const HMQ queue = WinCreateMsgQueue(anchor, 0);

    // Without a stored list there is nothing to open, and no file is made for it.
    if (const std::optional<std::string> stored = ObjectListToRead())
        OpenStoredList(anchor, *stored);

    WinDestroyMsgQueue(queue);
    WinTerminate(anchor);
}
