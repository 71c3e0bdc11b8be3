// Single-selection list boxes. The items, the selection, the cursor and the first item shown
// are kept here; the display shows them and hands the user's choices back as the same
// messages a program sends. Every change of the selection tells the owner (LN_SELECT); Enter
// and a double click ask it to act on the item (LN_ENTER). Each item carries a check, shown as
// a box only in a list of LS_CHECKITEMS style.
#include "platform/controls/dialog_data.h"
#include "platform/core/display_driver.h"
#include "platform/core/window_core.h"
#include "platform/pmcontrols.h"
#include "platform/pmwin.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Sorted lists compare without regard to the case of letters, equal texts in the order they
// came.
bool SortsBefore(std::string_view a, std::string_view b)
{
    const auto fold = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return std::ranges::lexicographical_compare(a, b, {}, fold, fold);
}

LONG Count(const ListState& list)
{
    return static_cast<LONG>(list.items.size());
}

bool IsItem(const ListState& list, LONG index)
{
    return index >= 0 && index < Count(list);
}

MRESULT Insert(ListState& list, LONG position, PCSZ text)
{
    const std::string item = text ? text : "";
    LONG index = position;
    if (position == LIT_END) {
        index = Count(list);
    } else if (position == LIT_SORTASCENDING) {
        index = static_cast<LONG>(std::ranges::upper_bound(list.items, item, SortsBefore) -
                                  list.items.begin());
    } else if (position < 0 || position > Count(list)) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return static_cast<MRESULT>(static_cast<LONG>(LIT_ERROR));
    }
    list.items.insert(list.items.begin() + index, item);
    list.checked.insert(list.checked.begin() + index, false);
    for (LONG* mark : {&list.selected, &list.cursor})
        if (*mark >= index)
            ++*mark;
    return static_cast<MRESULT>(index);
}

// The cursor stays at its place, on the item that moved up into it; the selection goes with
// its item.
MRESULT Delete(ListState& list, LONG index)
{
    if (!IsItem(list, index)) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return static_cast<MRESULT>(Count(list));
    }
    list.items.erase(list.items.begin() + index);
    list.checked.erase(list.checked.begin() + index);
    if (list.selected == index)
        list.selected = LIT_NONE;
    else if (list.selected > index)
        --list.selected;
    if (list.cursor > index || list.cursor >= Count(list))
        --list.cursor;
    list.top = std::clamp<LONG>(list.top, 0, std::max<LONG>(Count(list) - 1, 0));
    return static_cast<MRESULT>(Count(list));
}

// Selecting an item moves the cursor to it; LIT_NONE with FALSE clears the selection.
bool Select(ListState& list, LONG index, bool select)
{
    if (index == LIT_NONE && !select) {
        list.selected = LIT_NONE;
    } else if (!IsItem(list, index)) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return false;
    } else if (select) {
        list.selected = index;
        list.cursor = index;
    } else if (list.selected == index) {
        list.selected = LIT_NONE;
    }
    return true;
}

LONG QuerySelection(const ListState& list, LONG from)
{
    switch (from) {
    case LIT_CURSOR:
        return list.cursor;
    case LIT_FIRST:
        return list.selected;
    default:
        return list.selected > from ? list.selected : LIT_NONE;
    }
}

// Copies at most size - 1 characters and the NUL; the result is the number copied.
MRESULT QueryText(const ListState& list, LONG index, LONG size, char* buffer)
{
    if (!buffer || size <= 0 || !IsItem(list, index)) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    const std::string& item = list.items[static_cast<size_t>(index)];
    const size_t n = std::min(item.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, item.data(), n);
    buffer[n] = '\0';
    return static_cast<MRESULT>(n);
}

bool IsEnterKey(MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    const USHORT key = SHORT2FROMMP(mp2);
    return (flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) && (key == VK_NEWLINE || key == VK_ENTER);
}

} // namespace

MRESULT ListControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const std::shared_ptr<WindowRecord> control = FindWindow(hwnd);
    ListState* list = control ? DialogDataOf<ListState>(*control) : nullptr;
    if (!list)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    const auto index = static_cast<LONG>(static_cast<SHORT>(SHORT1FROMMP(mp1)));
    MRESULT result = 0;
    switch (msg) {
    case LM_QUERYITEMCOUNT:
        return static_cast<MRESULT>(Count(*list));
    case LM_QUERYSELECTION:
        return static_cast<MRESULT>(QuerySelection(*list, index));
    case LM_QUERYITEMTEXTLENGTH:
        if (!IsItem(*list, index))
            return static_cast<MRESULT>(static_cast<ULONG>(LIT_ERROR));
        return static_cast<MRESULT>(list->items[static_cast<size_t>(index)].size());
    case LM_QUERYITEMTEXT:
        return QueryText(*list, index, SHORT2FROMMP(mp1), static_cast<char*>(PVOIDFROMMP(mp2)));
    case LM_INSERTITEM:
        result = Insert(*list, index, static_cast<PCSZ>(PVOIDFROMMP(mp2)));
        break;
    case LM_DELETEITEM:
        result = Delete(*list, index);
        break;
    case LM_SETTOPINDEX:
        if (!IsItem(*list, index))
            return FALSE;
        list->top = index;
        result = TRUE;
        break;
    case LM_QUERYITEMCHECK:
        return static_cast<MRESULT>(IsItem(*list, index) && list->checked[static_cast<size_t>(index)] ? 1 : 0);
    case LM_SETITEMCHECK:
        if (!IsItem(*list, index))
            return FALSE;
        list->checked[static_cast<size_t>(index)] = LONGFROMMP(mp2) != 0;
        result = TRUE;
        break;
    case LM_SELECTITEM: {
        const LONG before = list->selected;
        if (!Select(*list, index, mp2 != FALSE))
            return FALSE;
        HostDisplay().ApplyControl(*control);
        // The owner hears of the change after the display is told of it, and may change it again.
        if (list->selected != before)
            NotifyOwner(*control, LN_SELECT);
        return TRUE;
    }
    case WM_CHAR:
        if (!IsEnterKey(mp1, mp2))
            return FALSE;
        NotifyOwner(*control, LN_ENTER);
        return TRUE;
    case WM_BUTTON1DBLCLK:
        NotifyOwner(*control, LN_ENTER);
        return TRUE;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    HostDisplay().ApplyControl(*control);
    return result;
}

} // namespace platform
