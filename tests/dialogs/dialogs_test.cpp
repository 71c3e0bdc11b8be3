// The four dialog procedures over the real dialog manager (Qt offscreen): what they show at
// their start, what each command does to the settings, the hidden links and the stored object list, and the
// animation of their picture.
#include "dialogs/animation.h"
#include "dialogs/dialogs.h"
#include "dialogs/resource_ids.h"
#include "dialogs/resources.h"
#include "dialogs/usage_chart.h"
#include "dialogs/version_line.h"
#include "platform/pmcontrols.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"
#include "platform/prf.h"
#include "platform/testing/device_hooks.h"
#include "platform/testing/message_box_hook.h"
#include "state/globals.h"
#include "state/hidden_links.h"
#include "state/object_list.h"
#include "state/settings.h"
#include "support/desktop_entries.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace std::string_literals;

namespace {

// Dialogs are loaded but not run: most tests send messages straight to the procedure, and a few
// call WinProcessDlg for a real modal loop. Message boxes are recorded in boxes instead of being
// shown.
class DialogTest : public DesktopEntriesTest {
protected:
    void SetUp() override
    {
        DesktopEntriesTest::SetUp();
        RegisterProgramResources();
        mainHab = WinInitialize(0);
        mainHmq = WinCreateMsgQueue(mainHab, 0);
        ASSERT_NE(mainHmq, NULLHANDLE);
        // A window class has to be registered before a dialog with a control of that class can be
        // loaded.
        ASSERT_TRUE(WinRegisterClass(mainHab, kUsageChartClass, UsageChartProc, 0, 0));
        // Answers OK at once, since a real box would wait for a user and stop the test.
        platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& request) {
            boxes.push_back(request);
            return MBID_OK;
        });
    }

    void TearDown() override
    {
        if (dialog != NULLHANDLE)
            WinDestroyWindow(dialog);
        platform::SetMessageBoxHook(nullptr);
        // The queue goes before EndAnimation waits for the animation's thread, so that a send the
        // thread is making cannot wait for this thread while this thread waits for it.
        WinDestroyMsgQueue(mainHmq);
        EndAnimation();
        WinTerminate(mainHab);
        DesktopEntriesTest::TearDown();
    }

    HWND Load(PFNWP procedure, ULONG id)
    {
        dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, procedure, NULLHANDLE, id, nullptr);
        // The program's global is set along with the fixture's handle. On failure both are null,
        // and callers check the returned handle.
        currentDialog = dialog;
        return dialog;
    }

    HWND Control(ULONG id) const { return WinWindowFromID(dialog, id); }

    // Sent, so the procedure has finished with the command on return. The window stays until it is
    // destroyed, which lets tests read its controls even after OK or Cancel.
    void Command(ULONG id) const { WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(id)), 0); }

    static std::vector<std::string> Items(HWND list)
    {
        std::vector<std::string> items;
        const auto count = static_cast<LONG>(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)));
        for (LONG i = 0; i < count; ++i) {
            // The room of 400 bytes must stay above the longest item a test compares whole: the
            // long ID below has 309 characters, and a smaller buffer would cut it.
            std::vector<char> text(400);
            WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(i), static_cast<USHORT>(text.size())),
                       MPFROMP(text.data()));
            items.emplace_back(text.data());
        }
        return items;
    }

    // Selects an item as a click would, the list notifying its owner.
    void Select(ULONG list, LONG index) const
    {
        // The index is narrowed to a short, as the message takes it; TRUE selects the item and
        // FALSE would deselect it.
        WinSendMsg(Control(list), LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(index)), TRUE);
    }

    std::vector<platform::MessageBoxRequest> boxes;
    HWND dialog = NULLHANDLE;
};

// The texts and widgets of a dialog as shown.
std::string WindowText(HWND hwnd)
{
    // Cuts at 79 characters, which is enough for the titles, labels and notes compared here.
    std::array<char, 80> text{};
    WinQueryWindowText(hwnd, text.size(), text.data());
    return text.data();
}

// Matches the Qt window by its title, so the handle must still be valid. With two visible dialogs
// of one title the first found is returned.
QWidget* ShownDialog(HWND hwnd)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle().toStdString() == WindowText(hwnd))
            return top;
    return nullptr;
}

// ---- Interval ----

struct IntervalCase {
    // One visit to the dialog: the setting before it, what the button shows, what is set, the
    // command, and the setting after it.
    const char* name;
    LONG stored;
    LONG shown;      // what the spin button shows at the start
    LONG chosen;     // set in the spin button before the command; 0 leaves it
    ULONG command;
    LONG afterwards; // winInt after the command
};

class IntervalDialogTest : public DialogTest, public ::testing::WithParamInterface<IntervalCase> {};

LONG SpinValue(HWND spin)
{
    // Starts at a value outside the dialog's range, so a message that goes unanswered cannot pass
    // for an interval.
    LONG value = -1;
    // A length of zero in the second parameter asks for the number itself rather than for the text
    // of the field.
    WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_UPDATEIFVALID));
    return value;
}

TEST_P(IntervalDialogTest, ShowsTheIntervalAndOnlyOkTakesTheSpinButtonsValue)
{
    const IntervalCase& c = GetParam();
    // Set before Load, because the dialog takes its start value from the setting as it opens.
    settings.winInt = c.stored;
    ASSERT_NE(Load(IntervalDialog, kIntervalDialog), NULLHANDLE);
    const HWND spin = Control(kCtlIntervalSpin);
    EXPECT_EQ(SpinValue(spin), c.shown);
    if (c.chosen != 0)
        WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(static_cast<ULONG>(c.chosen)), 0);
    Command(c.command);
    EXPECT_EQ(settings.winInt, c.afterwards);
}

// The limits are 1 and 30. Setting 31 gives 30, and -3 gives 1. A stored 45 is shown as 30, but
// only OK writes that back: after Cancel the setting is still 45.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, IntervalDialogTest,
    ::testing::Values(IntervalCase{"OkTakesTheNewValue", 7, 7, 12, kCtlOk, 12},
                      IntervalCase{"CancelKeepsIt", 7, 7, 12, kCtlCancel, 7},
                      IntervalCase{"EscOrCloseKeepIt", 7, 7, 12, DID_CANCEL, 7},
                      IntervalCase{"BeyondTheUpperLimitStopsThere", 7, 7, 31, kCtlOk, 30},
                      IntervalCase{"BelowTheLowerLimitStopsThere", 7, 7, -3, kCtlOk, 1},
                      IntervalCase{"StoredTooLargeShowsAsThirty", 45, 30, 0, kCtlOk, 30},
                      IntervalCase{"StoredTooSmallShowsAsOne", 0, 1, 0, kCtlOk, 1},
                      IntervalCase{"StoredTooLargeStaysOnCancel", 45, 30, 0, kCtlCancel, 45}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(DialogTest, OkOnAnEntryThatIsNoIntervalSaysTheRangeAndKeepsTheEntrySelected)
{
    settings.winInt = 7;
    ASSERT_NE(Load(IntervalDialog, kIntervalDialog), NULLHANDLE);
    const HWND spin = Control(kCtlIntervalSpin);
    QWidget* shown = ShownDialog(dialog);
    ASSERT_NE(shown, nullptr);
    // The selection inside the field is not read through the window messages here, so the test
    // goes to the Qt widgets behind the spin button.
    const auto* spinBox = shown->findChild<QAbstractSpinBox*>();
    ASSERT_NE(spinBox, nullptr);
    const auto* field = spinBox->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // One entry above the range, one below it and one that is no number.
    for (const char* typed : {"45", "0", "x"}) {
        boxes.clear();
        // Writing the text leaves the entry as a user would have typed it. SPBM_SETCURRENTVALUE
        // would not do here, as the cases above show that it stops at the limits.
        ASSERT_TRUE(WinSetWindowText(spin, typed));
        Command(kCtlOk);
        EXPECT_EQ(settings.winInt, 7) << typed;
        ASSERT_EQ(boxes.size(), 1U) << typed;
        EXPECT_EQ(boxes[0].owner, dialog);
        EXPECT_NE(boxes[0].text.find("1 to 30 seconds"), std::string::npos) << boxes[0].text;
        // The entry stays as typed and selected, so the next keys replace it.
        EXPECT_EQ(WindowText(spin), typed);
        EXPECT_EQ(field->selectedText().toStdString(), typed);
    }
    // Still open: the Cancel after it decides the outcome.
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(kCtlCancel), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    // The Cancel is already in the queue, so the loop ends by itself. Had one of the refused OKs
    // dismissed the dialog, the result would not be the Cancel.
    EXPECT_EQ(WinProcessDlg(dialog), kCtlCancel);
    EXPECT_EQ(settings.winInt, 7);
}

TEST_F(DialogTest, OkOnAnIntervalInRangeSaysNothing)
{
    settings.winInt = 7;
    ASSERT_NE(Load(IntervalDialog, kIntervalDialog), NULLHANDLE);
    // The upper limit itself is accepted when typed, without a box.
    ASSERT_TRUE(WinSetWindowText(Control(kCtlIntervalSpin), "30"));
    Command(kCtlOk);
    EXPECT_EQ(settings.winInt, 30);
    EXPECT_TRUE(boxes.empty());
}

// ---- What a screen reader reads ----

std::string AccessibleName(QWidget* widget)
{
    // Takes a null pointer, so the result of findChild can be passed on unchecked: a missing
    // widget gives an empty name and fails the comparison.
    QAccessibleInterface* item = widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return item != nullptr ? item->text(QAccessible::Name).toStdString() : std::string();
}

TEST_F(DialogTest, ListsAndTheSpinButtonAreNamedByTheLabelsReadBeforeThem)
{
    ASSERT_NE(Load(IntervalDialog, kIntervalDialog), NULLHANDLE);
    QWidget* interval = ShownDialog(dialog);
    ASSERT_NE(interval, nullptr);
    EXPECT_EQ(AccessibleName(interval->findChild<QAbstractSpinBox*>()), WindowText(Control(kCtlIntervalLabel)));
    Command(kCtlCancel);
    // The first dialog has to be destroyed here, since the next Load overwrites the handle and
    // TearDown would destroy only the second.
    WinDestroyWindow(dialog);

    // The lists' labels come after them in the template, above them on the screen.
    ASSERT_NE(Load(StartupObjectsDialog, kStartupDialog), NULLHANDLE);
    QWidget* startup = ShownDialog(dialog);
    ASSERT_NE(startup, nullptr);
    QList<QListWidget*> lists = startup->findChildren<QListWidget*>();
    ASSERT_EQ(lists.size(), 2);
    // The order of the children says nothing about their place on the screen. Sorted by x, the
    // left list comes first, the one of chosen objects.
    std::ranges::sort(lists, {}, &QWidget::x);
    EXPECT_EQ(AccessibleName(lists[0]), WindowText(Control(kCtlChosenLabel)));
    EXPECT_EQ(AccessibleName(lists[1]), WindowText(Control(kCtlAvailableLabel)));
    Command(kCtlCancel);
}

// ---- Layout in today's fonts ----

// The widgets of a dialog as shown, each with the text it shows whole or not.
class DialogLayoutTest : public DialogTest, public ::testing::WithParamInterface<ULONG> {};

// The room a push button's style leaves for its label.
int LabelRoom(const QPushButton& button)
{
    QStyleOptionButton option;
    // Copies the button's state, size and font into the option, so the style measures this button
    // and not a general one.
    option.initFrom(&button);
    option.features = QStyleOptionButton::AutoDefaultButton;
    // A style can draw a frame around the default button and leave less room for its label, so
    // that feature has to be passed on as well.
    if (button.isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
}

TEST_P(DialogLayoutTest, EveryTextIsShownWholeAndNoControlOverlapsAnother)
{
    // The two arrays go together by position: kUsageDialog is fourth in ids, so UsageDialog must
    // be fourth here. A dialog added to the tested values needs an entry in both, or the lookup
    // yields a position past the end.
    const std::array procedures = {AboutDialog,  IntervalDialog,    StartupObjectsDialog, UsageDialog,
                                   HiddenLinksDialog, DevicesDialog, ColoursDialog};
    const std::array ids = {kAboutDialog,       kIntervalDialog, kStartupDialog, kUsageDialog,
                            kHiddenLinksDialog, kDevicesDialog,  kColoursDialog};
    const auto at = std::ranges::find(ids, GetParam()) - ids.begin();
    // The Devices dialog looks for routers as it opens: here none answers, and nothing is sent.
    platform::SetDiscoveryHook([](std::chrono::milliseconds) { return std::vector<devices::FoundRouter>{}; });
    ASSERT_NE(Load(procedures[static_cast<std::size_t>(at)], GetParam()), NULLHANDLE);
    QWidget* shown = ShownDialog(dialog);
    ASSERT_NE(shown, nullptr);
    QApplication::processEvents();

    std::vector<QWidget*> controls;
    // Takes the direct children only, so the inner parts of a control, such as a spin button's
    // field, are not compared with it. Group boxes are left out because they enclose other
    // controls by design.
    for (QObject* child : shown->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget != nullptr && !qobject_cast<QGroupBox*>(widget))
            controls.push_back(widget);
    for (QWidget* control : controls) {
        // A label without text, such as one meant for a later message, has nothing to measure.
        if (const auto* label = qobject_cast<QLabel*>(control); label != nullptr && !label->text().isEmpty()) {
            const QFontMetrics metrics = label->fontMetrics();
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width())
                << label->text().toStdString();
            EXPECT_GE(label->contentsRect().height(), metrics.height()) << label->text().toStdString();
        }
        if (const auto* button = qobject_cast<QPushButton*>(control)) {
            // The ampersand marks the mnemonic and is not drawn as a character, so it must not
            // count towards the width.
            const QString text = QString(button->text()).remove(QLatin1Char('&'));
            EXPECT_LE(button->fontMetrics().horizontalAdvance(text), LabelRoom(*button)) << text.toStdString();
        }
        EXPECT_TRUE(shown->rect().contains(control->geometry())) << control->metaObject()->className();
    }
    // Starting the second iterator after the first compares each pair once and no control with
    // itself. Controls that merely touch do not intersect.
    for (auto first = controls.begin(); first != controls.end(); ++first)
        for (auto second = std::next(first); second != controls.end(); ++second)
            EXPECT_FALSE((*first)->geometry().intersects((*second)->geometry()))
                << (*first)->metaObject()->className() << " " << (*first)->accessibleName().toStdString()
                << " overlaps " << (*second)->metaObject()->className();
    Command(kCtlCancel);
}

// The numeric resource ID makes the test's name, such as "dialog" followed by the number, since
// the parameter has no text of its own.
INSTANTIATE_TEST_SUITE_P(Dialogs, DialogLayoutTest,
                         ::testing::Values(kAboutDialog, kIntervalDialog, kStartupDialog, kUsageDialog,
                                           kHiddenLinksDialog, kDevicesDialog, kColoursDialog),
                         [](const auto& test) { return "dialog" + std::to_string(test.param); });

// ---- About ----

TEST_F(DialogTest, AboutShowsTheVersionLineOfTheBuild)
{
    ASSERT_NE(Load(AboutDialog, kAboutDialog), NULLHANDLE);
    std::array<char, 80> shown{};
    WinQueryWindowText(Control(kCtlVersion), shown.size(), shown.data());
    // The version comes from the build's macro, joined to the fixed text at compile time; the date
    // and time are literal and do not follow the build.
    EXPECT_STREQ(shown.data(), "Tarnwick " TARNWICK_VERSION " - Jun 27 1999 18:46:20");
    // Checked against the function as well, so the dialog and other users of VersionLine cannot
    // drift apart.
    EXPECT_STREQ(shown.data(), VersionLine().data());
    Command(kCtlOk);
}

// ---- Hidden links ----

class HiddenLinksDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        HiddenNames hidden;
        for (const char* name : {"eth1", "veth*"})
            ASSERT_TRUE(AddHiddenName(hidden, name));
        // The names must be in place before Load, as the dialog fills its list while it opens.
        ChangeHiddenNames(hidden);
        ASSERT_NE(Load(HiddenLinksDialog, kHiddenLinksDialog), NULLHANDLE);
    }

    void TearDown() override
    {
        // The hidden names are held for the whole process, so they are emptied lest the next test
        // start with them.
        ChangeHiddenNames({});
        DialogTest::TearDown();
    }

    // Reads the boxes in the dialog, in the order of the items. What the program has taken over is
    // read by Hidden, and the two differ until OK.
    std::vector<bool> Checks() const
    {
        std::vector<bool> checks;
        const HWND list = Control(kCtlHiddenList);
        const auto count = static_cast<LONG>(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)));
        for (LONG i = 0; i < count; ++i)
            checks.push_back(WinSendMsg(list, LM_QUERYITEMCHECK, MPFROMSHORT(static_cast<USHORT>(i)), 0) != 0);
        return checks;
    }

    static std::vector<std::string> Hidden()
    {
        const HiddenNames hidden = CurrentHiddenNames();
        std::vector<std::string> names;
        for (std::size_t i = 0; i < hidden.count; ++i)
            names.emplace_back(NameAt(hidden, i));
        return names;
    }
};

TEST_F(HiddenLinksDialogTest, ListsTheNamesCheckedSayingWhatAFamilyIsAndWhatStandsForIt)
{
    // The plain name is listed as it is; the family gets its meaning after it. The text shown is
    // therefore not always the name that is kept.
    EXPECT_EQ(Items(Control(kCtlHiddenList)), (std::vector<std::string>{"eth1", "veth*   (every link named veth...)"}));
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true}));
    EXPECT_NE(WindowText(Control(kCtlFamilyNote)).find("ending in *"), std::string::npos);
    Command(kCtlCancel);
}

// A case runs in the order of its fields: boxes cleared, names added, text left in the field, then
// the command. The last three fields say what must hold afterwards.
struct HiddenEditCase {
    const char* name;
    std::vector<LONG> unchecked;     // items whose boxes are cleared first
    std::vector<std::string> added;  // each typed and added in turn
    std::string typed;               // left in the field for the command
    ULONG command;
    std::vector<std::string> hidden; // afterwards
    std::vector<bool> checks;        // the boxes afterwards
    std::string said;                // part of what the dialog then says; empty for nothing
    // Without this GoogleTest would print the structure's raw bytes when a case fails.
    friend void PrintTo(const HiddenEditCase& c, std::ostream* os) { *os << c.name; }
};

class HiddenLinksEditTest : public HiddenLinksDialogTest, public ::testing::WithParamInterface<HiddenEditCase> {};

TEST_P(HiddenLinksEditTest, OkKeepsTheCheckedNamesAndOnlyNamesALinkCanHaveAreAdded)
{
    const HiddenEditCase& c = GetParam();
    // Items are addressed by their position at opening: 0 is eth1 and 1 is the veth family.
    for (const LONG item : c.unchecked)
        ASSERT_TRUE(WinSendMsg(Control(kCtlHiddenList), LM_SETITEMCHECK, MPFROMSHORT(static_cast<USHORT>(item)), 0));
    // The message is read after the final command, not after each add, so a later good name must
    // have wiped out an earlier refusal.
    for (const std::string& name : c.added) {
        ASSERT_TRUE(WinSetWindowText(Control(kCtlHiddenName), name.c_str()));
        Command(kCtlHiddenAdd);
    }
    // Set even when empty: OK also takes a name still in the field, so whatever the adds left
    // there must not take part.
    ASSERT_TRUE(WinSetWindowText(Control(kCtlHiddenName), c.typed.c_str()));
    Command(c.command);
    EXPECT_EQ(Hidden(), c.hidden);
    // Read after the dialog was told to close, which works because the window is destroyed only in
    // TearDown.
    EXPECT_EQ(Checks(), c.checks);
    const std::string said = WindowText(Control(kCtlHiddenMessage));
    if (c.said.empty())
        EXPECT_EQ(said, "");
    else
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
}

// The names as SetUp stored them, for the cases in which the kept list must not change.
const std::vector<std::string> kAsOpened = {"eth1", "veth*"};

// The boxes may change while the kept names do not: CancelKeepsTheList clears eth1 and adds a
// family, so three boxes read false, true, true, yet eth1 and veth* remain hidden. The names of 15
// and 16 bytes stand on both sides of the limit, which is that of Linux interface names.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, HiddenLinksEditTest,
    ::testing::Values(
        HiddenEditCase{"UncheckOneAndOk", {0}, {}, "", kCtlOk, {"veth*"}, {false, true}, ""},
        HiddenEditCase{"UncheckBothAndOk", {1, 0}, {}, "", kCtlOk, {}, {false, false}, ""},
        HiddenEditCase{"CancelKeepsTheList", {0}, {"br-*"}, "", kCtlCancel, kAsOpened, {false, true, true}, ""},
        HiddenEditCase{"EscKeepsTheList", {1}, {}, "", DID_CANCEL, kAsOpened, {true, false}, ""},
        HiddenEditCase{"AddAPattern", {}, {"docker*"}, "", kCtlOk, {"eth1", "veth*", "docker*"}, {true, true, true}, ""},
        HiddenEditCase{"AddANameOfFifteenBytes", {}, {"abcdefghijklmno"}, "", kCtlOk,
                       {"eth1", "veth*", "abcdefghijklmno"}, {true, true, true}, ""},
        HiddenEditCase{"AddingAnUncheckedNameChecksItAgain", {0}, {"eth1"}, "", kCtlOk, kAsOpened, {true, true}, ""},
        HiddenEditCase{"AddingAListedNameAddsNoSecond", {}, {"veth*"}, "", kCtlOk, kAsOpened, {true, true}, ""},
        HiddenEditCase{"OkAddsANameTypedAndNotAdded", {}, {}, "wg0", kCtlOk, {"eth1", "veth*", "wg0"}, {true, true, true}, ""},
        HiddenEditCase{"CancelDropsANameTyped", {}, {}, "wg0", kCtlCancel, kAsOpened, {true, true}, ""},
        HiddenEditCase{"RefusesNothing", {}, {""}, "", kCtlCancel, kAsOpened, {true, true}, "Type a link's name"},
        HiddenEditCase{"RefusesSixteenBytes", {}, {"abcdefghijklmnop"}, "", kCtlCancel, kAsOpened, {true, true}, "15"},
        HiddenEditCase{"RefusesASlash", {}, {"a/b"}, "", kCtlCancel, kAsOpened, {true, true}, "/, :"},
        HiddenEditCase{"RefusesAColon", {}, {"eth0:1"}, "", kCtlCancel, kAsOpened, {true, true}, "/, :"},
        HiddenEditCase{"RefusesABlank", {}, {"eth 0"}, "", kCtlCancel, kAsOpened, {true, true}, "blank"},
        HiddenEditCase{"RefusesAStarInside", {}, {"v*th"}, "", kCtlCancel, kAsOpened, {true, true}, "end"},
        HiddenEditCase{"RefusesTwoStars", {}, {"veth**"}, "", kCtlCancel, kAsOpened, {true, true}, "end"},
        HiddenEditCase{"RefusesAStarAlone", {}, {"*"}, "", kCtlCancel, kAsOpened, {true, true}, "every link"},
        HiddenEditCase{"RefusesDots", {}, {".."}, "", kCtlCancel, kAsOpened, {true, true}, "name no link"},
        // The dialog stays open on a refused name: nothing is kept until the Cancel after it.
        HiddenEditCase{"OkWithARefusedNameTypedKeepsTheList", {0}, {}, "a:b", kCtlOk, kAsOpened, {false, true}, "/, :"},
        HiddenEditCase{"AGoodNameAfterARefusedOneSaysNothing", {}, {"a/b", "wg*"}, "", kCtlOk,
                       {"eth1", "veth*", "wg*"}, {true, true, true}, ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(HiddenLinksDialogTest, NoMoreThanTheListHoldsCanBeHiddenButUncheckingMakesRoom)
{
    // Two names are there already, so counting from 2 adds just as many as are needed to fill the
    // list, from tap2 upwards.
    for (std::size_t i = 2; i < kMaxHiddenNames; ++i) {
        ASSERT_TRUE(WinSetWindowText(Control(kCtlHiddenName), ("tap" + std::to_string(i)).c_str()));
        Command(kCtlHiddenAdd);
    }
    ASSERT_EQ(WindowText(Control(kCtlHiddenMessage)), "");
    ASSERT_TRUE(WinSetWindowText(Control(kCtlHiddenName), "wg0"));
    Command(kCtlHiddenAdd);
    // The refusal names the limit, which is 32.
    EXPECT_NE(WindowText(Control(kCtlHiddenMessage)).find("32"), std::string::npos);
    // Clearing eth1 frees a place. The refused wg0 is still in the field, so the OK after this
    // takes it up without another Add.
    WinSendMsg(Control(kCtlHiddenList), LM_SETITEMCHECK, MPFROMSHORT(0), 0);
    Command(kCtlOk);
    const std::vector<std::string> hidden = Hidden();
    // The count is at the limit again, with eth1 gone from the front and wg0 at the end: clearing
    // a box and OK keep the order of the others.
    ASSERT_EQ(hidden.size(), kMaxHiddenNames);
    EXPECT_EQ(hidden.front(), "veth*");
    EXPECT_EQ(hidden.back(), "wg0");
}

// Space turns the box of the item under the cursor over, Enter in the list is OK, and a reader
// hears each item's name and whether it is checked.
TEST_F(HiddenLinksDialogTest, SpaceTurnsTheItemOverEnterIsOkAndAReaderHearsEachItemsState)
{
    QWidget* shown = ShownDialog(dialog);
    ASSERT_NE(shown, nullptr);
    auto* view = shown->findChild<QListWidget*>();
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();
    view->setFocus();
    // The event carries the blank as its text, as a real key press does, and sendEvent delivers it
    // before returning.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(view, &space);
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true}));

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> heard;
    // The list's accessible children are its items. The name and state of each are put into one
    // string so that a single comparison covers the order, the text and the boxes.
    for (int i = 0; i < list->childCount(); ++i) {
        const QAccessibleInterface* item = list->child(i);
        ASSERT_NE(item, nullptr);
        heard.push_back(item->text(QAccessible::Name).toStdString() + (item->state().checkable ? " checkable" : "") +
                        (item->state().checked ? " checked" : ""));
    }
    // Both items can be checked, but only the second still is, as Space has just cleared the
    // first.
    EXPECT_EQ(heard, (std::vector<std::string>{"eth1 checkable", "veth*   (every link named veth...) checkable checked"}));
    EXPECT_EQ(AccessibleName(view), "Hidden links (no row, no title, nothing started)");

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    // Enter closed the dialog as OK does, so the cleared eth1 is no longer among the kept names.
    EXPECT_EQ(Hidden(), (std::vector<std::string>{"veth*"}));
}

// ---- Startup objects ----

class StartupDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        for (const char* stem : {"zeta", "alpha", "mid"})
            WriteMarkerEntry(stem, stem);
        // A value with distinct bytes, so the colour found with the stored keys cannot be a
        // default or have its bytes swapped unnoticed.
        settings.fontColour = 0x00112233;
    }

    // Selects the object ID in the list of available ones; false when it is not there.
    bool SelectAvailable(const std::string& objectId) const
    {
        // Looks the ID up by its text, since its place in the list depends on what else is
        // available.
        const std::vector<std::string> available = Items(Control(kCtlAvailableList));
        const auto found = std::ranges::find(available, objectId);
        if (found == available.end())
            return false;
        Select(kCtlAvailableList, static_cast<LONG>(found - available.begin()));
        return true;
    }

    // In one write, so a long list is stored as quickly as a short one.
    static void StoreList(const std::vector<std::string>& ids)
    {
        std::vector<PRFKEYVALUE> keys;
        for (const std::string& id : ids)
            keys.push_back({id.c_str(), "\x80\x80\x80", 4});
        // Writing goes to ObjectListToWrite and reading to ObjectListFile, so tests also show that
        // a stored list is the one found again.
        const HINI hini = PrfOpenProfile(NULLHANDLE, ObjectListToWrite().c_str());
        ASSERT_NE(hini, NULLHANDLE);
        ASSERT_TRUE(PrfWriteProfileKeys(hini, kObjectApp, keys.data(), static_cast<ULONG>(keys.size()), 0));
        ASSERT_TRUE(PrfCloseProfile(hini));
    }

    // The key names under "Objectids", each ending in a NUL; "<none>" without the application.
    std::string StoredList() const
    {
        const HINI hini = PrfOpenProfile(NULLHANDLE, ObjectListFile().c_str());
        ULONG size = 0;
        std::string names = "<none>";
        // A null key asks for the names of all keys. The first call gives the size, including the
        // NULs, and the second fills a string of that size; failure means that the application is
        // not there.
        if (PrfQueryProfileSize(hini, kObjectApp, nullptr, &size)) {
            names.assign(size, '\0');
            PrfQueryProfileData(hini, kObjectApp, nullptr, names.data(), &size);
        }
        PrfCloseProfile(hini);
        return names;
    }

    // A double click (or Enter) on the item under the list's cursor.
    void DoubleClick(ULONG list) const
    {
        // Sends the notification the list would send, without any mouse event. It carries no
        // index, so the item must have been selected before.
        WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(static_cast<USHORT>(list), LN_ENTER), MPFROMHWND(Control(list)));
    }

    std::vector<bool> ButtonStates() const
    {
        std::vector<bool> states;
        // The order of the four results is Add, Try this, Identify, Remove; the expected vectors
        // below depend on it.
        for (const ULONG id : {kCtlAdd, kCtlTryThis, kCtlIdentify, kCtlRemove})
            states.push_back(WinIsWindowEnabled(Control(id)) != FALSE);
        return states;
    }
};

TEST_F(StartupDialogTest, StartsWithBothListsAndTheActionButtonsDisabled)
{
    StoreList({"<APP:zeta>", "<FOLDER:HOME>"});
    ASSERT_NE(Load(StartupObjectsDialog, kStartupDialog), NULLHANDLE);
    EXPECT_EQ(Items(Control(kCtlChosenList)), (std::vector<std::string>{"<APP:zeta>", "<FOLDER:HOME>"}));
    const std::vector<std::string> available = Items(Control(kCtlAvailableList));
    // The chosen list keeps its stored order, while the available one is sorted.
    EXPECT_TRUE(std::ranges::is_sorted(available));
    for (const char* id : {"<APP:alpha>", "<APP:mid>", "<APP:zeta>", "<FOLDER:HOME>"})
        EXPECT_NE(std::ranges::find(available, id), available.end()) << id;
    EXPECT_EQ(ButtonStates(), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(WinIsWindowEnabled(Control(kCtlOk)));
    EXPECT_TRUE(WinIsWindowEnabled(Control(kCtlCancel)));
}

TEST_F(StartupDialogTest, ButtonsFollowTheSelectionsAndTheMoves)
{
    ASSERT_NE(Load(StartupObjectsDialog, kStartupDialog), NULLHANDLE);
    Select(kCtlAvailableList, 0);
    // An available object can be added, tried and identified; Remove belongs to the other list and
    // stays disabled.
    EXPECT_EQ(ButtonStates(), (std::vector<bool>{true, true, true, false}));
    const std::string first = Items(Control(kCtlAvailableList))[0];
    Command(kCtlAdd);
    EXPECT_EQ(Items(Control(kCtlChosenList)), std::vector<std::string>{first});
    EXPECT_EQ(Items(Control(kCtlAvailableList))[0], first) << "adding copies";
    // The selection is gone after a move, so the buttons are disabled until an item is selected
    // again.
    EXPECT_EQ(ButtonStates(), (std::vector<bool>{false, false, false, false}));
    Select(kCtlChosenList, 0);
    EXPECT_EQ(ButtonStates(), (std::vector<bool>{false, false, false, true}));
    Command(kCtlRemove);
    EXPECT_TRUE(Items(Control(kCtlChosenList)).empty());
    EXPECT_EQ(ButtonStates(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(StartupDialogTest, DoubleClicksAddAndRemoveAndOkSavesADuplicateOnce)
{
    ASSERT_NE(Load(StartupObjectsDialog, kStartupDialog), NULLHANDLE);
    const std::vector<std::string> available = Items(Control(kCtlAvailableList));
    Select(kCtlAvailableList, 1);
    DoubleClick(kCtlAvailableList);
    Select(kCtlAvailableList, 0);
    DoubleClick(kCtlAvailableList);
    Select(kCtlAvailableList, 1);
    DoubleClick(kCtlAvailableList);
    // The chosen list follows the order of the clicks and takes the same object twice. Removing
    // the middle one leaves two copies of one ID.
    EXPECT_EQ(Items(Control(kCtlChosenList)), (std::vector<std::string>{available[1], available[0], available[1]}));
    Select(kCtlChosenList, 1);
    DoubleClick(kCtlChosenList);
    EXPECT_EQ(Items(Control(kCtlChosenList)), (std::vector<std::string>{available[1], available[1]}));
    Command(kCtlOk);
    // Keys are unique within an application, so the two copies come back as one name, followed by
    // its NUL.
    EXPECT_EQ(StoredList(), available[1] + '\0');
    // Each key carries the text colour.
    const HINI hini = PrfOpenProfile(NULLHANDLE, ObjectListFile().c_str());
    LONG colour = 0;
    // Says how much room there is before the call and is set to the length by it, so it has to be
    // initialised.
    ULONG size = sizeof colour;
    EXPECT_TRUE(PrfQueryProfileData(hini, kObjectApp, available[1].c_str(), &colour, &size));
    EXPECT_EQ(colour, 0x00112233);
    PrfCloseProfile(hini);
}

TEST_F(StartupDialogTest, OkWithAnEmptyListDeletesTheList)
{
    StoreList({"<APP:zeta>"});
    ASSERT_NE(Load(StartupObjectsDialog, kStartupDialog), NULLHANDLE);
    Select(kCtlChosenList, 0);
    DoubleClick(kCtlChosenList);
    Command(kCtlOk);
    // The whole application is gone, not just its keys: its size can no longer be queried.
    EXPECT_EQ(StoredList(), "<none>");
}

TEST_F(StartupDialogTest, CancelEscAndCloseLeaveTheFileByteForByte)
{
    StoreList({"<APP:zeta>", "<APP:mid>"});
    const std::string before = ReadFile(ObjectListFile());
    // DID_CANCEL is the command a dialog gets for Esc or for being closed, so the two values cover
    // the ways out without OK.
    for (const ULONG command : {kCtlCancel, DID_CANCEL}) {
        ASSERT_NE(Load(StartupObjectsDialog, kStartupDialog), NULLHANDLE);
        Select(kCtlChosenList, 0);
        // Both lists are changed before leaving, so an unchanged file shows that the changes were
        // dropped and not that there were none.
        DoubleClick(kCtlChosenList);
        Select(kCtlAvailableList, 0);
        DoubleClick(kCtlAvailableList);
        Command(command);
        WinDestroyWindow(dialog);
        // Cleared because TearDown would otherwise destroy the same window again.
        dialog = NULLHANDLE;
        EXPECT_EQ(ReadFile(ObjectListFile()), before) << command;
    }
}

// The list is the one beside the settings, whatever folder the program started from; without
// one, opening and cancelling the dialog leaves no file anywhere.
TEST_F(StartupDialogTest, TheListLivesBesideTheSettingsAndOnlyOkWritesIt)
{
    for (const ULONG command : {kCtlCancel, DID_CANCEL}) {
        ASSERT_NE(Load(StartupObjectsDialog, kStartupDialog), NULLHANDLE);
        EXPECT_TRUE(Items(Control(kCtlChosenList)).empty());
        Command(command);
        WinDestroyWindow(dialog);
        dialog = NULLHANDLE;
        // Neither the place beside the settings nor the start folder may gain a file from a dialog
        // that was only opened and cancelled.
        EXPECT_FALSE(std::filesystem::exists(ObjectListFile())) << command;
        EXPECT_FALSE(std::filesystem::exists(Dir() / kObjectProfile)) << command;
    }

    StoreList({"<APP:zeta>"});
    std::filesystem::create_directory(Dir() / "elsewhere");
    // A program that looked for the list by a relative name would now find none.
    std::filesystem::current_path(Dir() / "elsewhere");
    ASSERT_NE(Load(StartupObjectsDialog, kStartupDialog), NULLHANDLE);
    EXPECT_EQ(Items(Control(kCtlChosenList)), (std::vector<std::string>{"<APP:zeta>"}));
    // Goes back so that the rest of the run does not depend on the subfolder.
    std::filesystem::current_path(Dir());
}

// A list an earlier version kept in the start folder is read until OK stores one beside the
// settings; the old file is left as it was.
TEST_F(StartupDialogTest, AListInTheStartFolderIsReadUntilOneIsStoredBesideTheSettings)
{
    // The same four bytes that StoreList writes, here in the file's own notation with the NUL
    // spelt out.
    WriteFile(Dir() / kObjectProfile, "[Objectids]\n<APP:mid> = \"\\x80\\x80\\x80\\x00\"\n");
    const std::string old = ReadFile(Dir() / kObjectProfile);
    ASSERT_NE(Load(StartupObjectsDialog, kStartupDialog), NULLHANDLE);
    EXPECT_EQ(Items(Control(kCtlChosenList)), (std::vector<std::string>{"<APP:mid>"}));
    // Nothing was changed in the dialog, yet OK stores the list in the new place, from which it is
    // read afterwards.
    Command(kCtlOk);
    EXPECT_EQ(StoredList(), std::string("<APP:mid>") + '\0');
    EXPECT_EQ(ReadFile(Dir() / kObjectProfile), old);
}

// A damaged list shows what could be read of it, and says so once, over the dialog: opened
// again, the dialog tells nothing more, and OK stores the list without a second copy.
TEST_F(StartupDialogTest, ADamagedListIsToldOnceOverTheDialog)
{
    // A good entry comes before the unreadable line, so there is something to recover and
    // something to complain about.
    const std::string damaged = "[Objectids]\n<APP:mid> = \"\\x80\\x80\\x80\\x00\"\n\x01\x02 junk\n";
    WriteFile(ObjectListFile(), damaged);
    const std::string list = ObjectListFile().string();
    HWND first = NULLHANDLE;
    for (const ULONG command : {kCtlCancel, kCtlOk}) {
        ASSERT_NE(Load(StartupObjectsDialog, kStartupDialog), NULLHANDLE);
        // Remembers the first opening's handle, as the one box expected must belong to that dialog
        // and not to the second.
        first = first == NULLHANDLE ? dialog : first;
        EXPECT_EQ(Items(Control(kCtlChosenList)), (std::vector<std::string>{"<APP:mid>"})) << command;
        Command(command);
        WinDestroyWindow(dialog);
        dialog = NULLHANDLE;
    }
    // Counts over both openings: a second box from the later one would make it two.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The profile " + list +
                                 " is damaged: what could be read of it is used, and the file as it was is kept as " +
                                 list + ".damaged-1.");
    EXPECT_EQ(boxes[0].owner, first);
    // The copy holds the bytes from before the repair, and the missing second copy shows that OK
    // did not take the file for damaged again.
    EXPECT_EQ(ReadFile(list + ".damaged-1"), damaged);
    EXPECT_FALSE(std::filesystem::exists(list + ".damaged-2"));
    EXPECT_EQ(StoredList(), std::string("<APP:mid>") + '\0');
}

TEST_F(StartupDialogTest, ObjectIdsLongerThanTheOldBufferAreKeptWhole)
{
    // Makes 309 characters: 8 before the run of X, 300 in it and 1 after it.
    const std::string longId = "<FOLDER:" + std::string(300, 'X') + ">";
    StoreList({longId});
    ASSERT_NE(Load(StartupObjectsDialog, kStartupDialog), NULLHANDLE);
    EXPECT_EQ(Items(Control(kCtlChosenList)), std::vector<std::string>{longId});
    Command(kCtlOk);
    EXPECT_EQ(StoredList(), longId + '\0');
}

TEST_F(StartupDialogTest, TryThisOpensTheObjectAndIdentifyShowsItsTitle)
{
    ASSERT_NE(Load(StartupObjectsDialog, kStartupDialog), NULLHANDLE);
    ASSERT_TRUE(SelectAvailable("<APP:alpha>"));
    Command(kCtlTryThis);
    // The marker proves that the program really ran, not just that the command was accepted.
    EXPECT_TRUE(WaitForFile(Marker("alpha")));
    Command(kCtlIdentify);
    // One box in all, from Identify: opening an object successfully says nothing.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Object title info");
    EXPECT_EQ(boxes[0].text, "Objectid <APP:alpha> is \nalpha");
    EXPECT_EQ(boxes[0].owner, dialog);
}

// "Try this" on an object that cannot be opened says so as the launcher does, over the dialog.
TEST_F(StartupDialogTest, TryThisTellsWhyAnObjectCouldNotBeOpened)
{
    // An entry that needs a terminal, with a search path on which none is to be found, so opening
    // it has to fail.
    WriteEntry("console", "Name=console\nTerminal=true\nExec=/usr/bin/true\n");
    ::setenv("PATH", Dir().c_str(), 1);
    ASSERT_NE(Load(StartupObjectsDialog, kStartupDialog), NULLHANDLE);
    ASSERT_TRUE(SelectAvailable("<APP:console>"));
    Command(kCtlTryThis);
    ASSERT_EQ(boxes.size(), 1u);
    // Tests for the beginning only; the reason that follows is left open.
    EXPECT_EQ(boxes[0].text.rfind("<APP:console> could not be opened: ", 0), 0u) << boxes[0].text;
    EXPECT_EQ(boxes[0].owner, dialog);
}

// The list holds IDs as their bytes, the host's UTF-8; a box shows them in the code page, and
// a long one as its first 38 and last 39 characters around "...". The long ID is still tried
// and identified whole: its object is found.
TEST_F(StartupDialogTest, BoxesShowIdsInTheCodePageAndLongOnesShortenedInTheMiddle)
{
    // The first special character has a place in the code page and the second, a mark that turns
    // the writing direction, has none. In the box they become the byte 0x82 and a question mark.
    const std::string accented = "caf\u00e9-\u202eRTL";
    WriteMarkerEntry(accented, "Caf\u00e9");
    // The whole ID has 199 characters: 5 for the opening, 8, 180 and 5 for the name, and 1 for the
    // closing bracket.
    const std::string failing = "console-" + std::string(180, 'c') + "-tail";
    WriteEntry(failing, "Name=console\nTerminal=true\nExec=/usr/bin/true\n");
    ::setenv("PATH", Dir().c_str(), 1);
    ASSERT_NE(Load(StartupObjectsDialog, kStartupDialog), NULLHANDLE);
    ASSERT_TRUE(SelectAvailable("<APP:" + accented + ">"));
    Command(kCtlIdentify);
    ASSERT_TRUE(SelectAvailable("<APP:" + failing + ">"));
    Command(kCtlTryThis);
    // The selection is still on the failing object, so its title is asked for after it could not
    // be opened.
    Command(kCtlIdentify);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Objectid <APP:caf\x82-?RTL> is \nCaf\x82");
    // The first 38 characters are 13 of text and 25 c, the last 39 are 33 c and 6 of text. With
    // the three dots that makes 80.
    const std::string shown = "<APP:console-" + std::string(25, 'c') + "..." + std::string(33, 'c') + "-tail>";
    EXPECT_EQ(boxes[1].text.rfind(shown + " could not be opened: ", 0), 0u) << boxes[1].text;
    EXPECT_EQ(boxes[2].text, "Objectid " + shown + " is \nconsole");
}

// A long list opens whole: in its stored order, on the screen as in the list, and OK saves it
// back as it was.
TEST_F(StartupDialogTest, TenThousandStoredIdsOpenWholeInTheirOrder)
{
    constexpr int kIds = 10'000;
    std::vector<std::string> ids;
    std::string names;
    for (int i = 0; i < kIds; ++i) {
        // 7919 shares no factor with 10000, so the numbers 0, 7919, 5838, 3757 and so on run
        // through all values once. The IDs are distinct, as keys must be, and far from sorted, so
        // a list that got sorted on the way would show.
        ids.push_back("<APP:" + std::to_string((i * 7919) % kIds) + ">");
        names += ids.back() + '\0';
    }
    StoreList(ids);
    ASSERT_NE(Load(StartupObjectsDialog, kStartupDialog), NULLHANDLE);
    QApplication::processEvents();
    EXPECT_EQ(Items(Control(kCtlChosenList)), ids);
    QWidget* shown = ShownDialog(dialog);
    ASSERT_NE(shown, nullptr);
    QList<QListWidget*> lists = shown->findChildren<QListWidget*>();
    ASSERT_EQ(lists.size(), 2);
    std::ranges::sort(lists, {}, &QWidget::x);
    // The rows are read from the Qt widget too, since the dialog manager's answer alone would not
    // show what is on the screen.
    std::vector<std::string> rows;
    for (int row = 0; row < lists[0]->count(); ++row)
        rows.push_back(lists[0]->item(row)->text().toStdString());
    EXPECT_EQ(rows, ids);
    Command(kCtlOk);
    // Compares names and order in one string, as each name was appended with its NUL in the order
    // of storing.
    EXPECT_EQ(StoredList(), names);
}

// ---- The animation ----

std::size_t ThreadsOfThisProcess()
{
    // Linux keeps one entry in this folder for each thread of the process.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                                  std::filesystem::directory_iterator()));
}

// Runs the animated dialogs with a recording procedure in front of the real one. The records are
// static because a window procedure is a plain function and cannot reach the fixture object.
class AnimationTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        settings.winInt = 1;
        // The array's order is not the order of display: the phases show the pictures at 0, 2 and
        // 1.
        constexpr std::array<ULONG, 3> kOrder = {kBmpLampsLit, kBmpLeftLampLit, kBmpLampsDark};
        for (std::size_t i = 0; i < kOrder.size(); ++i)
            animationBitmaps[i] = GpiLoadBitmap(NULLHANDLE, NULLHANDLE, kOrder[i], 0, 0);
        // These outlive a test, so each one starts by emptying them.
        changes = 0;
        shown.clear();
        phases.clear();
    }

    // Stands in front of the dialog's procedure and records each change the animation asked
    // for: its phase, and the picture the control shows afterwards.
    template <PFNWP Procedure>
    static MRESULT Recording(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
    {
        // The real procedure goes first, so the picture read afterwards is the one this change
        // brought.
        const MRESULT result = Procedure(hwnd, msg, mp1, mp2);
        if (msg == UM_ANIMATE) {
            phases.push_back(LONGFROMMP(mp1));
            shown.push_back(Picture(hwnd));
            // Counted after both records are made, so a thread that sees the count never waits for
            // fewer entries than are there. It is atomic because RunUntil reads it from another
            // thread.
            ++changes;
        }
        return result;
    }

    static HBITMAP Picture(HWND dialog)
    {
        return LONGFROMMR(WinSendMsg(WinWindowFromID(dialog, kCtlAnimation), SM_QUERYHANDLE, 0, 0));
    }

    // Runs the loaded dialog modally until it has seen the given number of changes (or a
    // generous while has passed), then sends it the command from another thread.
    void RunUntil(std::size_t wanted, ULONG command) const
    {
        std::thread closer([&] {
            // Waits up to 1000 times 20 ms, some 20 seconds, and then posts the command anyway, so
            // the modal loop ends even if the animation never started.
            for (int tries = 0; tries < 1000 && changes < wanted; ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(command)), 0);
        });
        WinProcessDlg(dialog);
        // The closing thread uses this call's arguments by reference, so it must have ended before
        // they go.
        closer.join();
    }

    // Waits until the process has fewer threads than it had while the dialog animated: the
    // animation thread is gone. The main queue is served meanwhile, so a call the thread is
    // still making runs, and nothing it had under way can come afterwards.
    static bool AnimationThreadEnded(std::size_t animating)
    {
        // The number to compare with has to be taken after Load, while the animation's thread is
        // running; one taken earlier would leave it out.
        return WaitUntil([&] {
            QApplication::processEvents();
            return ThreadsOfThisProcess() < animating;
        });
    }

    // One thread gives the phases 0, 1, 2, 0, ... in turn; a second one would repeat them.
    static void ExpectOneCycle(const std::vector<ULONG>& seen)
    {
        // Phases 0, 1, 2, 0, 1 pass. Two threads at work could give 0, 0, 1, 1, which fails at the
        // second change.
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], i % 3) << "change " << i;
    }

    static inline std::atomic<std::size_t> changes{0};
    static inline std::vector<HBITMAP> shown;
    static inline std::vector<ULONG> phases;
};

TEST_F(AnimationTest, PicturesChangeInTheirOrderAndTheOwnImageComesBackLast)
{
    for (const ULONG command : {kCtlOk, DID_CANCEL}) {
        changes = 0;
        shown.clear();
        ASSERT_NE(Load(Recording<AboutDialog>, kAboutDialog), NULLHANDLE);
        const std::size_t animating = ThreadsOfThisProcess();
        // Taken before RunUntil starts the loop, so it is the image from the dialog's template
        // that must return at the end.
        const HBITMAP own = Picture(dialog);
        ASSERT_NE(own, NULLHANDLE);
        RunUntil(4, command);
        // At least four, not exactly: further changes can arrive between the count being seen and
        // the command being handled.
        ASSERT_GE(shown.size(), 4u) << command;
        // Both lamps lit, both dark, the left one lit, and again.
        const std::array expected = {animationBitmaps[0], animationBitmaps[2], animationBitmaps[1], animationBitmaps[0]};
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), shown.begin())) << command;
        // Whatever the thread still had under way, the dialog's own image is the last.
        EXPECT_TRUE(AnimationThreadEnded(animating)) << command;
        EXPECT_EQ(Picture(dialog), own);
        // The flag alone would not do, so the end of the thread is checked above as well.
        EXPECT_EQ(animationRunning, 0);
        WinDestroyWindow(dialog);
        dialog = NULLHANDLE;
    }
}

// The pictures are loaded by the first animation, not by the window's start: a dialog
// animated before any was loaded shows the lamps, and a later one the same pictures.
TEST_F(AnimationTest, TheFirstAnimationLoadsThePictures)
{
    for (HBITMAP& bitmap : animationBitmaps) {
        GpiDeleteBitmap(bitmap);
        // The handles are set to null after deletion, which is the state before anything was
        // loaded; SetUp had loaded them.
        bitmap = NULLHANDLE;
    }
    std::vector<HBITMAP> loaded;
    for (int opening = 0; opening < 2; ++opening) {
        changes = 0;
        shown.clear();
        ASSERT_NE(Load(Recording<AboutDialog>, kAboutDialog), NULLHANDLE);
        // Three changes make one full round, so each picture is shown once.
        RunUntil(3, kCtlOk);
        ASSERT_GE(shown.size(), 3u) << "opening " << opening;
        for (const HBITMAP bitmap : animationBitmaps)
            EXPECT_NE(bitmap, NULLHANDLE) << "opening " << opening;
        const std::vector<HBITMAP> first(shown.begin(), shown.begin() + 3);
        EXPECT_EQ(first, (std::vector{animationBitmaps[0], animationBitmaps[2], animationBitmaps[1]}));
        if (opening == 1) {
            // The same handles the second time mean that the pictures were kept and not loaded
            // again.
            EXPECT_EQ(first, loaded) << "loaded once";
        }
        loaded = first;
        WinDestroyWindow(dialog);
        dialog = NULLHANDLE;
    }
}

TEST_F(AnimationTest, EscFromTheStartupDialogStopsTheAnimationToo)
{
    // The startup dialog shares the animation, and Esc reaches it as DID_CANCEL rather than as one
    // of its own buttons.
    ASSERT_NE(Load(Recording<StartupObjectsDialog>, kStartupDialog), NULLHANDLE);
    const HBITMAP own = Picture(dialog);
    RunUntil(2, DID_CANCEL);
    EXPECT_GE(shown.size(), 2u);
    EXPECT_EQ(animationRunning, 0);
    EXPECT_EQ(Picture(dialog), own);
}

TEST_F(AnimationTest, QuickReopeningsLeaveOneThreadChangingThePicture)
{
    for (int opening = 0; opening < 3; ++opening) {
        ASSERT_NE(Load(Recording<AboutDialog>, kAboutDialog), NULLHANDLE);
        // Closes at once, with hardly any time for the animation's thread to act. A thread that
        // missed its end would go on into the next opening.
        Command(kCtlOk);
        WinDestroyWindow(dialog);
        dialog = NULLHANDLE;
    }
    // Drops what the quick openings recorded, so the cycle is judged from the first phase of the
    // last opening.
    changes = 0;
    phases.clear();
    ASSERT_NE(Load(Recording<AboutDialog>, kAboutDialog), NULLHANDLE);
    RunUntil(5, kCtlOk);
    ASSERT_GE(phases.size(), 5u);
    ExpectOneCycle(phases);
}

// At the program's end the animation is ended and its thread waited for, even while a dialog
// still animates; the main queue goes first, so the thread's last send cannot wait for it.
TEST_F(AnimationTest, NoAnimationThreadOutlivesTheEnd)
{
    ASSERT_NE(Load(Recording<AboutDialog>, kAboutDialog), NULLHANDLE);
    // The dialog is left open on purpose: the thread is still animating when the end comes.
    const std::size_t animating = ThreadsOfThisProcess();
    WinDestroyMsgQueue(mainHmq);
    EndAnimation();
    EXPECT_EQ(animationRunning, 0);
    EXPECT_TRUE(AnimationThreadEnded(animating));
    dialog = NULLHANDLE; // gone with the queue
}

} // namespace
