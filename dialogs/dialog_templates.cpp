// The dialog templates: About, Interval, Colours, Startup objects, Usage, Hidden links and
// Devices. Positions and sizes are dialog units with the origin at the bottom left; controls are
// listed in creation order, which is also their tab order.
#include "dialogs/resource_ids.h"
#include "dialogs/resource_tables.h"
#include "dialogs/usage_chart.h"

#include "platform/pmcontrols.h"
#include "platform/pmwin.h"

#include <array>
#include <bit>

namespace {

constexpr PCSZ kDialogFont = "8.Helv";
constexpr ULONG kDialogStyle = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER;

// A static text at the top left of its rectangle.
constexpr ULONG kLabel = SS_TEXT | DT_LEFT | DT_TOP;
constexpr ULONG kButton = BS_PUSHBUTTON | WS_TABSTOP;
// A bitmap static names its bitmap resource.
constexpr PCSZ kAnimationBitmap = "#1041";
static_assert(kBmpLampsLit == 1041);

// Every control is visible.
constexpr ControlTemplate Control(PCSZ windowClass, ULONG id, PCSZ text, SHORT x, SHORT y,
                                  SHORT cx, SHORT cy, ULONG style,
                                  std::span<const PresParamTemplate> presParams = {})
{
    return {windowClass, id, text, x, y, cx, cy, style | WS_VISIBLE, presParams};
}

// The version line stands out in dark red.
constexpr auto kVersionColour = std::bit_cast<std::array<BYTE, sizeof(ULONG)>>(ULONG{0xC80000});
constexpr std::array kVersionParams = {PresParamTemplate{PP_FOREGROUNDCOLOR, kVersionColour}};

constexpr std::array kAboutControls = {
    Control(WC_STATIC, kCtlAnimation, kAnimationBitmap, 12, 47, 20, 20, SS_BITMAP | WS_GROUP),
    Control(WC_STATIC, kCtlVersion, "Tarnwick 1.00", 33, 56, 150, 8,
            SS_TEXT | DT_CENTER | DT_VCENTER | WS_GROUP, kVersionParams),
    Control(WC_STATIC, kCtlNotice, "Watches your TCP/IP interfaces.", 6, 38, 180, 8,
            kLabel | WS_GROUP),
    Control(WC_STATIC, kCtlContact, "Free software; no warranty.", 36, 30, 150, 8,
            kLabel | WS_GROUP),
    Control(WC_BUTTON, kCtlOk, "OK", 75, 11, 40, 14, kButton | BS_DEFAULT),
};

constexpr std::array kColoursControls = {
    Control(WC_BUTTON, kCtlBackground, "~Background...", 8, 42, 58, 14, kButton | WS_GROUP),
    Control(WC_BUTTON, kCtlText, "~Text...", 71, 42, 58, 14, kButton),
    Control(WC_BUTTON, kCtlDesktopDefault, "~Desktop default", 134, 42, 58, 14, kButton),
    Control(WC_STATIC, kCtlContrastNote, "", 8, 26, 184, 8, kLabel | WS_GROUP),
    Control(WC_BUTTON, kCtlOk, "OK", 80, 5, 40, 14, kButton | BS_DEFAULT | WS_GROUP),
};

constexpr std::array kIntervalControls = {
    Control(WC_STATIC, kCtlIntervalLabel, "Update interval (seconds)", 20, 23, 80, 8,
            kLabel | WS_GROUP),
    Control(WC_SPINBUTTON, kCtlIntervalSpin, "", 100, 21, 29, 12,
            SPBS_NUMERICONLY | SPBS_JUSTRIGHT | SPBS_MASTER | SPBS_FASTSPIN | WS_TABSTOP |
                WS_GROUP),
    Control(WC_BUTTON, kCtlOk, "OK", 50, 5, 40, 14, kButton | BS_DEFAULT | WS_GROUP),
    Control(WC_BUTTON, kCtlCancel, "Cancel", 110, 5, 40, 14, kButton),
};

// The chosen list on the left, the available list on the right, and between them the
// buttons that move entries from one to the other.
constexpr std::array kStartupControls = {
    Control(WC_STATIC, kCtlWorkArea, "", 8, 26, 400, 168, SS_GROUPBOX | WS_GROUP),
    Control(WC_BUTTON, kCtlAdd, "<<< Add <<<", 185, 126, 47, 14, kButton),
    Control(WC_BUTTON, kCtlRemove, ">> Remove >>", 185, 106, 47, 14, kButton),
    Control(WC_BUTTON, kCtlIdentify, "Identify <<<", 185, 66, 47, 14, kButton),
    Control(WC_BUTTON, kCtlTryThis, "Try this <<<", 185, 46, 47, 14, kButton),
    Control(WC_STATIC, kCtlAnimation, kAnimationBitmap, 197, 162, 20, 20, SS_BITMAP | WS_GROUP),
    Control(WC_LISTBOX, kCtlChosenList, "", 16, 35, 165, 145, WS_TABSTOP),
    Control(WC_LISTBOX, kCtlAvailableList, "", 234, 35, 165, 145, WS_TABSTOP),
    Control(WC_STATIC, kCtlChosenLabel, "Objectids to start on dialup connection", 20, 181, 165,
            8, kLabel | WS_GROUP),
    Control(WC_STATIC, kCtlAvailableLabel, "Available Objectids on system", 238, 181, 165, 8,
            kLabel | WS_GROUP),
    Control(WC_BUTTON, kCtlOk, "OK", 137, 9, 47, 14, kButton | WS_GROUP),
    Control(WC_BUTTON, kCtlCancel, "Cancel", 232, 9, 47, 14, kButton),
};

// The links on the left; their last 31 days and 12 months on the right, the chosen bar's
// figures under them; the plan of the chosen link below, what became of it on the line under.
constexpr ULONG kMnemonicLabel = kLabel | DT_MNEMONIC | WS_GROUP;
constexpr std::array kUsageControls = {
    Control(WC_STATIC, kCtlUsageLinksLabel, "~Interfaces", 8, 184, 90, 8, kMnemonicLabel),
    Control(WC_LISTBOX, kCtlUsageLinks, "", 8, 58, 90, 124, WS_TABSTOP | WS_GROUP),
    Control(WC_STATIC, kCtlUsageDaysLabel, "Last 31 ~days", 106, 184, 120, 8, kMnemonicLabel),
    Control(kUsageChartClass, kCtlUsageDays, "Last 31 days", 106, 124, 236, 58, WS_TABSTOP | WS_GROUP),
    Control(WC_STATIC, kCtlUsageMonthsLabel, "Last 12 ~months", 106, 114, 120, 8, kMnemonicLabel),
    Control(kUsageChartClass, kCtlUsageMonths, "Last 12 months", 106, 68, 236, 44, WS_TABSTOP | WS_GROUP),
    Control(WC_STATIC, kCtlUsageFigures, "", 106, 56, 236, 8, kLabel | WS_GROUP),
    Control(WC_STATIC, kCtlUsageStartLabel, "Month ~starts on day", 8, 40, 76, 8, kMnemonicLabel),
    Control(WC_SPINBUTTON, kCtlUsageStart, "", 86, 38, 30, 12,
            SPBS_NUMERICONLY | SPBS_JUSTRIGHT | SPBS_MASTER | WS_TABSTOP | WS_GROUP),
    Control(WC_STATIC, kCtlUsageAllowanceLabel, "~Allowance a month", 126, 40, 70, 8, kMnemonicLabel),
    Control(WC_ENTRYFIELD, kCtlUsageAllowance, "", 198, 38, 60, 12, WS_TABSTOP | WS_GROUP),
    Control(WC_BUTTON, kCtlUsageReceivedOnly, "~Received only", 266, 38, 76, 12,
            BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP),
    Control(WC_STATIC, kCtlUsageMessage, "", 8, 24, 334, 8, kLabel | WS_GROUP),
    Control(WC_BUTTON, kCtlUsageApply, "A~pply", 8, 5, 47, 14, kButton | WS_GROUP),
    Control(WC_BUTTON, kCtlOk, "OK", 238, 5, 47, 14, kButton | BS_DEFAULT),
    Control(WC_BUTTON, kCtlCancel, "Cancel", 295, 5, 47, 14, kButton),
};

// The hidden names, each with its box, over the field that adds one; what became of the name
// typed on the line under.
constexpr std::array kHiddenLinksControls = {
    Control(WC_STATIC, kCtlHiddenLabel, "~Hidden links (no row, no title, nothing started)", 8, 154, 200, 8,
            kMnemonicLabel),
    Control(WC_LISTBOX, kCtlHiddenList, "", 8, 70, 200, 82, LS_CHECKITEMS | WS_TABSTOP | WS_GROUP),
    Control(WC_STATIC, kCtlFamilyNote, "A name ending in * hides every link whose name begins so.", 8, 58, 200,
            8, kLabel | WS_GROUP),
    Control(WC_STATIC, kCtlHiddenNameLabel, "~Name or family", 8, 42, 58, 8, kMnemonicLabel),
    Control(WC_ENTRYFIELD, kCtlHiddenName, "", 68, 40, 84, 12, WS_TABSTOP | WS_GROUP),
    Control(WC_BUTTON, kCtlHiddenAdd, "~Add", 161, 39, 47, 14, kButton | WS_GROUP),
    Control(WC_STATIC, kCtlHiddenMessage, "", 8, 26, 200, 8, kLabel | WS_GROUP),
    Control(WC_BUTTON, kCtlOk, "OK", 100, 7, 47, 14, kButton | BS_DEFAULT | WS_GROUP),
    Control(WC_BUTTON, kCtlCancel, "Cancel", 160, 7, 47, 14, kButton),
};

// Where a device comes from on the left (the routers found, a router by address), an SNMP agent
// and its interfaces on the right, the devices shown below. The routers found come first, so
// the dialog opens on them and Enter adds the one chosen.
constexpr std::array kDevicesControls = {
    Control(WC_STATIC, kCtlDevFoundLabel, "Routers ~found", 8, 224, 150, 8, kMnemonicLabel),
    Control(WC_LISTBOX, kCtlDevFound, "", 8, 172, 150, 50, WS_TABSTOP | WS_GROUP),
    Control(WC_STATIC, kCtlDevFoundStatus, "", 8, 162, 150, 8, kLabel | WS_GROUP),
    Control(WC_STATIC, kCtlDevRouterLabel, "Router by ~description address", 8, 149, 150, 8, kMnemonicLabel),
    Control(WC_ENTRYFIELD, kCtlDevRouter, "", 8, 136, 150, 12, WS_TABSTOP | WS_GROUP),
    Control(WC_STATIC, kCtlDevHostLabel, "SNMP ~host", 170, 225, 182, 8, kMnemonicLabel),
    Control(WC_ENTRYFIELD, kCtlDevHost, "", 170, 212, 182, 12, WS_TABSTOP | WS_GROUP),
    Control(WC_STATIC, kCtlDevUserLabel, "~User (SNMPv3)", 170, 201, 182, 8, kMnemonicLabel),
    Control(WC_ENTRYFIELD, kCtlDevUser, "", 170, 188, 182, 12, WS_TABSTOP | WS_GROUP),
    Control(WC_STATIC, kCtlDevSecretLabel, "~Passphrase or community", 170, 177, 182, 8, kMnemonicLabel),
    Control(WC_ENTRYFIELD, kCtlDevSecret, "", 170, 164, 182, 12, ES_UNREADABLE | WS_TABSTOP | WS_GROUP),
    Control(WC_BUTTON, kCtlDevV2c, "SNMP v~2c with a community", 170, 150, 182, 12,
            BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP),
    Control(WC_BUTTON, kCtlDevListLinks, "~List interfaces", 170, 132, 70, 14, kButton | WS_GROUP),
    Control(WC_STATIC, kCtlDevLinksLabel, "~Interfaces", 170, 120, 182, 8, kMnemonicLabel),
    Control(WC_LISTBOX, kCtlDevLinks, "", 170, 50, 182, 68, WS_TABSTOP | WS_GROUP),
    Control(WC_BUTTON, kCtlDevAdd, "~Add", 170, 30, 47, 14, kButton | BS_DEFAULT | WS_GROUP),
    Control(WC_STATIC, kCtlDevShownLabel, "Devices ~shown", 8, 120, 150, 8, kMnemonicLabel),
    Control(WC_LISTBOX, kCtlDevShown, "", 8, 50, 150, 68, WS_TABSTOP | WS_GROUP),
    Control(WC_BUTTON, kCtlDevRemove, "~Remove", 8, 30, 47, 14, kButton | WS_GROUP),
    Control(WC_STATIC, kCtlDevMessage, "", 8, 6, 280, 16, kLabel | WS_GROUP),
    Control(WC_BUTTON, kCtlCancel, "Close", 305, 6, 47, 14, kButton | WS_GROUP),
};

constexpr std::array kDialogs = {
    DialogTemplate{kAboutDialog, "Tarnwick", 120, 100, 190, 70, kDialogStyle, FCF_TITLEBAR,
                   kDialogFont, kAboutControls},
    DialogTemplate{kIntervalDialog, "Interval time after current interval", 12, 46, 200, 40,
                   kDialogStyle, FCF_TITLEBAR | FCF_SYSMENU, kDialogFont, kIntervalControls},
    DialogTemplate{kColoursDialog, "Colours", 12, 46, 200, 62, kDialogStyle, FCF_TITLEBAR | FCF_SYSMENU,
                   kDialogFont, kColoursControls},
    DialogTemplate{kStartupDialog, "What to start on dialup success...", 120, 45, 415, 195,
                   kDialogStyle, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, kDialogFont,
                   kStartupControls},
    DialogTemplate{kUsageDialog, "Usage", 100, 40, 350, 196, kDialogStyle,
                   FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, kDialogFont, kUsageControls},
    DialogTemplate{kHiddenLinksDialog, "Hidden links", 120, 50, 216, 166, kDialogStyle,
                   FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, kDialogFont, kHiddenLinksControls},
    DialogTemplate{kDevicesDialog, "Devices", 100, 30, 360, 236, kDialogStyle,
                   FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, kDialogFont, kDevicesControls},
};

} // namespace

std::span<const DialogTemplate> ProgramDialogs()
{
    return kDialogs;
}
