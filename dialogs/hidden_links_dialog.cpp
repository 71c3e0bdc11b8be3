#include "dialogs/dialogs.h"
#include "dialogs/resource_ids.h"
#include "platform/pmcontrols.h"
#include "state/hidden_links.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// The names the list shows, in its order, until OK keeps the checked ones; main thread only.
// A name unchecked stays listed, so a second thought is one more Space.
std::vector<std::string> listed;

// A family says what it stands for.
std::string EntryText(std::string_view name)
{
    if (!name.ends_with('*'))
        return std::string(name);
    return std::string(name) + "   (every link named " + std::string(name.substr(0, name.size() - 1)) + "...)";
}

HWND ListOf(HWND dialog)
{
    return WinWindowFromID(dialog, kCtlHiddenList);
}

bool IsChecked(HWND list, std::size_t index)
{
    return LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCHECK, MPFROMSHORT(static_cast<USHORT>(index)), 0)) != 0;
}

void Check(HWND list, std::size_t index)
{
    WinSendMsg(list, LM_SETITEMCHECK, MPFROMSHORT(static_cast<USHORT>(index)), MPFROMLONG(1));
}

void List(HWND list, std::string_view name)
{
    listed.emplace_back(name);
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), MPFROMP(EntryText(name).c_str()));
    Check(list, listed.size() - 1);
}

HiddenNames CheckedNames(HWND list)
{
    HiddenNames hidden;
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (IsChecked(list, i))
            AddHiddenName(hidden, listed[i]);
    return hidden;
}

const char* FaultText(NameFault fault)
{
    switch (fault) {
    case NameFault::Empty:
        return "Type a link's name, or the start of one and *.";
    case NameFault::TooLong:
        return "A link's name is at most 15 characters long.";
    case NameFault::Character:
        return "A link's name has no /, : or blank in it.";
    case NameFault::StarInside:
        return "A * stands only at the end of a name.";
    case NameFault::LoneStar:
        return "A * alone would hide every link.";
    case NameFault::Dots:
        return "\".\" and \"..\" name no link.";
    case NameFault::None:
        break;
    }
    return "";
}

void Say(HWND dialog, const char* text)
{
    WinSetDlgItemText(dialog, kCtlHiddenMessage, text);
}

// Hides the name typed in the field: its item is checked, made first when it is new, and the
// field emptied for the next. False, the reason said and the field given the focus, when the
// name stands for no link or no more can be hidden.
bool AddTyped(HWND dialog)
{
    const HWND field = WinWindowFromID(dialog, kCtlHiddenName);
    std::array<char, 64> text{};
    WinQueryWindowText(field, static_cast<LONG>(text.size()), text.data());
    const std::string name = text.data();
    const HWND list = ListOf(dialog);
    const auto found = static_cast<std::size_t>(std::ranges::find(listed, name) - listed.begin());
    const bool hiddenAlready = found < listed.size() && IsChecked(list, found);
    const char* refusal = FaultText(HiddenNameFault(name));
    if (*refusal == '\0' && !hiddenAlready && CheckedNames(list).count == kMaxHiddenNames)
        refusal = "No more than 32 names can be hidden.";
    if (*refusal != '\0') {
        Say(dialog, refusal);
        WinSetFocus(HWND_DESKTOP, field);
        return false;
    }
    if (found == listed.size())
        List(list, name);
    else
        Check(list, found);
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(found)), MPFROMSHORT(TRUE));
    WinSetWindowText(field, "");
    Say(dialog, "");
    return true;
}

bool FieldIsEmpty(HWND dialog)
{
    std::array<char, 2> text{};
    WinQueryWindowText(WinWindowFromID(dialog, kCtlHiddenName), static_cast<LONG>(text.size()), text.data());
    return text[0] == '\0';
}

} // namespace

MRESULT HiddenLinksDialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: {
        listed.clear();
        const HiddenNames hidden = CurrentHiddenNames();
        for (std::size_t i = 0; i < hidden.count; ++i)
            List(ListOf(dialog), NameAt(hidden, i));
        // The list opens on its first name, as its focus shows it, so Space turns it over from
        // the keyboard without a name picked first.
        if (hidden.count > 0)
            WinSendMsg(ListOf(dialog), LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
        break;
    }
    case WM_CONTROL:
        // The list takes Enter for its own; there it means what it means everywhere else in the
        // dialog.
        if (SHORT1FROMMP(mp1) == kCtlHiddenList && SHORT2FROMMP(mp1) == LN_ENTER)
            WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(kCtlOk)),
                       MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return 0;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case kCtlHiddenAdd:
            AddTyped(dialog);
            return 0;
        case kCtlOk: {
            // A name typed and not yet added is added with OK, or keeps the dialog open saying
            // why it cannot be.
            if (!FieldIsEmpty(dialog) && !AddTyped(dialog))
                return 0;
            // The monitor takes the new list at its next cycle.
            const HiddenNames hidden = CheckedNames(ListOf(dialog));
            if (!(hidden == CurrentHiddenNames()))
                ChangeHiddenNames(hidden);
            break;
        }
        default:
            break;
        }
        break;
    default:
        break;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
