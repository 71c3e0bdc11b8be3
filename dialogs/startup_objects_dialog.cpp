#include "dialogs/animation.h"
#include "dialogs/dialogs.h"
#include "dialogs/object_id_catalogue.h"
#include "dialogs/resource_ids.h"
#include "platform/pmcontrols.h"
#include "platform/prf.h"
#include "platform/wpobject.h"
#include "state/globals.h"
#include "state/object_list.h"
#include "state/settings.h"
#include "state/show_pm_error.h"

#include <optional>
#include <string>
#include <vector>

HWND currentDialog = NULLHANDLE;

namespace {

struct Lists {
    HWND chosen;
    HWND available;
};

LONG ItemCount(HWND list)
{
    return static_cast<LONG>(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)));
}

// The index of the item under the list's cursor, or LIT_NONE.
LONG CursorItem(HWND list)
{
    return static_cast<SHORT>(LONGFROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(static_cast<USHORT>(LIT_CURSOR)), 0)));
}

// The item's whole text: an object ID cut short could name another object.
std::string ItemText(HWND list, LONG index)
{
    const auto length = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(static_cast<USHORT>(index)), 0));
    std::vector<char> text(length + 1);
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(index), static_cast<USHORT>(text.size())),
               MPFROMP(text.data()));
    return text.data();
}

void Insert(HWND list, LONG where, const std::string& text)
{
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(where)), MPFROMP(text.c_str()));
}

void EnableButtons(HWND dialog, std::initializer_list<ULONG> ids, BOOL enable)
{
    for (const ULONG id : ids)
        WinEnableWindow(WinWindowFromID(dialog, id), enable);
}

// Takes the item under the cursor from one list to the other: a copy from the available list,
// a removal from the chosen one. Double click, Enter, Add and Remove all end here.
void MoveItem(HWND dialog, const Lists& lists, HWND list)
{
    const LONG index = CursorItem(list);
    if (index == LIT_NONE)
        return;
    if (list == lists.available) {
        Insert(lists.chosen, LIT_END, ItemText(list, index));
        WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_NONE)), FALSE);
        WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(static_cast<USHORT>(index)), 0);
        EnableButtons(dialog, {kCtlAdd, kCtlTryThis, kCtlIdentify}, FALSE);
    } else if (list == lists.chosen) {
        WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(static_cast<USHORT>(index)), 0);
        WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_NONE)), FALSE);
        WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(static_cast<USHORT>(index)), 0);
        EnableButtons(dialog, {kCtlRemove}, FALSE);
    }
}

void ItemSelected(HWND dialog, const Lists& lists, HWND list)
{
    if (CursorItem(list) == LIT_NONE)
        return;
    if (list == lists.chosen)
        EnableButtons(dialog, {kCtlRemove}, TRUE);
    else if (list == lists.available)
        EnableButtons(dialog, {kCtlAdd, kCtlTryThis, kCtlIdentify}, TRUE);
}

void FillLists(HWND dialog, const Lists& lists)
{
    for (const std::string& objectId : ListObjectIds())
        Insert(lists.available, LIT_SORTASCENDING, objectId);
    // No list stored yet is an empty one; opening the dialog creates no file. A profile that
    // cannot be opened shows an empty list, and says why, rather than failing later at the
    // close of a profile that was never open.
    const std::optional<std::string> stored = ObjectListToRead();
    if (!stored)
        return;
    const HINI profile = PrfOpenProfile(mainHab, stored->c_str());
    if (profile == NULLHANDLE) {
        ShowPmError(WinGetLastError(mainHab), "PrfOpenProfile", dialog);
        return;
    }
    for (const std::string& objectId : ReadKeyNames(profile, kObjectApp))
        Insert(lists.chosen, LIT_END, objectId);
    ShowDamagedProfiles(dialog);
    if (!PrfCloseProfile(profile))
        ShowPmError(WinGetLastError(mainHab), "PrfCloseProfile", dialog);
}

// Replaces the stored list by the chosen one in a single write, so the user never ends up with
// half a list. Each key's value is the text colour, as the stored files have always carried.
void SaveChosenList(HWND dialog, HWND chosen)
{
    std::vector<std::string> objectIds;
    const LONG count = ItemCount(chosen);
    for (LONG index = 0; index < count; ++index)
        objectIds.push_back(ItemText(chosen, index));
    const LONG colour = settings.fontColour;
    std::vector<PRFKEYVALUE> keys;
    for (const std::string& objectId : objectIds)
        keys.push_back({objectId.c_str(), &colour, sizeof colour});

    const HINI profile = PrfOpenProfile(mainHab, ObjectListToWrite().c_str());
    if (profile == NULLHANDLE) {
        ShowPmError(WinGetLastError(mainHab), "PrfOpenProfile", dialog);
        return;
    }
    if (!PrfWriteProfileKeys(profile, kObjectApp, keys.data(), static_cast<ULONG>(keys.size()), PRFWK_REPLACEAPP))
        ShowPmError(WinGetLastError(mainHab), "PrfWriteProfileKeys", dialog);
    if (!PrfCloseProfile(profile))
        ShowPmError(WinGetLastError(mainHab), "PrfCloseProfile", dialog);
}

// The text of the item under the list's cursor; none when no item is there.
std::optional<std::string> CursorItemText(HWND list)
{
    const LONG index = CursorItem(list);
    if (index == LIT_NONE)
        return std::nullopt;
    return ItemText(list, index);
}

void TryObject(HWND dialog, HWND available)
{
    const auto objectId = CursorItemText(available);
    if (!objectId)
        return;
    // A failure is told as the launcher tells it on a connection.
    const HOBJECT object = WinQueryObject(objectId->c_str());
    if (object == NULLHANDLE || !WinOpenObject(object, OPEN_DEFAULT, TRUE))
        ShowOpenFailure(mainHab, objectId->c_str(), dialog);
}

void IdentifyObject(HWND dialog, HWND available)
{
    const auto objectId = CursorItemText(available);
    if (!objectId)
        return;
    const ObjectIdentification found = IdentifyObjectId(objectId->c_str());
    WinMessageBox(HWND_DESKTOP, dialog, found.text.c_str(), found.caption.c_str(), 1,
                  MB_OK | MB_INFORMATION | MB_MOVEABLE);
}

} // namespace

MRESULT StartupObjectsDialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const Lists lists{WinWindowFromID(dialog, kCtlChosenList), WinWindowFromID(dialog, kCtlAvailableList)};
    switch (msg) {
    case WM_INITDLG:
        EnableButtons(dialog, {kCtlRemove, kCtlAdd, kCtlTryThis, kCtlIdentify}, FALSE);
        FillLists(dialog, lists);
        AnimationStart(dialog, startupSavedImage, settings.winInt);
        break;
    case WM_CONTROL:
        // The two lists are told apart by their windows, not by the id in the message.
        if (SHORT2FROMMP(mp1) == LN_ENTER)
            MoveItem(dialog, lists, static_cast<HWND>(LONGFROMMP(mp2)));
        else if (SHORT2FROMMP(mp1) == LN_SELECT)
            ItemSelected(dialog, lists, static_cast<HWND>(LONGFROMMP(mp2)));
        break;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case kCtlAdd:
            WinSendMsg(currentDialog, WM_CONTROL, MPFROM2SHORT(1, LN_ENTER), MPFROMHWND(lists.available));
            return 0;
        case kCtlRemove:
            WinSendMsg(currentDialog, WM_CONTROL, MPFROM2SHORT(1, LN_ENTER), MPFROMHWND(lists.chosen));
            return 0;
        case kCtlTryThis:
            TryObject(dialog, lists.available);
            return 0;
        case kCtlIdentify:
            IdentifyObject(dialog, lists.available);
            return 0;
        case kCtlOk:
            SaveChosenList(dialog, lists.chosen);
            break;
        }
        // OK, Cancel, and Esc or Close as DID_CANCEL all close the dialog; only OK saves, and
        // none leaves the animation running without a dialog.
        AnimationStop(dialog, startupSavedImage);
        break;
    case UM_ANIMATE:
        return AnimationStep(dialog, mp1, mp2);
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
