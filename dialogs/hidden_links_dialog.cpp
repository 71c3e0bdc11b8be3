#include "dialogs/dialogs.h"
#include "dialogs/resource_ids.h"
#include "platform/pmcontrols.h"
#include "state/hidden_links.h"

#include <string>

namespace {

// The list as the dialog shows it, until OK takes it; main thread only.
HiddenNames shownList;

// A family says what it stands for.
std::string EntryText(std::string_view name)
{
    if (!name.ends_with('*'))
        return std::string(name);
    return std::string(name) + "   (every link named " + std::string(name.substr(0, name.size() - 1)) + "...)";
}

void FillList(HWND list)
{
    for (std::size_t i = 0; i < shownList.count; ++i)
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)),
                   MPFROMP(EntryText(NameAt(shownList, i)).c_str()));
}

} // namespace

MRESULT HiddenLinksDialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const HWND list = WinWindowFromID(dialog, kCtlHiddenList);
    switch (msg) {
    case WM_INITDLG:
        shownList = CurrentHiddenNames();
        FillList(list);
        break;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case kCtlShowAgain: {
            const auto selected = static_cast<SHORT>(
                LONGFROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(static_cast<USHORT>(LIT_CURSOR)), 0)));
            if (selected >= 0 && static_cast<std::size_t>(selected) < shownList.count) {
                RemoveHiddenName(shownList, std::string(NameAt(shownList, static_cast<std::size_t>(selected))));
                WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(static_cast<USHORT>(selected)), 0);
            }
            return 0;
        }
        case kCtlOk:
            // The monitor takes the new list at its next cycle.
            if (!(shownList == CurrentHiddenNames()))
                ChangeHiddenNames(shownList);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
