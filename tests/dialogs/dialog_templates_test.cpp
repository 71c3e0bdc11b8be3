// The program's three dialog templates, loaded by the platform's dialog manager: every control
// is there with its text and state, and the controls answer their messages.
#include "dialogs/resource_ids.h"
#include "dialogs/resources.h"

#include "platform/pmcontrols.h"
#include "platform/pmwin.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// One row of what a loaded dialog must contain. The parameterised test looks the control up by its
// id, then compares its window text with this one. An id has to be unique within its dialog but
// not across dialogs: kCtlOk and kCtlAnimation appear in several cases.
struct ExpectedControl {
    ULONG id;
    std::string text;
};

struct TemplateCase {
    ULONG dialog;
    std::string title;
    std::vector<ExpectedControl> controls;
};

// Filled by RecordingProc while a dialog loads and emptied in SetUp, so a count from an earlier
// test cannot leak into the next.
std::vector<ULONG> initSeen; // the test thread only

// Notes WM_INITDLG and hands every message on to WinDefDlgProc. The tests therefore see the
// templates with the platform's default behaviour, in which a command dismisses the dialog with
// its id as the result.
MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_INITDLG)
        initSeen.push_back(msg);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

std::string Text(HWND hwnd)
{
    // Zero-filled, so a query that writes nothing yields an empty string. A text of 100 characters
    // or more would be cut here and fail its comparison.
    std::array<char, 100> buffer{};
    WinQueryWindowText(hwnd, buffer.size(), buffer.data());
    return buffer.data();
}

class DialogTemplates : public ::testing::TestWithParam<TemplateCase> {
protected:
    void SetUp() override
    {
        initSeen.clear();
        // The templates have to be registered before a test calls WinLoadDlg, and the message
        // queue below needs the handle that WinInitialize returns.
        RegisterProgramResources();
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, because the queue was created on hab.
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};

TEST_P(DialogTemplates, LoadWithEveryControlEnabledAndDismissOnACommand)
{
    const TemplateCase& c = GetParam();
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RecordingProc, NULLHANDLE,
                                   c.dialog, nullptr);
    // Stops the test here, since the lookups and messages below need a real window.
    ASSERT_NE(dialog, NULLHANDLE);
    // The list must hold exactly one entry: the dialog got WM_INITDLG during WinLoadDlg, and not
    // twice.
    EXPECT_EQ(initSeen, std::vector<ULONG>{WM_INITDLG});
    EXPECT_EQ(Text(dialog), c.title);
    for (const ExpectedControl& control : c.controls) {
        const HWND item = WinWindowFromID(dialog, control.id);
        ASSERT_NE(item, NULLHANDLE) << control.id;
        EXPECT_EQ(Text(item), control.text) << control.id;
        EXPECT_TRUE(WinIsWindowEnabled(item)) << control.id;
    }
    // Posted before the modal loop starts. WinProcessDlg blocks until the dialog is dismissed, so
    // the command has to be waiting in the queue already.
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(kCtlOk), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    EXPECT_EQ(WinProcessDlg(dialog), kCtlOk);
    EXPECT_TRUE(WinDestroyWindow(dialog));
}

// An empty text is an expectation too: list boxes, the spin button and the work area must come up
// with no window text.
INSTANTIATE_TEST_SUITE_P(
    Program, DialogTemplates,
    ::testing::Values(
        TemplateCase{kAboutDialog,
                     "Tarnwick",
                     {{kCtlAnimation, "#1041"}, {kCtlVersion, "Tarnwick 1.00"}, {kCtlOk, "OK"}}},
        TemplateCase{kIntervalDialog,
                     "Interval time after current interval",
                     {{kCtlIntervalLabel, "Update interval (seconds)"},
                      {kCtlIntervalSpin, ""},
                      {kCtlOk, "OK"},
                      {kCtlCancel, "Cancel"}}},
        TemplateCase{kStartupDialog,
                     "What to start on dialup success...",
                     {{kCtlWorkArea, ""},
                      {kCtlAdd, "<<< Add <<<"},
                      {kCtlRemove, ">> Remove >>"},
                      {kCtlIdentify, "Identify <<<"},
                      {kCtlTryThis, "Try this <<<"},
                      {kCtlAnimation, "#1041"},
                      {kCtlChosenList, ""},
                      {kCtlAvailableList, ""},
                      {kCtlChosenLabel, "Objectids to start on dialup connection"},
                      {kCtlAvailableLabel, "Available Objectids on system"},
                      {kCtlOk, "OK"},
                      {kCtlCancel, "Cancel"}}}),
    [](const ::testing::TestParamInfo<TemplateCase>& test) {
        // The dialog number keeps the generated test names distinct, which GoogleTest requires
        // within a suite.
        return "dialog" + std::to_string(test.param.dialog);
    });

// Borrows the set-up of DialogTemplates for tests written with TEST_F. These have no parameter, so
// GetParam must not be called in them.
class ProgramDialog : public DialogTemplates {};

TEST_F(ProgramDialog, AboutPictureShowsItsOwnBitmapAndTakesOthers)
{
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RecordingProc, NULLHANDLE,
                                   kAboutDialog, nullptr);
    const HWND picture = WinWindowFromID(dialog, kCtlAnimation);
    // The template's own picture is kept first, so that it can be put back after the control has
    // been emptied with a zero handle.
    const MRESULT own = WinSendMsg(picture, SM_QUERYHANDLE, 0, 0);
    EXPECT_NE(own, 0u);
    EXPECT_TRUE(WinSendMsg(picture, SM_SETHANDLE, 0, 0));
    EXPECT_EQ(WinSendMsg(picture, SM_QUERYHANDLE, 0, 0), 0u);
    EXPECT_TRUE(WinSendMsg(picture, SM_SETHANDLE, own, 0));
    EXPECT_EQ(WinSendMsg(picture, SM_QUERYHANDLE, 0, 0), own);
}

TEST_F(ProgramDialog, IntervalSpinTakesTheRangeAndEnterPressesOk)
{
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RecordingProc, NULLHANDLE,
                                   kIntervalDialog, nullptr);
    const HWND spin = WinWindowFromID(dialog, kCtlIntervalSpin);
    // The upper limit comes first in this message, then the lower one: the range is 1 to 30.
    WinSendMsg(spin, SPBM_SETLIMITS, MPFROMLONG(30), MPFROMLONG(1));
    WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(12), 0);
    WinSetWindowText(spin, "x");
    LONG value = 0;
    // "x" is no number, so the query reports failure, yet it still delivers 12, the last valid
    // value.
    EXPECT_FALSE(WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(&value), 0));
    EXPECT_EQ(value, 12);
    // The key is sent, not posted, so it has been handled before WinProcessDlg is called, which
    // then returns the result of the default button.
    WinSendMsg(dialog, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, VK_NEWLINE));
    EXPECT_EQ(WinProcessDlg(dialog), kCtlOk);
}

TEST_F(ProgramDialog, StartupListsKeepTheirOwnItemsAndEnterDoesNothingWithoutADefault)
{
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RecordingProc, NULLHANDLE,
                                   kStartupDialog, nullptr);
    const HWND chosen = WinWindowFromID(dialog, kCtlChosenList);
    const HWND available = WinWindowFromID(dialog, kCtlAvailableList);
    // Inserted as "<b>" and then "<a>", so finding "<a>" at index 0 below proves that the list
    // sorts and does not append.
    WinSendMsg(available, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_SORTASCENDING)),
               MPFROMP("<b>"));
    WinSendMsg(available, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_SORTASCENDING)),
               MPFROMP("<a>"));
    EXPECT_EQ(WinSendMsg(available, LM_QUERYITEMCOUNT, 0, 0), 2u);
    EXPECT_EQ(WinSendMsg(chosen, LM_QUERYITEMCOUNT, 0, 0), 0u);
    std::array<char, 260> text{};
    // The first parameter packs the item index and the size of the buffer, the second points to
    // the buffer.
    WinSendMsg(available, LM_QUERYITEMTEXT, MPFROM2SHORT(0, text.size()), MPFROMP(text.data()));
    EXPECT_STREQ(text.data(), "<a>");
    // With no default button Enter is reported as not handled and the dialog stays open. Esc must
    // then still be able to end it with DID_CANCEL.
    EXPECT_FALSE(WinSendMsg(dialog, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1),
                            MPFROM2SHORT(0, VK_NEWLINE)));
    WinSendMsg(dialog, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, VK_ESC));
    EXPECT_EQ(WinProcessDlg(dialog), DID_CANCEL);
}

} // namespace
