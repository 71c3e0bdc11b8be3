// Dialogs and their controls in the window core, without a display: loading from templates,
// the modal loop, the default dialog procedure, and the control messages and notifications.
#include "platform/pmcontrols.h"
#include "platform/pmerr.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"
#include "platform/resources.h"
#include "support/dialog_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr ULONG kPlainDialog = 501; // no default button, no system menu
constexpr ULONG kCrampedDialog = 502; // texts wider than the template gives them
// Both the only button of the plain dialog and the command DialogKeys posts to end a dialog that
// its key left open.
constexpr ULONG kOther = 16;

// The button lacks the default style, so Enter finds nothing to press in this dialog.
constexpr std::array kPlainControls = {
    ControlTemplate{WC_BUTTON, kOther, "Other", 4, 4, 40, 14,
                    WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, {}},
};
// In the nominal font the label's 40 units are 60 pixels, while its 25 characters need 200. The
// label ends at unit 44, exactly where the spin button starts, so widening the label alone would
// cover its neighbour.
constexpr std::array kCrampedControls = {
    ControlTemplate{WC_STATIC, kLabel, "Update interval (seconds)", 4, 20, 40, 8,
                    WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP, {}},
    ControlTemplate{WC_SPINBUTTON, kSpin, "", 44, 18, 20, 12, WS_VISIBLE | WS_TABSTOP, {}},
    ControlTemplate{WC_BUTTON, kOk, ">> Remove >>", 4, 4, 30, 14,
                    WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, {}},
};
constexpr std::array kDialogs = {
    kTestDialog,
    DialogTemplate{kPlainDialog, "Plain", 0, 0, 100, 30, WS_VISIBLE, FCF_TITLEBAR, "8.Helv",
                   kPlainControls},
    DialogTemplate{kCrampedDialog, "A title longer than the dialog is wide", 0, 0, 70, 40,
                   WS_VISIBLE, FCF_TITLEBAR, "8.Helv", kCrampedControls},
};
// Runs inside WM_INITDLG, while WinLoadDlg has not returned yet.
std::function<void(HWND)> onInit;

// The procedure behind most dialogs here. It records the messages the tests compare, runs the hook
// during WM_INITDLG, answers the private messages itself and leaves the rest to WinDefDlgProc,
// which is what is under test.
MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Only these are kept. The tests compare the whole record exactly, and other window traffic
    // would break that.
    if (msg == WM_INITDLG || msg == WM_COMMAND || msg == WM_CONTROL || msg == WM_CLOSE ||
        msg >= WM_USER) {
        seen.push_back({msg, mp1, mp2});
        if (msg == WM_INITDLG && onInit)
            onInit(hwnd);
    }
    // The answer is one more than the first parameter, so a sender can tell that its message was
    // really handled: 41 comes back as 42.
    if (msg >= WM_USER)
        return LONGFROMMP(mp1) + 1;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// The record reduced to message numbers, for tests where the parameters do not matter.
std::vector<ULONG> Messages()
{
    std::vector<ULONG> msgs;
    for (const Seen& s : seen)
        msgs.push_back(s.msg);
    return msgs;
}

std::string Text(HWND hwnd)
{
    // Filled with zeros, so a query that writes nothing reads as an empty text. Longer texts are
    // cut to 99 characters.
    std::array<char, 100> buffer{};
    WinQueryWindowText(hwnd, buffer.size(), buffer.data());
    return buffer.data();
}

class DialogCore : public DialogFixture {
protected:
    DialogCore() : DialogFixture(RecordingProc, kDialogs) {}

    void SetUp() override
    {
        // The hook is global and usually captures a test's locals by reference. Left in place it
        // would run in the next test's load, after those locals are gone.
        onInit = nullptr;
        ASSERT_NO_FATAL_FAILURE(DialogFixture::SetUp());
    }

    // Loads but does not run the dialog. WM_INITDLG has been handled by the time this returns, so
    // the record already holds it unless the test clears it.
    HWND Load(ULONG id = kDialog, HWND owner = HWND_DESKTOP)
    {
        const HWND dlg = WinLoadDlg(HWND_DESKTOP, owner, RecordingProc, NULLHANDLE, id, nullptr);
        EXPECT_NE(dlg, NULLHANDLE);
        return dlg;
    }

    // Looks in the dialog member, so that has to be assigned first; inside the WM_INITDLG hook it
    // is not yet.
    HWND Item(ULONG id) const { return WinWindowFromID(dialog, id); }

    HWND dialog = NULLHANDLE;
};

TEST_F(DialogCore, InitDlgArrivesInsideTheLoadWithEveryControlInPlace)
{
    // Only its address matters: the same pointer has to arrive as the second parameter of
    // WM_INITDLG.
    int createParams = 0;
    std::string labelDuringInit;
    // Uses the handle it is given, since WinLoadDlg has yet to return the one that the dialog
    // member will hold.
    onInit = [&](HWND dlg) {
        labelDuringInit = Text(WinWindowFromID(dlg, kLabel));
        WinSetDlgItemText(dlg, kLabel, "Changed");
    };
    dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RecordingProc, NULLHANDLE, kDialog,
                        &createParams);
    ASSERT_NE(dialog, NULLHANDLE);
    ASSERT_EQ(Messages(), std::vector<ULONG>{WM_INITDLG});
    EXPECT_EQ(seen[0].mp1, MPFROMHWND(Item(kList))) << "the first tab stop is offered the focus";
    EXPECT_EQ(seen[0].mp2, MPFROMP(&createParams));
    EXPECT_EQ(labelDuringInit, "Version");
    EXPECT_EQ(Text(Item(kLabel)), "Changed");
    EXPECT_EQ(WinQueryWindow(Item(kOk), QW_OWNER), dialog);
    EXPECT_EQ(WinQueryWindow(Item(kOk), QW_PARENT), dialog);
}

TEST_F(DialogCore, ControlsCarryTheirTemplatesIdsTextsStatesAndParameters)
{
    dialog = Load();
    struct Expected {
        ULONG id;
        const char* text;
        BOOL enabled;
    };
    // The button's text keeps its mnemonic mark, and the picture's text is its resource number
    // with a leading sign, both unaltered from the template. Cancel starts disabled, which later
    // tests rely on.
    for (const Expected& e : {Expected{kLabel, "Version", TRUE}, Expected{kPicture, "#77", TRUE},
                              Expected{kList, "", TRUE}, Expected{kOk, "~OK", TRUE},
                              Expected{kCancel, "Cancel", FALSE}}) {
        const HWND item = Item(e.id);
        ASSERT_NE(item, NULLHANDLE) << e.id;
        EXPECT_EQ(Text(item), e.text) << e.id;
        EXPECT_EQ(WinIsWindowEnabled(item), e.enabled) << e.id;
    }
    EXPECT_EQ(Item(999), NULLHANDLE);
    EXPECT_EQ(Text(dialog), "Test dialog");

    ULONG colour = 0;
    // Without inheritance the colour can only come from the label itself. The font below is asked
    // for with inheritance allowed, so it may be found at the dialog.
    EXPECT_EQ(WinQueryPresParam(Item(kLabel), PP_FOREGROUNDCOLOR, 0, nullptr, 4, &colour,
                                QPF_NOINHERIT),
              4u);
    EXPECT_EQ(colour, 0xC80000u);
    std::array<char, 20> font{};
    EXPECT_GT(WinQueryPresParam(Item(kOk), PP_FONTNAMESIZE, 0, nullptr, font.size(), font.data(), 0),
              0u)
        << "controls take the dialog's font";
    EXPECT_STREQ(font.data(), "8.Helv");

    ASSERT_TRUE(WinEnableWindow(Item(kCancel), TRUE));
    EXPECT_TRUE(WinIsWindowEnabled(Item(kCancel)));
    ASSERT_TRUE(WinEnableWindow(Item(kOk), FALSE));
    EXPECT_FALSE(WinIsWindowEnabled(Item(kOk)));
}

TEST_F(DialogCore, DialogUnitsBecomePixelsFromTheBottomLeft)
{
    dialog = Load();
    // Without a display the dialog font is a nominal 6 by 13 pixel cell and frames have no
    // decoration: x units are 6/4 pixels, y units 13/8.
    SWP swp{};
    ASSERT_TRUE(WinQueryWindowPos(dialog, &swp));
    // Halves round up: a height of 60 units is 97.5 pixels and becomes 98, as 4 units up from the
    // bottom, 6.5 pixels, become 7.
    EXPECT_EQ((std::array{swp.x, swp.y, swp.cx, swp.cy}), (std::array<LONG, 4>{30, 49, 300, 98}));
    ASSERT_TRUE(WinQueryWindowPos(Item(kOk), &swp));
    EXPECT_EQ((std::array{swp.x, swp.y, swp.cx, swp.cy}), (std::array<LONG, 4>{105, 7, 60, 23}));
}

// Without a display every character is 8 pixels wide, more than the nominal cell's 6.
TEST_F(DialogCore, TooNarrowATemplateWidensAsAWholeUntilEveryTextFits)
{
    dialog = Load(kCrampedDialog);
    const auto rect = [](HWND hwnd) {
        SWP swp{};
        EXPECT_TRUE(WinQueryWindowPos(hwnd, &swp));
        return swp;
    };
    // Measures with the window's own presentation space. The concatenation point is where a
    // following text would begin, so its x is the full advance of the text.
    const auto textWidth = [](HWND hwnd) {
        const HPS ps = WinGetPS(hwnd);
        POINTL box[TXTBOX_COUNT]{};
        std::string text = Text(hwnd);
        GpiQueryTextBox(ps, static_cast<LONG>(text.size()), text.data(), TXTBOX_COUNT, box);
        WinReleasePS(ps);
        return box[TXTBOX_CONCAT].x;
    };
    // The label is the furthest short, needing 200 pixels where it has 60. The title needs 304 of
    // 105 and the button 96 of 45, so a widening that suits the label leaves room for the others.
    const SWP label = rect(Item(kLabel));
    const SWP spin = rect(Item(kSpin));
    const SWP button = rect(Item(kOk));
    EXPECT_GE(label.cx, textWidth(Item(kLabel)));
    EXPECT_GE(button.cx, textWidth(Item(kOk)));
    EXPECT_LE(label.x + label.cx, spin.x) << "the arrangement is kept: the label ends where the spin button starts";
    EXPECT_GE(rect(dialog).cx, textWidth(dialog)) << "the title fits";
    // 8 units are 13 pixels: the widening applies to widths only.
    EXPECT_EQ(label.cy, 13) << "heights keep the font's line";
}

TEST_F(DialogCore, DialogOwnedByAWindowIsCentredOnIt)
{
    ASSERT_TRUE(WinRegisterClass(hab, "OWNER", WinDefWindowProc, 0, 0));
    ULONG flags = 0;
    HWND client = NULLHANDLE;
    const HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "OWNER", "", 0, NULLHANDLE, 1, &client);
    ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 1000, 500, 400, 200, SWP_MOVE | SWP_SIZE));
    // The owner passed is the client window, but the centre expected is the frame's, at 1200 and
    // 600. With a dialog of 300 by 98 pixels that puts its corner at 1050 and 551.
    dialog = Load(kDialog, client);
    SWP swp{};
    ASSERT_TRUE(WinQueryWindowPos(dialog, &swp));
    EXPECT_EQ(swp.x + swp.cx / 2, 1000 + 400 / 2);
    EXPECT_EQ(swp.y + swp.cy / 2, 500 + 200 / 2);
}

TEST_F(DialogCore, UnknownTemplateLoadsNothing)
{
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RecordingProc, NULLHANDLE, 4242, nullptr),
              NULLHANDLE);
    // Read before the next failing call, so that the error belongs to WinLoadDlg.
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_RESOURCE_NOT_FOUND);
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, RecordingProc, NULLHANDLE, 4242, nullptr),
              DID_ERROR);
    // The procedure was never called, not even with WM_INITDLG.
    EXPECT_TRUE(seen.empty());
}

// How the user's keys and the frame's Close reach the dialog, and what it returns.
struct KeyCase {
    const char* what;
    ULONG dialog;
    ULONG msg;
    // Used for WM_CHAR only; the WM_CLOSE cases leave it 0.
    USHORT key;
    bool disableOk;
    std::vector<Seen> expected; // after WM_INITDLG, until the dialog is dismissed
    ULONG result;
};

// The first parameter of a key press: a virtual key, repeated once, with no key-up flag. The key
// itself travels in the high half of the second parameter.
MPARAM KeyDown()
{
    return MPFROM2SHORT(KC_VIRTUALKEY, 1);
}

class DialogKeys : public DialogCore, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeys, MapToTheDefaultButtonOrToCancel)
{
    const KeyCase& c = GetParam();
    dialog = Load(c.dialog);
    if (c.disableOk)
        WinEnableWindow(Item(kOk), FALSE);
    // The key is sent, so any command it causes is in the queue before the closing command posted
    // below. The order decides the result: the first command handled ends the dialog, and the
    // other is never recorded.
    if (c.msg == WM_CHAR)
        WinSendMsg(dialog, WM_CHAR, KeyDown(), MPFROM2SHORT(0, c.key));
    else
        WinPostMsg(dialog, c.msg, 0, 0);
    // Whatever the key did, this command ends the dialog afterwards.
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(kOther), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    EXPECT_EQ(WinProcessDlg(dialog), c.result) << c.what;
    // Drops the WM_INITDLG that loading recorded, leaving what the key or the close caused.
    seen.erase(seen.begin());
    EXPECT_EQ(seen, c.expected) << c.what;
}

// Cancel comes with a source other than a button, because it does not go through one: the plain
// dialog has no Cancel button, and in the test dialog it is disabled. Enter really presses the
// default button, so its command names a push button as the source.
const Seen kCancelCommand{WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE)};
const Seen kOkCommand{WM_COMMAND, MPFROMSHORT(kOk), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE)};
const Seen kOtherCommand{WM_COMMAND, MPFROMSHORT(kOther), MPFROM2SHORT(CMDSRC_OTHER, FALSE)};
const Seen kClose{WM_CLOSE, 0, 0};

// The close itself is recorded in both Close cases. With a system menu a cancel follows it;
// without one nothing follows, and the dialog runs on until the posted command. The cases are
// named by number because a test name may not contain the spaces of the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeys,
    ::testing::Values(
        KeyCase{"Enter presses the default button", kDialog, WM_CHAR, VK_NEWLINE, false,
                {kOkCommand}, kOk},
        KeyCase{"keypad Enter too", kDialog, WM_CHAR, VK_ENTER, false, {kOkCommand}, kOk},
        KeyCase{"Enter does nothing when the default button is disabled", kDialog, WM_CHAR,
                VK_NEWLINE, true, {kOtherCommand}, kOther},
        KeyCase{"Enter does nothing without a default button", kPlainDialog, WM_CHAR, VK_NEWLINE,
                false, {kOtherCommand}, kOther},
        KeyCase{"Esc cancels", kDialog, WM_CHAR, VK_ESC, false, {kCancelCommand}, DID_CANCEL},
        KeyCase{"Esc cancels a dialog without a system menu", kPlainDialog, WM_CHAR, VK_ESC,
                false, {kCancelCommand}, DID_CANCEL},
        KeyCase{"Close cancels through the system menu", kDialog, WM_CLOSE, 0, false,
                {kClose, kCancelCommand}, DID_CANCEL},
        KeyCase{"Close is not offered without a system menu", kPlainDialog, WM_CLOSE, 0, false,
                {kClose, kOtherCommand}, kOther}),
    [](const ::testing::TestParamInfo<KeyCase>& test) { return "case" + std::to_string(test.index); });

TEST_F(DialogCore, ButtonClickPostsItsCommandUnlessDisabled)
{
    dialog = Load();
    // A disabled button refuses the click and posts nothing, so the command that ends the loop
    // below can only be OK's.
    EXPECT_FALSE(WinSendMsg(Item(kCancel), BM_CLICK, 0, 0));
    EXPECT_TRUE(WinSendMsg(Item(kOk), BM_CLICK, 0, 0));
    EXPECT_EQ(Messages(), std::vector<ULONG>{WM_INITDLG}) << "the command is posted, not sent";
    EXPECT_EQ(WinProcessDlg(dialog), kOk);
    EXPECT_EQ(seen.back(), kOkCommand);
}

TEST_F(DialogCore, ModalLoopServesOtherThreadsSendsAndPostsUntilDismissed)
{
    const HWND main = ObjectWindow();
    dialog = Load();
    // Drops WM_INITDLG, so that exactly three messages are expected afterwards.
    seen.clear();
    std::atomic<MRESULT> sent{0};
    std::thread other([&] {
        // A thread needs its own anchor block and message queue before it may send to windows of
        // another thread.
        const HAB anchor = WinInitialize(0);
        const HMQ queue = WinCreateMsgQueue(anchor, 0);
        WinPostMsg(main, WM_USER + 1, 0, 0);
        // Blocks until the main thread, inside the modal loop, has answered. The post before it
        // does not wait, which is why the two may be handled in either order.
        sent = WinSendMsg(main, WM_USER + 2, MPFROMLONG(41), 0);
        // The dialog's own controls answer another thread too.
        WinSendMsg(WinWindowFromID(dialog, kList), LM_INSERTITEM, MPFROMSHORT(LIT_END),
                   MPFROMP("from afar"));
        WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_OK), 0);
        WinDestroyMsgQueue(queue);
        WinTerminate(anchor);
    });
    // The loop has to run before the join: the other thread's sends are answered only from here,
    // and joining first would leave both threads waiting.
    EXPECT_EQ(WinProcessDlg(dialog), DID_OK);
    other.join();
    EXPECT_EQ(sent, 42u);
    // The send may overtake the post; the command the other thread queued last ends the loop.
    std::vector<ULONG> msgs = Messages();
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs.back(), WM_COMMAND);
    // Sorts all but the last, since only the place of the final command is certain.
    std::sort(msgs.begin(), msgs.end() - 1);
    EXPECT_EQ(msgs, (std::vector<ULONG>{WM_USER + 1, WM_USER + 2, WM_COMMAND}));
    EXPECT_EQ(WinSendMsg(Item(kList), LM_QUERYITEMCOUNT, 0, 0), 1u);
}

// A procedure that keeps its dialog open whatever the command.
MRESULT StubbornProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Swallows the command before it is recorded or reaches the default procedure, so neither a
    // dismissal nor an entry in the record can come from it.
    return msg == WM_COMMAND ? 0 : RecordingProc(hwnd, msg, mp1, mp2);
}

// The program is ending (a shut-down signal posts WM_QUIT) while a dialog runs: the dialog ends
// as its Cancel would, even under a procedure that ignores Cancel, and the quit is left for the
// message loop, which then ends.
TEST_F(DialogCore, AQuitEndsTheDialogAsCancelAndIsLeftForTheMessageLoop)
{
    for (const PFNWP procedure : {RecordingProc, StubbornProc}) {
        dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, procedure, NULLHANDLE, kDialog, nullptr);
        ASSERT_NE(dialog, NULLHANDLE);
        seen.clear();
        std::thread ender([&] { WinPostMsg(dialog, WM_QUIT, 0, 0); });
        // Joined before the loop starts, so the quit is already in the queue when WinProcessDlg
        // begins.
        ender.join();
        EXPECT_EQ(WinProcessDlg(dialog), DID_CANCEL);
        // The other procedure records no commands, so there is nothing to compare for it.
        if (procedure == RecordingProc) {
            EXPECT_EQ(seen, (std::vector<Seen>{{WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE)}}));
        }
        QMSG qmsg{};
        // WinGetMsg returns FALSE for WM_QUIT alone, which shows that the dialog's loop put the
        // quit back instead of consuming it.
        EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
        EXPECT_EQ(qmsg.msg, WM_QUIT);
        // WinProcessDlg ends the loop but leaves the window, so it is destroyed here before the
        // next round loads another.
        WinDestroyWindow(dialog);
    }
}

TEST_F(DialogCore, DialogBoxDestroysTheDialogAndADismissalInInitEndsItAtOnce)
{
    // WinDlgBox returns only the result, so the handle is taken out through the hook to ask about
    // the window afterwards.
    HWND loaded = NULLHANDLE;
    onInit = [&](HWND dlg) {
        loaded = dlg;
        // The dismissal comes before the modal loop has begun, so the result 1234 has to be
        // remembered until then.
        WinDismissDlg(dlg, 1234);
    };
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, RecordingProc, NULLHANDLE, kDialog, nullptr),
              1234u);
    EXPECT_FALSE(WinIsWindow(hab, loaded));
    EXPECT_EQ(WinProcessDlg(loaded), DID_ERROR);
}

TEST_F(DialogCore, BitmapStaticKeepsItsOwnCopyAndShowsAnyBitmapFromAnyThread)
{
    dialog = Load();
    const HWND picture = Item(kPicture);
    const auto own = static_cast<HBITMAP>(WinSendMsg(picture, SM_QUERYHANDLE, 0, 0));
    ASSERT_NE(own, NULLHANDLE);
    const HBITMAP other = GpiLoadBitmap(NULLHANDLE, NULLHANDLE, kBitmap, 0, 0);
    ASSERT_NE(other, own);
    // Sets the picture from a second thread while the main one is in the loop below. The dismissal
    // is posted after the send has returned, so the loop lasts long enough to answer it.
    std::thread animation([&] {
        const HAB anchor = WinInitialize(0);
        const HMQ queue = WinCreateMsgQueue(anchor, 0);
        EXPECT_TRUE(WinSendMsg(picture, SM_SETHANDLE, MPFROMLONG(other), 0));
        WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_OK), 0);
        WinDestroyMsgQueue(queue);
        WinTerminate(anchor);
    });
    WinProcessDlg(dialog);
    animation.join();
    EXPECT_EQ(WinSendMsg(picture, SM_QUERYHANDLE, 0, 0), other);
    EXPECT_FALSE(WinSendMsg(Item(kLabel), SM_SETHANDLE, MPFROMLONG(other), 0))
        << "a text static shows no bitmap";
    ASSERT_TRUE(WinDestroyWindow(dialog));
    // Deletion serves as the test for existence: it fails because the handle is already gone, even
    // though the control was showing the other bitmap by then.
    EXPECT_FALSE(GpiDeleteBitmap(own)) << "the control's own copy went with it";
    EXPECT_TRUE(GpiDeleteBitmap(other)) << "the bitmap it was shown stays its owner's";
}

class ListBox : public DialogCore {
protected:
    void SetUp() override
    {
        DialogCore::SetUp();
        dialog = Load();
        list = Item(kList);
        // Leaves the record empty, so the tests below compare nothing but the list's
        // notifications.
        seen.clear();
    }

    MRESULT Send(ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0) { return WinSendMsg(list, msg, mp1, mp2); }
    // The special positions are negative codes. Going through USHORT keeps their 16 bits and stops
    // the sign from spreading into the high half of the parameter.
    LONG Insert(SHORT at, const char* text)
    {
        return static_cast<LONG>(Send(LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(at)), MPFROMP(text)));
    }
    LONG Selection(SHORT which)
    {
        // Read back as a signed 16-bit number, so that "none" compares equal to LIT_NONE rather
        // than to a large positive index.
        return static_cast<SHORT>(Send(LM_QUERYSELECTION, MPFROMSHORT(static_cast<USHORT>(which))));
    }
    // Reads the list back through its own messages, in order. Each text is cut to 63 characters by
    // the buffer.
    std::vector<std::string> Items()
    {
        std::vector<std::string> items;
        const auto count = static_cast<USHORT>(Send(LM_QUERYITEMCOUNT));
        for (USHORT i = 0; i < count; ++i) {
            std::array<char, 64> buffer{};
            Send(LM_QUERYITEMTEXT, MPFROM2SHORT(i, buffer.size()), MPFROMP(buffer.data()));
            items.emplace_back(buffer.data());
        }
        return items;
    }
    // What the owner has to receive: the list's id and the code in the first parameter, the list's
    // window in the second.
    Seen Notification(USHORT code) const
    {
        return Seen{WM_CONTROL, MPFROM2SHORT(kList, code), MPFROMHWND(list)};
    }

    HWND list = NULLHANDLE;
};

TEST_F(ListBox, InsertsAtTheEndOrInAscendingOrder)
{
    EXPECT_EQ(Insert(LIT_END, "<b>"), 0);
    EXPECT_EQ(Insert(LIT_END, "<a>"), 1);
    EXPECT_EQ(Items(), (std::vector<std::string>{"<b>", "<a>"}));

    // A fresh dialog gives an empty list. The old list handle died with its dialog, so it is
    // fetched again.
    ASSERT_TRUE(WinDestroyWindow(dialog));
    dialog = Load();
    list = Item(kList);
    for (const char* text : {"<Pear>", "<apple>", "<Zoo>", "<banana>", "<apple>"})
        Insert(LIT_SORTASCENDING, text);
    EXPECT_EQ(Items(), (std::vector<std::string>{"<apple>", "<apple>", "<banana>", "<Pear>", "<Zoo>"}))
        << "sorted without regard to case";
    // Lands after the two equal apples and before the banana, since '>' sorts ahead of 'a'. Equal
    // texts are kept as separate items.
    EXPECT_EQ(Insert(LIT_SORTASCENDING, "<b>"), 2);
    EXPECT_EQ(Insert(7, "<x>"), LIT_ERROR) << "past the end";
    EXPECT_EQ(Send(LM_QUERYITEMCOUNT), 6u);
}

TEST_F(ListBox, ItemTextIsCutToTheLengthAsked)
{
    Insert(LIT_END, "0123456789");
    std::array<char, 16> buffer{};
    buffer.fill('#');
    // The length 5 includes the ending zero, so 4 characters are copied and 4 is returned.
    EXPECT_EQ(Send(LM_QUERYITEMTEXT, MPFROM2SHORT(0, 5), MPFROMP(buffer.data())), 4u);
    EXPECT_STREQ(buffer.data(), "0123");
    EXPECT_EQ(buffer[5], '#') << "nothing written past the length";
    // There is no item 3: the result is 0, and the buffer is still made an empty string rather
    // than left with the old text.
    EXPECT_EQ(Send(LM_QUERYITEMTEXT, MPFROM2SHORT(3, 5), MPFROMP(buffer.data())), 0u);
    EXPECT_STREQ(buffer.data(), "");
}

TEST_F(ListBox, SelectionChangesNotifyTheOwnerWithTheListWindow)
{
    for (const char* text : {"a", "b", "c"})
        Insert(LIT_END, text);
    EXPECT_EQ(Selection(LIT_CURSOR), LIT_NONE);
    EXPECT_TRUE(Send(LM_SELECTITEM, MPFROMSHORT(1), TRUE));
    EXPECT_TRUE(Send(LM_SELECTITEM, MPFROMSHORT(1), TRUE)) << "no change, no notification";
    EXPECT_EQ(Selection(LIT_FIRST), 1);
    EXPECT_EQ(Selection(LIT_CURSOR), 1);
    EXPECT_TRUE(Send(LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_NONE)), FALSE));
    EXPECT_EQ(Selection(LIT_FIRST), LIT_NONE);
    EXPECT_EQ(Selection(LIT_CURSOR), 1) << "the cursor stays on the item";
    EXPECT_TRUE(Send(LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_NONE)), FALSE));
    EXPECT_FALSE(Send(LM_SELECTITEM, MPFROMSHORT(5), TRUE));
    // Five selection messages were sent but only two changed anything: the first selection and the
    // first removal. Repeats and the index past the end stay silent.
    EXPECT_EQ(seen, (std::vector<Seen>{Notification(LN_SELECT), Notification(LN_SELECT)}));
}

TEST_F(ListBox, EnterAndDoubleClickAskTheOwnerToAct)
{
    Insert(LIT_END, "a");
    EXPECT_TRUE(Send(WM_CHAR, KeyDown(), MPFROM2SHORT(0, VK_NEWLINE)));
    // The release of the key does not count, or one press of Enter would ask the owner twice.
    EXPECT_FALSE(Send(WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY | KC_KEYUP, 1), MPFROM2SHORT(0, VK_NEWLINE)));
    EXPECT_FALSE(Send(WM_CHAR, KeyDown(), MPFROM2SHORT(0, VK_ESC)));
    EXPECT_TRUE(Send(WM_BUTTON1DBLCLK));
    EXPECT_EQ(seen, (std::vector<Seen>{Notification(LN_ENTER), Notification(LN_ENTER)}));
}

TEST_F(ListBox, DeletingKeepsSelectionWithItsItemAndTheCursorInPlace)
{
    for (const char* text : {"a", "b", "c", "d"})
        Insert(LIT_END, text);
    Send(LM_SELECTITEM, MPFROMSHORT(2), TRUE);
    // With "c" selected, removing "a" moves "c" from place 2 to 1, and selection and cursor move
    // with it. The result is the number of items left.
    EXPECT_EQ(Send(LM_DELETEITEM, MPFROMSHORT(0)), 3u);
    EXPECT_EQ(Selection(LIT_FIRST), 1) << "the selection went with its item";
    EXPECT_EQ(Selection(LIT_CURSOR), 1);
    // Removes the selected item itself, so the selection ends, while the cursor keeps place 1, now
    // held by "d".
    EXPECT_EQ(Send(LM_DELETEITEM, MPFROMSHORT(1)), 2u);
    EXPECT_EQ(Selection(LIT_FIRST), LIT_NONE);
    EXPECT_EQ(Selection(LIT_CURSOR), 1) << "the cursor is on the item that moved up";
    EXPECT_EQ(Items(), (std::vector<std::string>{"b", "d"}));
    // Removes the last item under the cursor, so the cursor has to step back to the one before it.
    Send(LM_DELETEITEM, MPFROMSHORT(1));
    EXPECT_EQ(Selection(LIT_CURSOR), 0) << "the cursor stays within the list";
    Send(LM_DELETEITEM, MPFROMSHORT(0));
    EXPECT_EQ(Selection(LIT_CURSOR), LIT_NONE);
    EXPECT_EQ(Send(LM_DELETEITEM, MPFROMSHORT(0)), 0u);
    EXPECT_TRUE(Send(LM_SETTOPINDEX, MPFROMSHORT(0)) == FALSE) << "an empty list has no top item";
    Insert(LIT_END, "e");
    EXPECT_TRUE(Send(LM_SETTOPINDEX, MPFROMSHORT(0)));
}

TEST_F(ListBox, ChecksGoWithTheirItemsAsOthersComeAndGo)
{
    for (const char* text : {"a", "b", "c"})
        Insert(LIT_END, text);
    // Shows the checks as one mark for each item, so a whole list can be compared at a glance.
    const auto checks = [this] {
        std::string marks;
        const auto count = static_cast<USHORT>(Send(LM_QUERYITEMCOUNT));
        for (USHORT i = 0; i < count; ++i)
            marks += Send(LM_QUERYITEMCHECK, MPFROMSHORT(i)) != 0 ? 'x' : '-';
        return marks;
    };
    EXPECT_EQ(checks(), "---") << "an item comes unchecked";
    EXPECT_TRUE(Send(LM_SETITEMCHECK, MPFROMSHORT(1), MPFROMLONG(1)));
    EXPECT_FALSE(Send(LM_SETITEMCHECK, MPFROMSHORT(3), MPFROMLONG(1))) << "past the end";
    // Past the end reads the same as unchecked, so this query cannot tell whether an item exists.
    EXPECT_EQ(Send(LM_QUERYITEMCHECK, MPFROMSHORT(3)), 0u);
    // The check sat at place 1. An item put in front moves it to 2, and removing "a" below brings
    // it back to 1.
    Insert(0, "first");
    EXPECT_EQ(checks(), "--x-");
    Send(LM_DELETEITEM, MPFROMSHORT(1));
    EXPECT_EQ(checks(), "-x-");
    EXPECT_TRUE(Send(LM_SETITEMCHECK, MPFROMSHORT(1), 0));
    EXPECT_EQ(checks(), "---");
}

class SpinButton : public DialogCore {
protected:
    void SetUp() override
    {
        DialogCore::SetUp();
        dialog = Load();
        spin = Item(kSpin);
        // The upper limit comes first, then the lower, giving 1 to 30.
        WinSendMsg(spin, SPBM_SETLIMITS, MPFROMLONG(30), MPFROMLONG(1));
    }

    // The value reported, and whether the query took the text over.
    std::pair<LONG, BOOL> Query(USHORT option = SPBQ_UPDATEIFVALID)
    {
        // Lies outside all the limits used here, so a query that writes nothing shows up in the
        // result.
        LONG value = -99;
        const auto valid = static_cast<BOOL>(
            WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, option)));
        return {value, valid};
    }

    HWND spin = NULLHANDLE;
};

TEST_F(SpinButton, ValuesStayWithinTheLimits)
{
    EXPECT_TRUE(WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(7), 0));
    EXPECT_EQ(Query(), std::pair(7, BOOL{TRUE}));
    EXPECT_EQ(Text(spin), "7");
    // FALSE does not mean that nothing happened: 45 is refused as given, but the value becomes 30,
    // not the earlier 7.
    EXPECT_FALSE(WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(45), 0));
    EXPECT_EQ(Query().first, 30) << "brought to the upper limit";
    WinSendMsg(spin, SPBM_SPINUP, MPFROMLONG(1), 0);
    EXPECT_EQ(Query().first, 30) << "the arrows stop at the limit";
    // 100 steps down from 30 stop at 1, and two steps up from there give 3.
    WinSendMsg(spin, SPBM_SPINDOWN, MPFROMLONG(100), 0);
    EXPECT_EQ(Query().first, 1);
    WinSendMsg(spin, SPBM_SPINUP, MPFROMLONG(2), 0);
    EXPECT_EQ(Query().first, 3);
    EXPECT_EQ(Text(spin), "3");
    EXPECT_FALSE(WinSendMsg(spin, SPBM_SETLIMITS, MPFROMLONG(1), MPFROMLONG(30)))
        << "the lower limit above the upper";
    // The held 3 lies below the new range of 10 to 20 and is raised to 10 without a new value
    // being set.
    WinSendMsg(spin, SPBM_SETLIMITS, MPFROMLONG(20), MPFROMLONG(10));
    EXPECT_EQ(Query().first, 10) << "new limits bring the value in";
}

struct TypedCase {
    const char* typed;
    // What the control holds once the typed text has been queried: the typed number if it is
    // valid, else the earlier 5.
    LONG value;
    BOOL takenOver;
};

class SpinTyping : public SpinButton, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(SpinTyping, OnlyAValidEntryIsTakenOver)
{
    const TypedCase& c = GetParam();
    WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(5), 0);
    ASSERT_TRUE(WinSetWindowText(spin, c.typed));
    // Has to come before the updating query. It reports the held 5 whatever was typed and leaves
    // the entry pending, so the next query can still take it over.
    EXPECT_EQ(Query(SPBQ_DONOTUPDATE), std::pair(5, BOOL{TRUE})) << c.typed;
    EXPECT_EQ(Query(), std::pair(c.value, c.takenOver)) << c.typed;
    EXPECT_EQ(Query().first, c.value) << "the held value stays: " << c.typed;
}

// Both limits are valid entries, and 31 and 0 lie just outside them. The last case is too large
// for 32 bits and has to be refused like any other bad text.
INSTANTIATE_TEST_SUITE_P(Typed, SpinTyping,
                         ::testing::Values(TypedCase{"12", 12, TRUE}, TypedCase{"30", 30, TRUE},
                                           TypedCase{"1", 1, TRUE}, TypedCase{"31", 5, FALSE},
                                           TypedCase{"0", 5, FALSE}, TypedCase{"-3", 5, FALSE},
                                           TypedCase{"", 5, FALSE}, TypedCase{"1x", 5, FALSE},
                                           TypedCase{"abc", 5, FALSE},
                                           TypedCase{"99999999999", 5, FALSE}),
                         [](const ::testing::TestParamInfo<TypedCase>& test) {
                             return "case" + std::to_string(test.index);
                         });

} // namespace
