/*
 * Shows a link's usage charts and lets its plan be edited and stored. On WM_INITDLG, FillList
 * reads the store once into shown, fills the list and selects the first link; a selection comes
 * back as LN_SELECT to ShowLink, which fills the charts and fields. Apply and OK go through
 * SavePlan, which checks the fields, writes a changed plan and then brings shown up to date. The
 * list must keep the order of shown.report.interfaces, since ChosenLink uses the list's index
 * there.
 */
#include "dialogs/allowance_text.h"
#include "dialogs/dialogs.h"
#include "dialogs/resource_ids.h"
#include "dialogs/usage_bars.h"
#include "dialogs/usage_chart.h"
#include "platform/pmcontrols.h"
#include "platform/usage.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// What the dialog read of the store when it opened, and today's local date then. Main thread.
struct UsageShown {
    usage::UsageReport report;
    std::int64_t today = 0;
};
UsageShown shown;

constexpr std::array kEditing = {kCtlUsageLinks, kCtlUsageDays, kCtlUsageMonths, kCtlUsageStart,
                                 kCtlUsageAllowance, kCtlUsageReceivedOnly, kCtlUsageApply};

void Say(HWND dialog, ULONG id, const std::string& text)
{
    WinSetDlgItemText(dialog, id, text.c_str());
}

std::string LinkItem(const usage::InterfaceUsage& link)
{
    if (link.description.empty() || link.description == link.name)
        return link.name;
    return link.name + " (" + link.description + ")";
}

// The link chosen in the list; nullptr when none is.
usage::InterfaceUsage* ChosenLink(HWND dialog)
{
    // The cast to SHORT makes LIT_NONE negative, so the range test below catches an empty
    // selection as well.
    const auto index = static_cast<SHORT>(LONGFROMMR(WinSendMsg(WinWindowFromID(dialog, kCtlUsageLinks),
                                                                LM_QUERYSELECTION,
                                                                MPFROMSHORT(static_cast<USHORT>(LIT_FIRST)), 0)));
    if (index < 0 || static_cast<std::size_t>(index) >= shown.report.interfaces.size())
        return nullptr;
    return &shown.report.interfaces[static_cast<std::size_t>(index)];
}

// Both charts share one line of figures, so it tells of the chart that was passed last.
void ShowChosenFigures(HWND dialog, ULONG chart)
{
    const UsageBar* bar = ChosenBar(dialog, chart);
    Say(dialog, kCtlUsageFigures, bar ? BarFigures(*bar) : std::string());
}

void ShowCharts(HWND dialog, const usage::InterfaceUsage& link)
{
    SetChartBars(dialog, kCtlUsageDays, DayBars(link, shown.today));
    SetChartBars(dialog, kCtlUsageMonths, MonthBars(link, shown.today));
    // SetChartBars sends no kChartChosen, so the figures are refreshed here, from the day chart's
    // last bar, which is today.
    ShowChosenFigures(dialog, kCtlUsageDays);
}

// The chosen link's charts and plan, as stored.
void ShowLink(HWND dialog)
{
    const usage::InterfaceUsage* link = ChosenLink(dialog);
    if (!link)
        return;
    // Everything below is overwritten from shown, so edits that were not applied are lost when
    // another link is chosen.
    ShowCharts(dialog, *link);
    WinSendMsg(WinWindowFromID(dialog, kCtlUsageStart), SPBM_SETCURRENTVALUE, MPFROMLONG(link->monthStartDay), 0);
    Say(dialog, kCtlUsageAllowance, AllowanceText(link->allowance));
    WinSendMsg(WinWindowFromID(dialog, kCtlUsageReceivedOnly), BM_SETCHECK, MPFROMLONG(link->receivedOnly ? 1 : 0),
               0);
    Say(dialog, kCtlUsageMessage, "");
}

void FillList(HWND dialog)
{
    const std::int64_t now = usage::WallSeconds();
    // Fixed once at opening: the range read and the charts both count back from this day, so they
    // still match if midnight passes while the dialog is open.
    shown.today = usage::LocalDay({now, usage::LocalUtcOffset(now)});
    shown.report = usage::ReadUsage(shown.today - kUsageDaysRead, shown.today);
    // Without a store, or with one that cannot be read, there is nothing to choose or to edit:
    // the dialog says why and only closes.
    if (shown.report.outcome != usage::ReadOutcome::Read || shown.report.interfaces.empty()) {
        // OK is not among these controls. With no link chosen SavePlan has nothing to store and
        // returns true, so OK still closes the dialog.
        for (const ULONG id : kEditing)
            WinEnableWindow(WinWindowFromID(dialog, id), FALSE);
        Say(dialog, kCtlUsageMessage,
            shown.report.outcome == usage::ReadOutcome::Unreadable
                ? "The usage store cannot be read: " + shown.report.problem
                : std::string("Nothing has been counted yet: usage is kept from the first minute the "
                              "program watches a link."));
        return;
    }
    const HWND list = WinWindowFromID(dialog, kCtlUsageLinks);
    // Appended in the report's order, which ChosenLink relies on. The string built for an item
    // lives until WinSendMsg has returned.
    for (const usage::InterfaceUsage& link : shown.report.interfaces)
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), MPFROMP(LinkItem(link).c_str()));
    // Comes last because the selection leads to ShowLink, which needs both the filled list and
    // shown.
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
}

// The plan the fields hold, or nullopt when one of them holds what is no plan, which the
// dialog then says, the field given the focus.
std::optional<usage::UsagePlan> PlanOfFields(HWND dialog)
{
    usage::UsagePlan plan;
    const HWND start = WinWindowFromID(dialog, kCtlUsageStart);
    LONG day = 1;
    // The length of 0 asks the spin button for the number itself, stored in day, rather than for
    // its text.
    if (!WinSendMsg(start, SPBM_QUERYVALUE, MPFROMP(&day), MPFROM2SHORT(0, SPBQ_UPDATEIFVALID))) {
        Say(dialog, kCtlUsageMessage, "The month starts on a day from 1 to 28.");
        WinSetFocus(HWND_DESKTOP, start);
        return std::nullopt;
    }
    plan.monthStartDay = static_cast<int>(day);
    const HWND field = WinWindowFromID(dialog, kCtlUsageAllowance);
    // An entry longer than 63 characters is cut to that before it is read.
    std::array<char, 64> text{};
    WinQueryWindowText(field, static_cast<LONG>(text.size()), text.data());
    const AllowanceEntry allowance = ReadAllowance(text.data());
    if (!allowance.understood) {
        Say(dialog, kCtlUsageMessage,
            "The allowance is a number and a unit, as 20 GiB or 500 MB, or nothing for none.");
        WinSetFocus(HWND_DESKTOP, field);
        return std::nullopt;
    }
    plan.allowance = allowance.bytes;
    plan.receivedOnly = LONGFROMMR(WinSendMsg(WinWindowFromID(dialog, kCtlUsageReceivedOnly), BM_QUERYCHECK, 0, 0)) != 0;
    return plan;
}

// Stores the fields' plan for the chosen link; false, with the reason said, when it was not.
bool SavePlan(HWND dialog)
{
    usage::InterfaceUsage* link = ChosenLink(dialog);
    if (!link)
        return true;
    const std::optional<usage::UsagePlan> plan = PlanOfFields(dialog);
    if (!plan)
        return false;
    // The field shows the allowance as it is kept.
    Say(dialog, kCtlUsageAllowance, AllowanceText(plan->allowance));
    if (plan->monthStartDay == link->monthStartDay && plan->allowance == link->allowance &&
        plan->receivedOnly == link->receivedOnly)
        return true;
    // Busy and Failed return with link unchanged, so the fields still differ from it and the next
    // Apply or OK tries the write again.
    switch (usage::SetUsagePlan(link->name, *plan)) {
    case usage::WriteOutcome::Written:
        break;
    case usage::WriteOutcome::Busy:
        Say(dialog, kCtlUsageMessage, "Another program is writing the usage store: try again in a moment.");
        return false;
    case usage::WriteOutcome::Failed:
        Say(dialog, kCtlUsageMessage, "The plan could not be saved: the usage store cannot be written.");
        return false;
    }
    // Worked out before link takes the new plan, after which the two would be equal. Only the
    // start day changes the months' ranges, so other edits leave the charts and their chosen bars
    // alone.
    const bool monthsMoved = plan->monthStartDay != link->monthStartDay;
    link->monthStartDay = plan->monthStartDay;
    link->allowance = plan->allowance;
    link->receivedOnly = plan->receivedOnly;
    if (monthsMoved)
        ShowCharts(dialog, *link);
    Say(dialog, kCtlUsageMessage, "Saved for " + link->name + ".");
    return true;
}

} // namespace

MRESULT UsageDialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        // Set before FillList, whose selection leads to ShowLink setting the current value. The
        // upper limit goes first; 28 is the last day that each month has.
        WinSendMsg(WinWindowFromID(dialog, kCtlUsageStart), SPBM_SETLIMITS, MPFROMLONG(28), MPFROMLONG(1));
        FillList(dialog);
        break;
    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == kCtlUsageLinks && SHORT2FROMMP(mp1) == LN_SELECT)
            ShowLink(dialog);
        else if (SHORT2FROMMP(mp1) == kChartChosen)
            ShowChosenFigures(dialog, SHORT1FROMMP(mp1));
        return 0;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case kCtlUsageApply:
            SavePlan(dialog);
            // Returning here keeps the dialog open, since WinDefDlgProc dismisses it on
            // WM_COMMAND.
            return 0;
        case kCtlOk:
            // Input that is no plan keeps the dialog open, saying why.
            if (!SavePlan(dialog))
                return 0;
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
