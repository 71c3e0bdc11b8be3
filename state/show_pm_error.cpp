/*
 * Words failures and notices as PmMessage values and shows them in one kind of box. The functions
 * that return messages are separate from those that show them, so a caller can collect the text
 * without opening a box. Error codes go through PmErrorMessage or OpenFailureMessage; notices of
 * damaged stores are drained by WarningMessages, and ShowPmMessage displays either sort.
 */
#include "state/show_pm_error.h"

#include "platform/pmerr.h"
#include "platform/prf.h"
#include "platform/usage.h"
#include "platform/wpobject.h"
#include "state/shown_object_id.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each notice take() gives, as a warning: nothing failed, and the program goes on with what it
// could read or with a new store.
std::vector<PmMessage> WarningMessages(const std::function<std::optional<std::string>()>& take)
{
    std::vector<PmMessage> messages;
    // The loop ends only when take returns nothing, so take must hand out each notice once.
    while (const std::optional<std::string> notice = take())
        messages.push_back(SentenceMessage(*notice, MB_OK | MB_WARNING | MB_MOVEABLE));
    return messages;
}

void ShowAll(const std::vector<PmMessage>& messages, HWND owner)
{
    for (const PmMessage& message : messages)
        ShowPmMessage(message, owner);
}

} // namespace

PmMessage PmErrorMessage(ERRORID errorId, PCSZ operation)
{
    std::array<char, 260> text{};
    ULONG style = MB_OK | MB_INFORMATION | MB_MOVEABLE;
    // The switch looks at the error code alone, while the default text prints the whole errorId.
    // The two named cases ignore operation and keep the information style.
    switch (ERRORIDERROR(errorId)) {
    case WPERR_OBJECT_NOT_FOUND:
        std::snprintf(text.data(), text.size(), "Hmm, according to PM this object doesn't exist!");
        break;
    case PMERR_NO_INFORMATION:
        std::snprintf(text.data(), text.size(), "No information available, sorry.");
        break;
    default:
        // An operation text too long for the box is cut, never overrun.
        std::snprintf(text.data(), text.size(), "%s failed with errorid 0x%08x", operation,
                      static_cast<unsigned>(errorId));
        style = MB_OK | MB_ERROR | MB_MOVEABLE;
        break;
    }
    return {text.data(), style};
}

void ShowPmMessage(const PmMessage& message, HWND owner)
{
    WinMessageBox(HWND_DESKTOP, owner, message.text.c_str(), "Error", 1, message.style);
}

void ShowPmError(ERRORID errorId, PCSZ operation, HWND owner)
{
    ShowPmMessage(PmErrorMessage(errorId, operation), owner);
}

PmMessage OpenFailureMessage(ERRORID errorId, const std::string& objectId)
{
    const std::string shown = ShownObjectId(objectId);
    // Only WPERR_OPEN_FAILED has a desktop reason to ask for; other errors, a missing object among
    // them, get the general wording.
    if (ERRORIDERROR(errorId) != WPERR_OPEN_FAILED)
        return PmErrorMessage(errorId, ("WinOpenObject " + shown).c_str());
    // Zeroed so that an unwritten reason reads as empty and the shorter sentence is used.
    std::array<char, 200> reason{};
    WinQueryOpenFailure(reason.data(), static_cast<ULONG>(reason.size()));
    return {reason[0] != '\0' ? shown + " could not be opened: " + reason.data() : shown + " could not be opened.",
            MB_OK | MB_ERROR | MB_MOVEABLE};
}

void ShowOpenFailure(HAB anchor, PCSZ objectId, HWND owner)
{
    // A null objectId becomes an empty string, since a std::string cannot be built from a null
    // pointer.
    ShowPmMessage(OpenFailureMessage(WinGetLastError(anchor), objectId != nullptr ? objectId : ""), owner);
}

PmMessage SentenceMessage(const std::string& clause, ULONG style)
{
    std::string text = clause + ".";
    // The full stop is already appended, so text[0] exists even for an empty clause. The cast
    // matters because toupper is undefined for negative char values.
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return {text, style};
}

std::vector<PmMessage> DamagedProfileMessages()
{
    // Room for two paths as long as Linux lets them be, and the words around them.
    std::vector<char> notice(2 * 4096 + 256);
    // One buffer serves every call; each notice is copied into the returned string before the next
    // overwrites it. An empty notice ends the draining just as a failed call does.
    return WarningMessages([&notice]() -> std::optional<std::string> {
        if (!PrfTakeDamageNotice(notice.data(), static_cast<ULONG>(notice.size())) || notice[0] == '\0')
            return std::nullopt;
        return notice.data();
    });
}

void ShowDamagedProfiles(HWND owner)
{
    ShowAll(DamagedProfileMessages(), owner);
}

std::vector<PmMessage> DamagedUsageStoreMessages()
{
    return WarningMessages(usage::TakeUsageNotice);
}

void ShowDamagedUsageStores(HWND owner)
{
    ShowAll(DamagedUsageStoreMessages(), owner);
}
