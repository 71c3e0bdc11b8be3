// Every public call of the platform layer has a body in the headless backend: this test
// references each one, links only platform_headless, and checks that each, given a handle
// that names nothing or an argument it refuses, fails harmlessly with its error id.
#include "platform/desktop_notice.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/pmcontrols.h"
#include "platform/pmerr.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"
#include "platform/prf.h"
#include "platform/resources.h"
#include "platform/status_icon.h"
#include "platform/tcpip.h"
#include "platform/usage.h"
#include "platform/wpobject.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace {

// A handle of a generation no table has handed out.
constexpr LHANDLE kStale = 0xBEEF0007;
// A resource id that must stay unregistered in this binary. The WinLoadMenu and GpiLoadBitmap rows
// expect PMERR_RESOURCE_NOT_FOUND for it and the Find...Resource rows expect a null pointer, so a
// resource registered under this number would break them all.
constexpr ULONG kUnknownId = 4711;

// The window procedure for the WinRegisterClass row. That row passes a stale anchor block and
// expects a refusal, so no window is ever meant to run this; it only has to have the right
// signature.
MRESULT NoProc(HWND, ULONG, MPARAM, MPARAM)
{
    return 0;
}

// The body of the thread that the DosCreateThread row starts. Nobody waits for that thread, so it
// may still be running when the row's lambda has returned or the test has ended; it must therefore
// touch no local of the row and no shared state.
void Nothing(ULONG) {}

// A state folder no store can be made in, so the usage calls touch no real one.
void NoStateFolder()
{
    ::setenv("TARNWICK_STATE_DIR", "/proc/tarnwick-no-such-folder", 1);
}

// No session bus to reach, so the secret calls keep their secrets for this run alone.
void NoSessionBus()
{
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/proc/tarnwick-no-such-bus", 1);
    ::unsetenv("DISPLAY");
}

// One row of the table: a call with its arguments built in, and the two things it must leave
// behind, a return value and a last error. The rows are filled in by position, so a change in the
// order of these fields changes the meaning of every row.
struct PublicCall {
    // Printed when a check of the row fails; without it a failure would show two numbers and not
    // say which call gave them.
    const char* name;
    // A plain function pointer, so a row's lambda can capture nothing and has to make its own
    // buffers and structures. Handles, flags, counts and enum values are all widened to one 64-bit
    // type; the braces in std::int64_t{...} reject a narrowing conversion at compile time, and the
    // scoped enums need a static_cast. The DiscoverRouters row makes no call: it reads the
    // function's address through a volatile pointer, which keeps the reference in the binary so
    // that the linker must find a body.
    std::int64_t (*call)();
    // What the lambda must return, which for some rows is a computed answer and not a failure.
    // MonthStart(20823, 14) starts from 5 January 2027, counted in days from 1970, and must go
    // back over the year's end to 14 December 2026, day 20801. LocalHour({-1, 0}) must be -1, as
    // one second before the epoch lies in the hour before it, so the division rounds down and not
    // towards zero. LocalDay({86'399, 1}) adds up to 86400 seconds, the first second of day 1.
    std::int64_t result;
    // The bare error code, without its severity, which the test adds. A 0 is checked too: the call
    // must leave no error at all. WinIsWindow has 0 because "no" is a proper answer to its
    // question, while WinIsWindowVisible, given the same stale handle, must record
    // PMERR_INVALID_HWND. The WinGetLastError row has 0 because its own lambda has already read,
    // and so cleared, the error that WinTerminate left.
    USHORT error; // 0 when the call records none
};

// clang-format off
const PublicCall kPublicCalls[] = {
    // pmwin.h
    {"WinInitialize", [] { const HAB hab = WinInitialize(0); return std::int64_t{hab != NULLHANDLE && WinTerminate(hab)}; }, 1, 0},
    {"WinTerminate", [] { return std::int64_t{WinTerminate(kStale)}; }, FALSE, PMERR_INVALID_HAB},
    {"WinCreateMsgQueue", [] { return std::int64_t{WinCreateMsgQueue(kStale, 0)}; }, NULLHANDLE, PMERR_INVALID_HAB},
    {"WinDestroyMsgQueue", [] { return std::int64_t{WinDestroyMsgQueue(kStale)}; }, FALSE, PMERR_INVALID_HMQ},
    {"WinGetLastError", [] { WinTerminate(kStale); return std::int64_t{WinGetLastError(NULLHANDLE)}; },
     MAKEERRORID(SEVERITY_ERROR, PMERR_INVALID_HAB), 0},
    {"WinRegisterClass", [] { return std::int64_t{WinRegisterClass(kStale, "C", NoProc, 0, 0)}; }, FALSE, PMERR_INVALID_HAB},
    {"WinCreateWindow", [] { return std::int64_t{WinCreateWindow(HWND_DESKTOP, "none", "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr)}; },
     NULLHANDLE, PMERR_INVALID_CLASS},
    {"WinCreateStdWindow", [] { ULONG flags = 0; HWND client = NULLHANDLE;
                                // The parent is the real desktop and both pointers lead to locals,
                                // which leaves the class name as the thing to refuse. "none" is
                                // registered by no row, and the WinRegisterClass row fails on
                                // purpose, so the expected error is PMERR_INVALID_CLASS and not
                                // one about a window.
                                return std::int64_t{WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "none", "", 0, NULLHANDLE, 1, &client)}; },
     NULLHANDLE, PMERR_INVALID_CLASS},
    {"WinDestroyWindow", [] { return std::int64_t{WinDestroyWindow(kStale)}; }, FALSE, PMERR_INVALID_HWND},
    {"WinIsWindow", [] { return std::int64_t{WinIsWindow(NULLHANDLE, kStale)}; }, FALSE, 0},
    {"WinDefWindowProc", [] { return static_cast<std::int64_t>(WinDefWindowProc(kStale, WM_CLOSE, 0, 0)); }, 0, 0},
    {"WinGetMsg", [] { QMSG qmsg{}; return std::int64_t{WinGetMsg(kStale, &qmsg, NULLHANDLE, 0, 0)}; }, FALSE, PMERR_INVALID_HAB},
    {"WinDispatchMsg", [] { const QMSG qmsg{kStale, WM_USER, 0, 0, 0, {0, 0}, 0};
                            // The anchor block is null here as well, but the expected error is
                            // PMERR_INVALID_HWND: the window handle inside the message is what
                            // must be refused.
                            return static_cast<std::int64_t>(WinDispatchMsg(NULLHANDLE, &qmsg)); }, 0, PMERR_INVALID_HWND},
    {"WinPostMsg", [] { return std::int64_t{WinPostMsg(kStale, WM_USER, 0, 0)}; }, FALSE, PMERR_INVALID_HWND},
    {"WinSendMsg", [] { return static_cast<std::int64_t>(WinSendMsg(kStale, WM_USER, 0, 0)); }, 0, PMERR_INVALID_HWND},
    {"WinClaimUserProfile", [] { return std::int64_t{WinClaimUserProfile(kStale)}; }, TRUE, 0},
    {"WinSetWindowPos", [] { return std::int64_t{WinSetWindowPos(kStale, HWND_TOP, 0, 0, 1, 1, SWP_MOVE)}; }, FALSE, PMERR_INVALID_HWND},
    {"WinQueryWindowPos", [] { SWP swp{}; return std::int64_t{WinQueryWindowPos(kStale, &swp)}; }, FALSE, PMERR_INVALID_HWND},
    {"WinQueryWindowRect", [] { RECTL rect{}; return std::int64_t{WinQueryWindowRect(kStale, &rect)}; }, FALSE, PMERR_INVALID_HWND},
    {"WinQueryWindow", [] { return std::int64_t{WinQueryWindow(kStale, QW_PARENT)}; }, NULLHANDLE, PMERR_INVALID_HWND},
    {"WinWindowFromID", [] { return std::int64_t{WinWindowFromID(kStale, FID_CLIENT)}; }, NULLHANDLE, PMERR_INVALID_HWND},
    {"WinEnableWindow", [] { return std::int64_t{WinEnableWindow(kStale, TRUE)}; }, FALSE, PMERR_INVALID_HWND},
    {"WinIsWindowVisible", [] { return std::int64_t{WinIsWindowVisible(kStale)}; }, FALSE, PMERR_INVALID_HWND},
    {"WinEnableWindowUpdate", [] { return std::int64_t{WinEnableWindowUpdate(kStale, TRUE)}; }, FALSE, PMERR_INVALID_HWND},
    {"WinSetKeepAbove", [] { return std::int64_t{WinSetKeepAbove(kStale, TRUE)}; }, FALSE, PMERR_INVALID_HWND},
    {"WinSetFocus", [] { return std::int64_t{WinSetFocus(HWND_DESKTOP, kStale)}; }, FALSE, PMERR_INVALID_HWND},
    {"WinSetWindowText", [] { return std::int64_t{WinSetWindowText(kStale, "t")}; }, FALSE, PMERR_INVALID_HWND},
    {"WinSetAccessibleTexts", [] { const PCSZ texts[] = {"row"}; return std::int64_t{WinSetAccessibleTexts(kStale, 1, texts)}; },
     FALSE, PMERR_INVALID_HWND},
    {"WinSetAccessibleDescriptions", [] { const PCSZ texts[] = {"row"}; return std::int64_t{WinSetAccessibleDescriptions(kStale, 1, texts)}; },
     FALSE, PMERR_INVALID_HWND},
    {"WinQueryWindowText", [] { std::array<char, 8> text{}; return std::int64_t{WinQueryWindowText(kStale, text.size(), text.data())}; },
     0, PMERR_INVALID_HWND},
    // Without a display the desktop has no size.
    {"WinQuerySysValue", [] { return std::int64_t{WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN)}; }, 0, 0},
    {"WinQueryPointerPos", [] { return std::int64_t{WinQueryPointerPos(HWND_DESKTOP, nullptr)}; }, FALSE, PMERR_INVALID_PARAMETERS},
    {"WinTrackRect", [] { return std::int64_t{WinTrackRect(HWND_DESKTOP, NULLHANDLE, nullptr)}; }, FALSE, PMERR_INVALID_PARAMETERS},
    {"WinSetPresParam", [] { const LONG rgb = 0; return std::int64_t{WinSetPresParam(kStale, PP_FOREGROUNDCOLOR, sizeof rgb, &rgb)}; },
     FALSE, PMERR_INVALID_HWND},
    {"WinQueryPresParam", [] { LONG rgb = 0; return std::int64_t{WinQueryPresParam(kStale, PP_FOREGROUNDCOLOR, 0, nullptr, sizeof rgb, &rgb, 0)}; },
     0, PMERR_INVALID_HWND},
    {"WinGetPS", [] { return std::int64_t{WinGetPS(kStale)}; }, NULLHANDLE, PMERR_INVALID_HWND},
    {"WinReleasePS", [] { return std::int64_t{WinReleasePS(kStale)}; }, FALSE, PMERR_INVALID_HPS},
    {"WinBeginPaint", [] { return std::int64_t{WinBeginPaint(kStale, NULLHANDLE, nullptr)}; }, NULLHANDLE, PMERR_INVALID_HWND},
    {"WinEndPaint", [] { return std::int64_t{WinEndPaint(kStale)}; }, FALSE, PMERR_INVALID_HPS},
    {"WinInvalidateRect", [] { return std::int64_t{WinInvalidateRect(kStale, nullptr, FALSE)}; }, FALSE, PMERR_INVALID_HWND},
    {"WinScrollWindow", [] { const RECTL rect{0, 0, 4, 4}; return std::int64_t{WinScrollWindow(kStale, -1, 0, &rect, nullptr, NULLHANDLE, nullptr, SW_INVALIDATERGN)}; },
     RGN_ERROR, PMERR_INVALID_HWND},
    {"WinFillRect", [] { const RECTL rect{0, 0, 1, 1}; return std::int64_t{WinFillRect(kStale, &rect, CLR_BLACK)}; }, FALSE, PMERR_INVALID_HPS},
    {"WinLoadMenu", [] { return std::int64_t{WinLoadMenu(HWND_DESKTOP, NULLHANDLE, kUnknownId)}; }, NULLHANDLE, PMERR_RESOURCE_NOT_FOUND},
    {"WinPopupMenu", [] { return std::int64_t{WinPopupMenu(HWND_DESKTOP, HWND_DESKTOP, kStale, 0, 0, 0, 0)}; }, FALSE, PMERR_INVALID_HWND},
    // Nobody can press a button of a box that no display shows.
    {"WinMessageBox", [] { return std::int64_t{WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "t", "c", 1, MB_OK)}; }, 0, 0},
    // Nor can anyone choose in a font or colour dialog.
    {"WinChooseFont", [] { std::array<char, 50> font{"10.System VIO"}; return std::int64_t{WinChooseFont(HWND_DESKTOP, font.data(), font.size())}; }, FALSE, 0},
    {"WinChooseColour", [] { LONG rgb = 0; return std::int64_t{WinChooseColour(HWND_DESKTOP, "c", &rgb)}; }, FALSE, 0},
    // pmgpi.h
    {"GpiCreateLogColorTable", [] { return std::int64_t{GpiCreateLogColorTable(kStale, 0, LCOLF_RGB, 0, 0, nullptr)}; }, FALSE, PMERR_INVALID_HPS},
    {"GpiSetColor", [] { return std::int64_t{GpiSetColor(kStale, CLR_BLACK)}; }, FALSE, PMERR_INVALID_HPS},
    {"GpiQueryColor", [] { return std::int64_t{GpiQueryColor(kStale)}; }, CLR_ERROR, PMERR_INVALID_HPS},
    {"GpiQueryRGBColor", [] { return std::int64_t{GpiQueryRGBColor(kStale, 0, CLR_WHITE)}; }, CLR_ERROR, PMERR_INVALID_HPS},
    {"GpiMove", [] { const POINTL at{1, 1}; return std::int64_t{GpiMove(kStale, &at)}; }, FALSE, PMERR_INVALID_HPS},
    {"GpiLine", [] { const POINTL to{1, 1}; return std::int64_t{GpiLine(kStale, &to)}; }, GPI_ERROR, PMERR_INVALID_HPS},
    {"GpiCharString", [] { return std::int64_t{GpiCharString(kStale, 1, "x")}; }, GPI_ERROR, PMERR_INVALID_HPS},
    {"GpiQueryCharStringPos", [] { std::array<POINTL, 2> at{}; return std::int64_t{GpiQueryCharStringPos(kStale, 0, 1, "x", nullptr, at.data())}; },
     FALSE, PMERR_INVALID_HPS},
    {"GpiQueryTextBox", [] { std::array<POINTL, TXTBOX_COUNT> box{}; return std::int64_t{GpiQueryTextBox(kStale, 1, "x", TXTBOX_COUNT, box.data())}; },
     FALSE, PMERR_INVALID_HPS},
    {"GpiQueryFontMetrics", [] { FONTMETRICS fm{}; return std::int64_t{GpiQueryFontMetrics(kStale, sizeof fm, &fm)}; }, FALSE, PMERR_INVALID_HPS},
    {"GpiSetCharBox", [] { const SIZEF box{0, MAKEFIXED(8, 0)}; return std::int64_t{GpiSetCharBox(kStale, &box)}; }, FALSE, PMERR_INVALID_HPS},
    {"GpiRectVisible", [] { const RECTL rect{0, 0, 1, 1}; return std::int64_t{GpiRectVisible(kStale, &rect)}; }, RVIS_ERROR, PMERR_INVALID_HPS},
    {"GpiLoadBitmap", [] { return std::int64_t{GpiLoadBitmap(NULLHANDLE, NULLHANDLE, kUnknownId, 0, 0)}; }, NULLHANDLE, PMERR_RESOURCE_NOT_FOUND},
    {"GpiDeleteBitmap", [] { return std::int64_t{GpiDeleteBitmap(kStale)}; }, FALSE, PMERR_INVALID_HBITMAP},
    // prf.h
    {"PrfOpenProfile", [] { return std::int64_t{PrfOpenProfile(NULLHANDLE, "")}; }, NULLHANDLE, PMERR_INVALID_PARAMETERS},
    {"PrfCloseProfile", [] { return std::int64_t{PrfCloseProfile(kStale)}; }, FALSE, PMERR_INVALID_INI_FILE_HANDLE},
    {"PrfQueryProfileSize", [] { ULONG size = 0; return std::int64_t{PrfQueryProfileSize(kStale, "a", "k", &size)}; },
     FALSE, PMERR_INVALID_INI_FILE_HANDLE},
    {"PrfQueryProfileData", [] { std::array<char, 4> data{}; ULONG size = data.size();
                                 // The size goes in as the room in the buffer, 4 bytes. Buffer and
                                 // size are both valid, so the stale profile handle is the only
                                 // thing left to refuse.
                                 return std::int64_t{PrfQueryProfileData(kStale, "a", "k", data.data(), &size)}; },
     FALSE, PMERR_INVALID_INI_FILE_HANDLE},
    {"PrfWriteProfileData", [] { return std::int64_t{PrfWriteProfileData(kStale, "a", "k", "v", 1)}; }, FALSE, PMERR_INVALID_INI_FILE_HANDLE},
    // wpobject.h
    {"WinQueryObject", [] { return std::int64_t{WinQueryObject("<NO_SUCH_OBJECT>")}; }, NULLHANDLE, WPERR_OBJECT_NOT_FOUND},
    {"WinOpenObject", [] { return std::int64_t{WinOpenObject(kStale, OPEN_DEFAULT, FALSE)}; }, FALSE, WPERR_OBJECT_NOT_FOUND},
    {"WinQueryObjectPath", [] { std::array<char, 8> path{}; return std::int64_t{WinQueryObjectPath(kStale, path.data(), path.size())}; },
     FALSE, WPERR_OBJECT_NOT_FOUND},
    // tcpip.h
    {"socket", [] { return std::int64_t{tcpip::socket(0, 0, 0)}; }, -1, 0},
    {"os2_ioctl", [] { std::array<char, 4> buffer{}; return std::int64_t{tcpip::os2_ioctl(-1, 0, buffer.data(), buffer.size())}; }, -1, 0},
    {"RankInterfaceTypes", [] { return std::int64_t{tcpip::RankInterfaceTypes(-1, {}, {})}; }, -1, 0},
    {"HideInterfaceNames", [] { return std::int64_t{tcpip::HideInterfaceNames(-1, {})}; }, -1, 0},
    {"soclose", [] { return std::int64_t{tcpip::soclose(-1)}; }, -1, 0},
    // usage.h
    {"WallSeconds", [] { return std::int64_t{usage::WallSeconds() > 0}; }, 1, 0},
    {"LocalUtcOffset", [] { return std::int64_t{std::abs(usage::LocalUtcOffset(usage::WallSeconds())) <= 18 * 3600}; }, 1, 0},
    {"RecordUsage", [] { NoStateFolder(); return static_cast<std::int64_t>(usage::RecordUsage({}, {}, {})); },
     static_cast<std::int64_t>(usage::WriteOutcome::Failed), 0},
    {"SetUsagePlan", [] { NoStateFolder(); return static_cast<std::int64_t>(usage::SetUsagePlan("lo", {})); },
     static_cast<std::int64_t>(usage::WriteOutcome::Failed), 0},
    {"TakeAllowanceNotice", [] { return std::int64_t{usage::TakeAllowanceNotice().has_value()}; }, 0, 0},
    {"MonthStart", [] { return usage::MonthStart(20823, 14); }, 20801, 0},
    // desktop_notice.h
    {"ShowNotice", [] { bool taken = true; desktop::ShowNotice("t", "b", [&taken](bool answer) { taken = answer; }); return std::int64_t{taken}; }, 0, 0},
    {"WaitForNoticeAnswers", [] { desktop::WaitForNoticeAnswers(); return std::int64_t{0}; }, 0, 0},
    // status_icon.h
    {"StatusAreaMissing", [] { return std::int64_t{desktop::StatusAreaMissing().empty()}; }, 0, 0},
    {"ShowStatusIcon", [] { return std::int64_t{desktop::ShowStatusIcon(kStale, 0, {}, "t")}; }, 0, 0},
    {"RemoveStatusIcon", [] { desktop::RemoveStatusIcon(); return std::int64_t{0}; }, 0, 0},
    {"TakeUsageNotice", [] { return std::int64_t{usage::TakeUsageNotice().has_value()}; }, 0, 0},
    {"UsageNoticeWaiting", [] { return std::int64_t{usage::UsageNoticeWaiting()}; }, 0, 0},
    {"LocalHour", [] { return usage::LocalHour({-1, 0}); }, -1, 0},
    {"LocalDay", [] { return usage::LocalDay({86'399, 1}); }, 1, 0},
    {"ReadUsage", [] { NoStateFolder(); return static_cast<std::int64_t>(usage::ReadUsage(0, 1).outcome); },
     static_cast<std::int64_t>(usage::ReadOutcome::NoStore), 0},
    // devices.h: nothing is sent anywhere; discovery, which would ask the network, is only
    // linked, and a listing of no address asks nobody.
    {"StartPolling", [] { devices::StartPolling({}, std::chrono::seconds{1}); return std::int64_t{0}; }, 0, 0},
    {"LatestAnswers", [] { std::array<devices::LinkAnswer, 1> a{}; return static_cast<std::int64_t>(devices::LatestAnswers(a)); }, 0, 0},
    {"StopPolling", [] { devices::StopPolling(); return std::int64_t{0}; }, 0, 0},
    {"DiscoverRouters", [] { const volatile auto discover = &devices::DiscoverRouters; return std::int64_t{discover != nullptr}; }, 1, 0},
    {"ListInterfaces", [] { return std::int64_t{devices::ListInterfaces({devices::Protocol::Snmp, "", devices::SnmpVersion::V2c, "", "public", {}}, std::chrono::seconds{1}).has_value()}; }, 0, 0},
    {"KeepSecret", [] { NoSessionBus(); return static_cast<std::int64_t>(devices::KeepSecret({devices::Protocol::Snmp, "192.0.2.1", devices::SnmpVersion::V2c, "", "x", {}})); },
     static_cast<std::int64_t>(devices::SecretKept::ForThisRun), 0},
    {"FindSecret", [] { NoSessionBus(); return std::int64_t{devices::FindSecret({devices::Protocol::Snmp, "192.0.2.1", devices::SnmpVersion::V2c, "", "", {}}) == "x"}; }, 1, 0},
    {"ForgetSecret", [] { NoSessionBus(); devices::ForgetSecret({devices::Protocol::Snmp, "192.0.2.1", devices::SnmpVersion::V2c, "", "", {}});
                          // This lookup proves something only because the KeepSecret row stored
                          // "x" for the same protocol, address and version, and the FindSecret row
                          // has just found it there. The three rows must stay in this order: with
                          // KeepSecret gone or moved down, FindSecret fails, and this check would
                          // pass even if ForgetSecret did nothing.
                          return std::int64_t{devices::FindSecret({devices::Protocol::Snmp, "192.0.2.1", devices::SnmpVersion::V2c, "", "", {}}).empty()}; }, 1, 0},
    // dos.h
    {"DosSleep", [] { return std::int64_t{DosSleep(0)}; }, NO_ERROR, 0},
    {"DosCreateThread", [] { TID tid = 0; return std::int64_t{DosCreateThread(&tid, Nothing, 0, CREATE_READY, 4096)}; }, NO_ERROR, 0},
    // resources.h
    {"WinRegisterResources", [] { WinRegisterResources(ResourceTable{}); return std::int64_t{0}; }, 0, 0},
    {"FindMenuResource", [] { return std::int64_t{platform::FindMenuResource(kUnknownId) != nullptr}; }, 0, 0},
    {"FindDialogResource", [] { return std::int64_t{platform::FindDialogResource(kUnknownId) != nullptr}; }, 0, 0},
    {"FindBitmapResource", [] { return std::int64_t{platform::FindBitmapResource(kUnknownId) != nullptr}; }, 0, 0},
    {"FindIconResource", [] { return std::int64_t{platform::FindIconResource(kUnknownId) != nullptr}; }, 0, 0},
};
// clang-format on

TEST(HeadlessPlatform, EveryPublicCallHasABodyThatFailsWithItsErrorId)
{
    // This anchor block has to outlive the WinInitialize row, which makes and ends another one on
    // the same thread; the loop goes on reading errors through this one afterwards.
    const HAB hab = WinInitialize(0);
    // Window calls expect a thread that has a message queue, so it is made before the first row; a
    // row's error then comes from its own bad handle or argument.
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    // This covers the anchor block too, since WinCreateMsgQueue answers NULLHANDLE for one it does
    // not know. It is an ASSERT because the rows would mean little without the queue.
    ASSERT_NE(hmq, NULLHANDLE);
    // The rows run in table order in one process, and what one leaves behind reaches the next.
    // RecordUsage points the state folder at a path that cannot be made, and the later
    // TakeAllowanceNotice, TakeUsageNotice and UsageNoticeWaiting rows count on that without
    // setting it themselves. A new row that touches the usage store must come after it or call
    // NoStateFolder itself.
    for (const PublicCall& c : kPublicCalls) {
        // Reading the last error also clears it. This read drops whatever the set-up or an earlier
        // row left, so the id found after the call belongs to that call alone.
        WinGetLastError(hab);
        // The call runs exactly once, and before the error is read. EXPECT lets the loop go on
        // after a mismatch, so one run reports every row that is wrong.
        EXPECT_EQ(c.call(), c.result) << c.name;
        // The severity is added only to a code that is not 0: MAKEERRORID of SEVERITY_ERROR and 0
        // would not be 0, and the rows that expect no error would fail.
        EXPECT_EQ(WinGetLastError(hab), c.error ? MAKEERRORID(SEVERITY_ERROR, c.error) : 0) << c.name;
    }
    // The queue was made under the anchor block, so it goes first and the anchor block last.
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

} // namespace
