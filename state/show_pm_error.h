// The one box through which the program reports a failed window, profile or desktop-object
// call.
#pragma once

#include "platform/pmwin.h"

#include <string>
#include <vector>

// What such a box says, and how (MB_* style).
struct PmMessage {
    std::string text;
    ULONG style{};
    bool operator==(const PmMessage&) const = default;
};

PmMessage PmErrorMessage(ERRORID errorId, PCSZ operation);
void ShowPmError(ERRORID errorId, PCSZ operation, HWND owner);

// Why a WinQueryObject or WinOpenObject of the object failed with the error: the message above
// when no object has the ID, or, when the object exists but the desktop could not open it, that
// it could not be opened and the desktop's reason (the calling thread's latest). The ID is named
// as ShownObjectId shows it.
PmMessage OpenFailureMessage(ERRORID errorId, const std::string& objectId);
// The same for the calling thread's latest failure.
void ShowOpenFailure(HAB anchor, PCSZ objectId, HWND owner);

// Shows the message in the program's error box.
void ShowPmMessage(const PmMessage& message, HWND owner);

// A clause the platform words for standard error ("the profile ... was not saved: ...") as the
// box's sentence: with a capital and a full stop.
PmMessage SentenceMessage(const std::string& clause, ULONG style);

// The notices of damaged profiles that the calling thread's profile reads and writes kept
// aside and that no box has told yet, each as its box says it. Taking them is telling them:
// a later call gives only newer ones.
std::vector<PmMessage> DamagedProfileMessages();
// Shows each of them in the program's error box.
void ShowDamagedProfiles(HWND owner);

// The notices of damaged usage stores that the writes of any thread kept aside and that no box
// has told yet, each as its box says it; taken as the profiles' are.
std::vector<PmMessage> DamagedUsageStoreMessages();
// Shows each of them in the program's error box.
void ShowDamagedUsageStores(HWND owner);
