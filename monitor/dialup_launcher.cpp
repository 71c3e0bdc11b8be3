#include "monitor/dialup_launcher.h"

#include "platform/name_list.h"
#include "platform/pmerr.h"
#include "platform/prf.h"
#include "platform/wpobject.h"
#include "state/object_list.h"
#include "state/profile_bytes.h"
#include "state/shown_object_id.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// A box lists this many unknown IDs and counts the rest.
constexpr std::size_t kListedIds = 20;

struct RunFailures {
    std::vector<std::string> unknown; // IDs no object has
    std::vector<PmMessage> others;    // objects that exist but failed, and other errors
};

// Opens the object the ID names, or notes that no object has it, or why it could not be
// opened. The ID is used whole however long it is: a cut ID could name another object.
void OpenListedObject(HAB anchor, std::string_view listed, RunFailures& failures)
{
    const std::string objectId(listed);
    const HOBJECT object = WinQueryObject(objectId.c_str());
    if (object != NULLHANDLE && WinOpenObject(object, OPEN_DEFAULT, TRUE))
        return;
    const ERRORID error = WinGetLastError(anchor);
    if (ERRORIDERROR(error) == WPERR_OBJECT_NOT_FOUND)
        failures.unknown.push_back(objectId);
    else
        failures.others.push_back(OpenFailureMessage(error, objectId));
}

// One unknown ID keeps the system's own sentence; several are named, as many as a box holds.
std::optional<PmMessage> RunMessage(const RunFailures& failures)
{
    if (failures.unknown.empty() && failures.others.empty())
        return std::nullopt;
    PmMessage message{{}, MB_OK | MB_INFORMATION | MB_MOVEABLE};
    if (failures.unknown.size() == 1) {
        message.text = PmErrorMessage(WPERR_OBJECT_NOT_FOUND, "").text;
    } else if (!failures.unknown.empty()) {
        message.text = "Hmm, according to PM these objects don't exist!";
        for (std::size_t i = 0; i < failures.unknown.size() && i < kListedIds; ++i)
            message.text += "\n" + ShownObjectId(failures.unknown[i]);
        if (failures.unknown.size() > kListedIds)
            message.text += "\n... and " + std::to_string(failures.unknown.size() - kListedIds) + " more";
    }
    for (const PmMessage& other : failures.others) {
        message.text += (message.text.empty() ? "" : "\n\n") + other.text;
        message.style = other.style;
    }
    return message;
}

// Objects open in the order the profile gives their IDs; one that fails does not stop the
// walk.
std::optional<PmMessage> OpenStoredList(HAB anchor, const std::string& path, const std::function<bool()>& ending)
{
    const HINI profile = PrfOpenProfile(anchor, path.c_str());
    if (profile == NULLHANDLE)
        return PmErrorMessage(WinGetLastError(anchor), "PrfOpenProfile");
    const std::string names = ReadProfileBytes(profile, kObjectApp, nullptr);
    // A damaged list is told in the run's box; the objects opened are those it could be read
    // to name.
    RunFailures failures{{}, DamagedProfileMessages()};
    for (const std::string_view objectId : SplitNameList(names)) {
        if (ending())
            break;
        OpenListedObject(anchor, objectId, failures);
    }
    if (!PrfCloseProfile(profile))
        failures.others.push_back(PmErrorMessage(WinGetLastError(anchor), "PrfCloseProfile"));
    return RunMessage(failures);
}

} // namespace

std::optional<PmMessage> DialupLauncher(const std::function<bool()>& ending)
{
    // The monitor thread already has an anchor block and a queue; the second queue is then
    // refused and the thread's own stays, so only what this call got is given back.
    const HAB anchor = WinInitialize(0);
    const HMQ queue = WinCreateMsgQueue(anchor, 0);

    // Without a stored list there is nothing to open, and no file is made for it.
    std::optional<PmMessage> message;
    if (const std::optional<std::string> stored = ObjectListToRead())
        message = OpenStoredList(anchor, *stored, ending);

    WinDestroyMsgQueue(queue);
    WinTerminate(anchor);
    return message;
}
