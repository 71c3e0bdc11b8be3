// The dialogs the window's commands open, and the dialog window the Startup-objects
// dialog addresses while it runs.
#pragma once

#include "platform/pmwin.h"

// The Interval or Startup-objects dialog last loaded; written by the window procedure on the
// main thread when the load returns, so it is not yet set during WM_INITDLG.
extern HWND currentDialog;

// The version line and the animated modem; any command closes it.
MRESULT AboutDialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Sets the update interval: OK takes the spin button's value into winInt.
MRESULT IntervalDialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Edits the list of desktop objects opened when a dial-up connection comes up.
MRESULT StartupObjectsDialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// What the usage store counted of each link, as bar charts of its days and months, and the
// link's month start and allowance, which OK and Apply store. Its charts are windows of the
// class kUsageChartClass (dialogs/usage_chart.h), registered before it is loaded.
MRESULT UsageDialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Lists the hidden links; Show takes the chosen one off the list, OK keeps the list as it then
// stands, Cancel as it was.
MRESULT HiddenLinksDialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
// The Colours dialog (1120), owned by the client: its buttons give the client a background or
// text colour from the desktop's colour dialog, or the desktop's own pair, each as the
// presentation-parameter change a drop makes; a note tells when the text would not stand out.
MRESULT ColoursDialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
// The devices whose links have rows: adds a router that discovery found or one by its address,
// or interfaces of an SNMP agent, and removes a device. Each change is saved at once and the
// devices are asked from then on; the secrets go to the secret store.
MRESULT DevicesDialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
