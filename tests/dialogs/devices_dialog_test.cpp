// The Devices dialog over the real dialog manager (Qt offscreen), with discovery and the agents'
// listings answered by the test: it opens on the routers found without waiting for them, adds
// what it is given as the profile's lines, keeps the secret out of every file and out of
// standard error, removes a device with its secret, and is used from the keyboard alone.
#include "dialogs/dialogs.h"
#include "dialogs/resource_ids.h"
#include "dialogs/resources.h"
#include "platform/devices.h"
#include "platform/pmcontrols.h"
#include "platform/pmwin.h"
#include "platform/testing/device_hooks.h"
#include "state/device_list.h"
#include "state/globals.h"
#include "support/temp_dir.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A message the dialog leaves to the default handling.
constexpr ULONG kWake = WM_USER + 99;

// The default discovery hook answers with these two in this order, and tests rely on it: the first
// row of the list, and so the one Enter adds, is expected to be kFirstRouter.
const devices::FoundRouter kFirstRouter{"http://127.0.0.1:49152/rootDesc.xml", "127.0.0.1"};
const devices::FoundRouter kSecondRouter{"http://127.0.0.2:5000/rootDesc.xml", "127.0.0.2"};

// Tests set the hooks, call Load, then act through window messages and read the result back from
// controls, the profile or the Qt widgets. The dialog's own loop does not run here, so whatever
// arrives through the queue needs Eventually to be seen.
class DevicesDialogTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // No secret service answers here: the secrets are kept for the run.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/proc/tarnwick-no-such-bus", 1);
        ::unsetenv("DISPLAY");
        // WinLoadDlg finds the dialog by its number among the registered resources, so this has to
        // come before any Load.
        RegisterProgramResources();
        mainHab = WinInitialize(0);
        mainHmq = WinCreateMsgQueue(mainHab, 0);
        // A fatal failure in SetUp skips the test's body, but TearDown still runs.
        ASSERT_NE(mainHmq, NULLHANDLE);
        // Answers at once and without the network. A test that wants another answer replaces the
        // hook before Load, as the search starts with the dialog.
        platform::SetDiscoveryHook([](std::chrono::milliseconds) { return std::vector{kFirstRouter, kSecondRouter}; });
    }

    void TearDown() override
    {
        // The handle is still null when a test stopped before its Load succeeded. The window goes
        // before the queue that serves it.
        if (dialog != NULLHANDLE)
            WinDestroyWindow(dialog);
        devices::StopPolling();
        // The hooks are set for the process, not for one test, and several capture locals of a
        // test body by reference. Those locals are gone by now, so the hooks may not stay behind.
        platform::SetDiscoveryHook({});
        platform::SetInterfaceListHook({});
        WinDestroyMsgQueue(mainHmq);
        WinTerminate(mainHab);
        TempDirTest::TearDown();
    }

    void Load()
    {
        dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, DevicesDialog, NULLHANDLE, kDevicesDialog, nullptr);
        ASSERT_NE(dialog, NULLHANDLE);
        // With SWP_SHOW alone the position and size arguments are ignored; the zeros do not move
        // or shrink the dialog.
        WinSetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_SHOW);
        QApplication::processEvents();
    }

    // Dispatches what reaches the queue, as the dialog's loop does, until done; false when it
    // did not come to that. A timer posts now and then, so no wait outlasts a turn.
    bool Eventually(const std::function<bool()>& done) const
    {
        QMSG qmsg{};
        // The condition is tested before a message is taken, so one that already holds costs no
        // turn. If nothing but the wake-ups arrives, 2000 turns of about 10 ms give up after some
        // 20 seconds; other messages make the turns shorter.
        for (int turn = 0; turn < 2000 && !done(); ++turn) {
            // The handle is copied into the timer's function because the timer may fire after this
            // call has returned.
            QTimer::singleShot(10, [hwnd = dialog] { WinPostMsg(hwnd, kWake, 0, 0); });
            if (WinGetMsg(mainHab, &qmsg, NULLHANDLE, 0, 0))
                WinDispatchMsg(mainHab, &qmsg);
        }
        QApplication::processEvents();
        // Asked once more after the last Qt events, so work finished by the final turn still
        // counts as success.
        return done();
    }

    HWND Control(ULONG id) const { return WinWindowFromID(dialog, id); }

    std::string Text(ULONG id) const
    {
        // The buffer starts as zeros, so a control that gives no text reads as an empty string.
        // Texts beyond 511 characters would be cut.
        std::array<char, 512> text{};
        WinQueryWindowText(Control(id), text.size(), text.data());
        return text.data();
    }

    LONG Count(ULONG list) const { return LONGFROMMR(WinSendMsg(Control(list), LM_QUERYITEMCOUNT, 0, 0)); }

    std::string Item(ULONG list, SHORT index) const
    {
        std::array<char, 256> item{};
        // The first parameter packs the item's index with the room in the buffer, which includes
        // the ending NUL.
        WinSendMsg(Control(list), LM_QUERYITEMTEXT, MPFROM2SHORT(index, item.size()), MPFROMP(item.data()));
        return item.data();
    }

    void Choose(ULONG list, SHORT index) const { WinSendMsg(Control(list), LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE)); }

    void Command(ULONG id) const
    {
        // Sent, not posted: the dialog has handled the command when this returns, so a test can
        // check a message or a list on its next line. Answers to a listing come later and need
        // Eventually.
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(id)), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    }

    // Goes by visibility and title, so it gives nullptr once the dialog is closed; the Esc test
    // checks just that.
    static QWidget* Shown()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle() == "Devices")
                return top;
        return nullptr;
    }

    // The dialog's widget that assistive technology names so.
    template <typename Widget = QWidget>
    static Widget* Named(const char* name)
    {
        // The dialog must be visible, as the result of Shown is used without a check. Where two
        // widgets share a name, the first found is taken.
        for (Widget* widget : Shown()->findChildren<Widget*>())
            if (widget->accessibleName() == name)
                return widget;
        return nullptr;
    }

    // The focused control, as a screen reader names it.
    static std::string Focused()
    {
        QWidget* focus = QApplication::focusWidget();
        QAccessibleInterface* read = focus ? QAccessible::queryAccessibleInterface(focus) : nullptr;
        // The mnemonic's ampersand is removed so the names compare as plain text. Without a
        // focused widget the result is "(none)", which makes a failed comparison readable.
        return read ? read->text(QAccessible::Name).remove(QLatin1Char('&')).toStdString() : std::string("(none)");
    }

    std::string Profile() const { return ReadFile(UserProfileFile()); }
    // Whether the user profile has the device's line under the key.
    bool HasLine(const char* key, const std::string& line) const
    {
        // For the key 1 and the line "upnp X" this looks for 1 = "upnp X" with the quotes. The
        // closing quote matters: a line with more interfaces after the expected ones does not
        // match.
        return Profile().find(std::string(key) + " = \"" + line + "\"") != std::string::npos;
    }

    std::string EveryFile() const
    {
        std::string all;
        // Walks subfolders as well, so the secret would be noticed in any regular file below the
        // test's folder, not just in the profile.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Dir()))
            if (entry.is_regular_file())
                all += ReadFile(entry.path());
        return all;
    }

    HWND dialog = NULLHANDLE;
};

TEST_F(DevicesDialogTest, OpensWithoutWaitingForDiscoveryThenOnTheFirstRouterFoundWhichEnterAdds)
{
    // Discovery answers only once the test lets it: a dialog that waited for it would open
    // after the hook gave up, and the hook would tell.
    std::mutex mutex;
    std::condition_variable letGo;
    bool released = false;
    bool answeredReleased = false;
    // Were this called on the test's own thread during Load, nobody could release it: the wait
    // would run out after 20 seconds and answeredReleased would be recorded as false.
    platform::SetDiscoveryHook([&](std::chrono::milliseconds) {
        std::unique_lock lock(mutex);
        // The predicate covers both a spurious wake-up and a release that came before the wait
        // began.
        letGo.wait_for(lock, 20s, [&] { return released; });
        answeredReleased = released;
        return std::vector{kFirstRouter, kSecondRouter};
    });
    Load();
    // The hook is still held back here, so this is the state during the search: a status text and
    // no rows.
    EXPECT_EQ(Text(kCtlDevFoundStatus), "Looking for routers...");
    EXPECT_EQ(Count(kCtlDevFound), 0);
    {
        // The flag changes under the mutex the hook waits with, so the change cannot slip in
        // between its check and its sleep.
        const std::scoped_lock lock(mutex);
        released = true;
    }
    letGo.notify_all();
    ASSERT_TRUE(Eventually([&] { return Count(kCtlDevFound) == 2; }));
    EXPECT_TRUE(answeredReleased);
    EXPECT_EQ(Item(kCtlDevFound, 0), "127.0.0.1 " + kFirstRouter.address);
    EXPECT_EQ(Text(kCtlDevFoundStatus), "");

    // The first is chosen and has the focus: Enter adds it.
    EXPECT_EQ(Focused(), "Routers found");
    // The key goes to whatever has the focus, so this shows that the list turns Enter into an add
    // without a click on the button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(HasLine("1", "upnp " + kFirstRouter.address)) << Profile();
    ASSERT_EQ(Count(kCtlDevShown), 1);
    EXPECT_EQ(Item(kCtlDevShown, 0), "Router " + kFirstRouter.address);
    // Once is enough.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The second Enter hits the same row: the dialog explains itself and the list of shown devices
    // stays at one.
    EXPECT_EQ(Text(kCtlDevMessage), "It is shown already.");
    EXPECT_EQ(Count(kCtlDevShown), 1);
}

TEST_F(DevicesDialogTest, WithoutARouterFoundItSaysSoAndTakesOneByItsAddress)
{
    platform::SetDiscoveryHook([](std::chrono::milliseconds) { return std::vector<devices::FoundRouter>{}; });
    Load();
    // Waits for the search text to go away rather than for the expected one, so a wrong text fails
    // in the comparison below and is shown there.
    ASSERT_TRUE(Eventually([&] { return !Text(kCtlDevFoundStatus).starts_with("Looking"); }));
    EXPECT_EQ(Text(kCtlDevFoundStatus), "No router answered on the local network.");
    // A bare host address is not a description address. The refusal must leave the list empty.
    WinSetWindowText(Control(kCtlDevRouter), "127.0.0.9");
    Command(kCtlDevAdd);
    EXPECT_TRUE(Text(kCtlDevMessage).starts_with("A router's description address is as http://")) << Text(kCtlDevMessage);
    EXPECT_EQ(Count(kCtlDevShown), 0);
    // A router beyond the local networks would never be asked: it is refused rather than kept
    // as a row that never answers.
    WinSetWindowText(Control(kCtlDevRouter), "http://203.0.113.9:5000/rootDesc.xml");
    Command(kCtlDevAdd);
    EXPECT_TRUE(Text(kCtlDevMessage).starts_with("A router is asked only at an address of a local network"))
        << Text(kCtlDevMessage);
    EXPECT_EQ(Count(kCtlDevShown), 0);
    EXPECT_FALSE(HasLine("1", "upnp http://203.0.113.9:5000/rootDesc.xml")) << Profile();
    // A loopback address with a scheme, port and path is accepted. It gets the key 1, so the two
    // refused entries used up no number.
    WinSetWindowText(Control(kCtlDevRouter), "http://127.0.0.9:5000/rootDesc.xml");
    Command(kCtlDevAdd);
    EXPECT_TRUE(HasLine("1", "upnp http://127.0.0.9:5000/rootDesc.xml")) << Profile();
    // A successful add empties the field.
    EXPECT_EQ(Text(kCtlDevRouter), "");
}

// One run of the add test for an SNMP version. With v2c the user is empty and does not appear in
// the expected line.
struct AgentCase {
    const char* name;
    bool v2c;
    const char* user;
    const char* line; // the profile's line once interfaces 5 and 2 were added
};

class AgentAdded : public DevicesDialogTest, public ::testing::WithParamInterface<AgentCase> {};

TEST_P(AgentAdded, ItsChosenInterfacesBecomeOneLineAndTheSecretStaysOutOfEveryFile)
{
    constexpr char kSecret[] = "Tw-secret-4711";
    devices::DeviceConfig asked;
    // Keeps a copy of the request so the test can check what the dialog asked with, then answers
    // in place of an agent.
    platform::SetInterfaceListHook([&](const devices::DeviceConfig& device) {
        asked = device;
        return std::optional(std::vector<devices::DeviceInterface>{
            {2, "eth0", "", 6, 1500, devices::LinkState::Up, {127, 0, 0, 1}},
            {5, "wan0", "uplink", 6, 1492, devices::LinkState::Down, {}},
        });
    });
    Load();
    WinSetWindowText(Control(kCtlDevHost), "127.0.0.1");
    WinSetWindowText(Control(kCtlDevUser), GetParam().user);
    if (GetParam().v2c)
        WinSendMsg(Control(kCtlDevV2c), BM_CLICK, 0, 0);
    // Typed as the user types it, shown as dots only.
    auto* secret = Named<QLineEdit>("Passphrase or community");
    ASSERT_NE(secret, nullptr);
    QTest::keyClicks(secret, kSecret);
    // The window text still gives the real secret, which the dialog needs for its request; only
    // the display is masked.
    EXPECT_EQ(Text(kCtlDevSecret), kSecret);
    EXPECT_EQ(secret->displayText().toStdString().find(kSecret), std::string::npos);
    EXPECT_EQ(secret->echoMode(), QLineEdit::Password);

    ::testing::internal::CaptureStderr();
    Command(kCtlDevListLinks);
    ASSERT_TRUE(Eventually([&] { return Count(kCtlDevLinks) == 2; }));
    EXPECT_EQ(asked.secret, kSecret);
    EXPECT_EQ(asked.version, GetParam().v2c ? devices::SnmpVersion::V2c : devices::SnmpVersion::V3);
    EXPECT_EQ(Item(kCtlDevLinks, 0), "2: eth0 127.0.0.1");
    EXPECT_EQ(Item(kCtlDevLinks, 1), "5: wan0 (uplink) down");
    // The second row is added first, so the line must end in 5,2: the order of adding is kept, not
    // the order of the numbers. The second add extends the same device, hence one row shown.
    Choose(kCtlDevLinks, 1);
    Command(kCtlDevAdd);
    Choose(kCtlDevLinks, 0);
    Command(kCtlDevAdd);
    const std::string errors = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(HasLine("1", GetParam().line)) << Profile();
    EXPECT_EQ(Count(kCtlDevShown), 1);
    // SetUp pointed the session bus at a path where nothing answers, which is why this form of the
    // message is expected.
    EXPECT_EQ(Text(kCtlDevMessage), "Saved. No secret service answers: the secret is kept only while Tarnwick runs.");
    EXPECT_EQ(EveryFile().find(kSecret), std::string::npos);
    EXPECT_EQ(errors.find(kSecret), std::string::npos);
    // The files were just shown not to hold the secret, so the one loaded here comes from what is
    // kept for the run.
    const std::vector<devices::DeviceConfig> loaded = LoadDevices();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].secret, kSecret);
}

INSTANTIATE_TEST_SUITE_P(Versions, AgentAdded,
                         ::testing::Values(AgentCase{"v3", false, "monitor", "snmp v3 monitor 127.0.0.1 5,2"},
                                           AgentCase{"v2c", true, "", "snmp v2c 127.0.0.1 5,2"}),
                         [](const auto& test) { return test.param.name; });

// Each case spoils one field and leaves the others good, so the expected message can come only
// from that field.
struct ListingRefused {
    const char* name;
    const char* host;
    const char* user;
    const char* secret;
    const char* said;
};

class AgentNotAsked : public DevicesDialogTest, public ::testing::WithParamInterface<ListingRefused> {};

TEST_P(AgentNotAsked, SaysWhatIsMissing)
{
    bool listed = false;
    platform::SetInterfaceListHook([&](const devices::DeviceConfig&) {
        listed = true;
        // An optional without a value means that the agent did not answer, which differs from an
        // answer listing no interfaces.
        return std::optional<std::vector<devices::DeviceInterface>>{};
    });
    Load();
    WinSetWindowText(Control(kCtlDevHost), GetParam().host);
    WinSetWindowText(Control(kCtlDevUser), GetParam().user);
    WinSetWindowText(Control(kCtlDevSecret), GetParam().secret);
    Command(kCtlDevListLinks);
    // Serves pending Qt events before the flag is checked, so the check is not made ahead of work
    // already waiting there.
    QApplication::processEvents();
    EXPECT_EQ(Text(kCtlDevMessage), GetParam().said);
    EXPECT_FALSE(listed);
}

// The v2c box is left alone in these cases, so the SNMPv3 rules for user and passphrase apply.
INSTANTIATE_TEST_SUITE_P(
    Fields, AgentNotAsked,
    ::testing::Values(ListingRefused{"noHost", "", "monitor", "secret", "Give the SNMP host."},
                      ListingRefused{"spacedHost", "127.0.0.1 x", "monitor", "secret", "A host name has no spaces."},
                      ListingRefused{"noUser", "127.0.0.1", "", "secret", "SNMPv3 asks for a user, one word."},
                      ListingRefused{"noPassphrase", "127.0.0.1", "monitor", "", "SNMPv3 asks for the user's passphrase."}),
    [](const auto& test) { return test.param.name; });

TEST_F(DevicesDialogTest, AnAgentThatDoesNotAnswerIsSaidAndNothingIsAdded)
{
    platform::SetInterfaceListHook([](const devices::DeviceConfig&) { return std::optional<std::vector<devices::DeviceInterface>>{}; });
    Load();
    WinSetWindowText(Control(kCtlDevHost), "127.0.0.1");
    WinSendMsg(Control(kCtlDevV2c), BM_CLICK, 0, 0);
    WinSetWindowText(Control(kCtlDevSecret), "community");
    Command(kCtlDevListLinks);
    ASSERT_TRUE(Eventually([&] { return Text(kCtlDevMessage).find("did not answer") != std::string::npos; }));
    // The button must be usable again after the failure, or the user could not retry.
    EXPECT_TRUE(WinIsWindowEnabled(Control(kCtlDevListLinks)));
    Command(kCtlDevAdd);
    EXPECT_EQ(Text(kCtlDevMessage), "List the host's interfaces and choose one.");
    // Neither the failed listing nor the refused add may write anything, so the profile has not
    // even been created.
    EXPECT_FALSE(std::filesystem::exists(UserProfileFile()));
}

TEST_F(DevicesDialogTest, RemoveTakesTheDeviceAndItsSecretAway)
{
    const devices::DeviceConfig agent{devices::Protocol::Snmp, "127.0.0.1", devices::SnmpVersion::V2c, "", "Tw-community", {1}};
    const devices::DeviceConfig router{devices::Protocol::Upnp, kFirstRouter.address, {}, "", "", {}};
    // False is expected with an agent that has a secret and no secret service; the Tab test below
    // saves a router alone and expects true.
    ASSERT_EQ(SaveDevices({agent, router}), false);
    Load();
    ASSERT_EQ(Count(kCtlDevShown), 2);
    EXPECT_EQ(Item(kCtlDevShown, 0), "SNMPv2c 127.0.0.1: interface 1");
    Choose(kCtlDevShown, 0);
    Command(kCtlDevRemove);
    EXPECT_EQ(Count(kCtlDevShown), 1);
    // The plain text is back because the router that remains has no secret to keep.
    EXPECT_EQ(Text(kCtlDevMessage), "Saved.");
    EXPECT_EQ(devices::FindSecret(agent), "");
    // The router was second and now stands under the key 1: the lines are numbered anew on saving.
    EXPECT_TRUE(HasLine("1", "upnp " + kFirstRouter.address)) << Profile();
    EXPECT_EQ(Profile().find("snmp"), std::string::npos) << Profile();
    // No row is chosen before this second Remove, so the first one must have left the remaining
    // row selected.
    Command(kCtlDevRemove);
    EXPECT_EQ(Count(kCtlDevShown), 0);
    EXPECT_FALSE(WinIsWindowEnabled(Control(kCtlDevRemove)));
    EXPECT_TRUE(LoadDevices().empty());
}

TEST_F(DevicesDialogTest, TabGoesThroughEveryFieldInOrderEachLabelLeadsToItsFieldAndEscCloses)
{
    // Remove is disabled while no device is shown, and Tab skips disabled controls. One saved
    // router makes the button part of the round.
    ASSERT_EQ(SaveDevices({{devices::Protocol::Upnp, kFirstRouter.address, {}, "", "", {}}}), true);
    Load();
    // The walk starts from the list of routers, which has the focus once the rows are there.
    ASSERT_TRUE(Eventually([&] { return Count(kCtlDevFound) == 2; }));
    const std::vector<std::string> order = {
        "Routers found", "Router by description address", "SNMP host", "User (SNMPv3)",
        "Passphrase or community", "SNMP v2c with a community", "List interfaces", "Interfaces",
        "Add", "Devices shown", "Remove", "Close",
    };
    std::vector<std::string> visited = {Focused()};
    // Twelve Tabs from the first of twelve stops give thirteen names, the last being the first
    // again. That also proves that the focus wraps round.
    for (std::size_t i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(Focused());
    }
    std::vector<std::string> expected = order;
    expected.push_back(order.front());
    EXPECT_EQ(visited, expected);

    for (QLabel* label : Shown()->findChildren<QLabel*>()) {
        const std::string text = label->text().remove(QLatin1Char('&')).toStdString();
        // Labels without a mnemonic are plain text and need no field of their own. For the others
        // the buddy is where the mnemonic leads, and its accessible name must equal the label.
        if (label->text().contains(QLatin1Char('&'))) {
            ASSERT_NE(label->buddy(), nullptr) << text;
            EXPECT_EQ(label->buddy()->accessibleName().toStdString(), text);
        }
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(Shown(), nullptr);
}

} // namespace
