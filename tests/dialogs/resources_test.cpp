// The menus and dialog templates as the platform finds them after registration.
#include "dialogs/resource_ids.h"
#include "dialogs/resources.h"

#include "platform/pmcontrols.h"
#include "platform/pmwin.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The helpers throw instead of returning null, so a test can use a lookup inside a larger
// expression. An id that is not registered then fails that test with the id in its message.
class Resources : public ::testing::Test {
protected:
    // Runs before every test, so the one that registers an empty set leaves nothing behind for the
    // next.
    void SetUp() override { RegisterProgramResources(); }

    static const MenuTemplate& Menu(ULONG id)
    {
        const MenuTemplate* menu = platform::FindMenuResource(id);
        // The helper returns a value, and ASSERT macros work only in functions returning void. An
        // exception ends the test just as early.
        if (!menu)
            throw std::runtime_error("menu " + std::to_string(id) + " is not registered");
        return *menu;
    }

    static const DialogTemplate& Dialog(ULONG id)
    {
        const DialogTemplate* dialog = platform::FindDialogResource(id);
        if (!dialog)
            throw std::runtime_error("dialog " + std::to_string(id) + " is not registered");
        return *dialog;
    }

    static const ControlTemplate& Control(ULONG dialogId, ULONG id)
    {
        // This copies the member and not the template. The reference returned below stays good
        // only while the member is a view of storage that outlives this call.
        const auto controls = Dialog(dialogId).controls;
        // Finds the first control with the id. That no id occurs twice in a dialog is checked on
        // its own in AreVisibleFramesInHelvWithTheirControlsInside.
        const auto it = std::ranges::find(controls, id, &ControlTemplate::id);
        if (it == controls.end())
            throw std::runtime_error("dialog " + std::to_string(dialogId) + " has no control " +
                                     std::to_string(id));
        return *it;
    }
};

bool IsSeparator(const MenuItemTemplate& item)
{
    // Tests the one bit, so a separator is recognised whatever other style bits it carries.
    return (item.style & MIS_SEPARATOR) != 0;
}

// Every item of a menu, submenus included, depth first.
void Flatten(std::span<const MenuItemTemplate> items, std::vector<MenuItemTemplate>& out)
{
    for (const MenuItemTemplate& item : items) {
        // The parent goes in before its submenu, and an item without a submenu ends the recursion
        // because its span is empty.
        out.push_back(item);
        Flatten(item.submenu, out);
    }
}

std::vector<MenuItemTemplate> AllItems(const MenuTemplate& menu)
{
    std::vector<MenuItemTemplate> items;
    Flatten(menu.items, items);
    return items;
}

// The items that send a command when chosen, by id, with their texts.
std::map<SHORT, std::string> Commands(const MenuTemplate& menu)
{
    std::map<SHORT, std::string> commands;
    for (const MenuItemTemplate& item : AllItems(menu)) {
        // Separators have to be left out because they share the id MIT_NONE and would be reported
        // as duplicates. An item with a submenu opens it and sends nothing.
        if (!IsSeparator(item) && item.submenu.empty()) {
            // emplace keeps the first text and returns false for a repeated id. EXPECT records the
            // failure and goes on, so one run reports every duplicate.
            EXPECT_TRUE(commands.emplace(item.id, item.text).second)
                << "command " << item.id << " twice in menu " << menu.id;
        }
    }
    return commands;
}

// One level only: submenus are not entered, and separators stay in the result as MIT_NONE, so
// their positions are compared too.
std::vector<SHORT> Ids(std::span<const MenuItemTemplate> items)
{
    std::vector<SHORT> ids;
    for (const MenuItemTemplate& item : items)
        ids.push_back(item.id);
    return ids;
}

TEST_F(Resources, BothMenusSendTheSameCommands)
{
    const auto bar = Commands(Menu(kMenuBar));
    const auto popup = Commands(Menu(kPopupMenu));
    // The maps compare ids and texts but not order or nesting, so a command inside the bar's
    // submenu matches the same command at the top level of the pop-up.
    EXPECT_EQ(bar, popup);
    EXPECT_FALSE(bar.contains(static_cast<SHORT>(kCmdConfigure)))
        << "the configure item only opens its submenu";
}

TEST_F(Resources, ItemsShowTheirTextsWithOneMnemonicEach)
{
    // One table serves three menus, so an entry need not occur in each of them. Configure, for
    // example, is not in the pop-up, and Hide stands at the top of a row's menu.
    const std::map<SHORT, std::string> expected = {
        {kCmdExit, "E~xit"},
        {kCmdConfigure, "Con~figure"},
        {kCmdInterval, "~Interval..."},
        {kCmdStartup, "~Startup..."},
        {kCmdUsage, "~Usage..."},
        {kCmdDevices, "~Devices..."},
        {kCmdFont, "~Font..."},
        {kCmdColours, "~Colours..."},
        {kCmdAbout, "~About..."},
        {kCmdFloatOnTop, "F~loat on top"},
        {kCmdGraph, "~Graph"},
        {kCmdTitlebar, "~Titlebar"},
        {kCmdWindowList, "~Window list"},
        {kCmdStatusIcon, "Status ic~on"},
        {kCmdNotices, "~Notices"},
        {kCmdRatesEachWay, "~Rates each way"},
        {kCmdShowHidden, "Show hidd~en..."},
        {kCmdHide, "~Hide eth0"},
    };
    // The Hide item's text is set at run time, so the link has to be named before the texts are
    // compared.
    NameHideItem("eth0");
    for (const ULONG menuId : {kMenuBar, kPopupMenu, kRowPopupMenu}) {
        for (const MenuItemTemplate& item : AllItems(Menu(menuId))) {
            if (IsSeparator(item))
                continue;
            // ASSERT stops the test here, before at() could throw for an id the table lacks.
            ASSERT_TRUE(expected.contains(item.id)) << "unexpected item " << item.id;
            EXPECT_STREQ(item.text, expected.at(item.id).c_str());
        }
    }
    // Within one list of items the mnemonics differ, so each key selects one item.
    const auto checkLevel = [](std::span<const MenuItemTemplate> items) {
        std::set<char> keys;
        for (const MenuItemTemplate& item : items) {
            if (IsSeparator(item))
                continue;
            const std::string text = item.text;
            const size_t tilde = text.find('~');
            ASSERT_NE(tilde, std::string::npos) << text;
            ASSERT_EQ(text.find('~', tilde + 1), std::string::npos) << text;
            // A tilde at the end would mark no character, and the lookup below would take the
            // terminating null as a key.
            ASSERT_LT(tilde + 1, text.size()) << text;
            // Case is folded because a mnemonic is matched without regard to case. "Show
            // hidd~en..." gives e and "E~xit" gives x, so the two can stand in one list.
            EXPECT_TRUE(keys.insert(static_cast<char>(std::tolower(text[tilde + 1]))).second)
                << "mnemonic of " << text << " is taken";
        }
    };
    checkLevel(Menu(kMenuBar).items);
    // Checked apart from the bar itself: "Con~figure" and "~Font..." both use f, which is no clash
    // because they stand on different levels.
    checkLevel(Menu(kMenuBar).items[0].submenu);
    checkLevel(Menu(kPopupMenu).items);
}

TEST_F(Resources, StatusIconItemSaysWhyItCannotBeHadAndForgetsItAfter)
{
    const auto itemText = [](ULONG menuId) {
        // The flattened copy is held in a local because the iterator found in it is used
        // afterwards. Flattening is needed for the menu bar, where the item is inside the submenu.
        const auto items = AllItems(Menu(menuId));
        const auto item = std::ranges::find(items, static_cast<SHORT>(kCmdStatusIcon), &MenuItemTemplate::id);
        // A menu without the item gives an empty string, which fails the comparison instead of
        // dereferencing the end iterator.
        return item == items.end() ? std::string() : std::string(item->text);
    };
    // One call has to reach the item in three menus, hence the loop over them.
    NameStatusIconItem("the desktop has no status area");
    for (const ULONG menuId : {kMenuBar, kPopupMenu, kRowPopupMenu})
        EXPECT_EQ(itemText(menuId), "Status ic~on: the desktop has no status area") << menuId;
    // A reason longer than the item's field is cut, never written beyond it.
    NameStatusIconItem(std::string(200, 'x'));
    // "Status ic~on: " takes 14 characters, so 49 of the 200 are left in a text of 63.
    EXPECT_EQ(itemText(kPopupMenu), "Status ic~on: " + std::string(63 - 14, 'x'));
    // An empty reason takes away the colon as well, which gives back the plain text that the table
    // of expected items holds.
    NameStatusIconItem("");
    EXPECT_EQ(itemText(kPopupMenu), "Status ic~on");
}

TEST_F(Resources, MenuBarOpensConfigureSubmenuThenAbout)
{
    const auto bar = Menu(kMenuBar).items;
    // Stops the test unless both items are there, since they are indexed below.
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_EQ(bar[0].id, static_cast<SHORT>(kCmdConfigure));
    EXPECT_EQ(bar[0].style, MIS_TEXT | MIS_SUBMENU);
    EXPECT_EQ(bar[1].id, static_cast<SHORT>(kCmdAbout));
    EXPECT_TRUE(bar[1].submenu.empty());

    // The order matters here, unlike in Commands. MIT_NONE marks the two separators, one before
    // About and one before Exit.
    const std::vector<SHORT> popupOrder = {
        kCmdInterval,     kCmdStartup,  kCmdUsage,      kCmdDevices, kCmdFont,       kCmdColours, kCmdFloatOnTop,
        kCmdGraph,        kCmdRatesEachWay, kCmdTitlebar, kCmdWindowList, kCmdStatusIcon, kCmdNotices, kCmdShowHidden,
        MIT_NONE,         kCmdAbout,    MIT_NONE,       kCmdExit,
    };
    EXPECT_EQ(Ids(Menu(kPopupMenu).items), popupOrder);
    // A row's menu is the pop-up with the row's own item at its top.
    std::vector<SHORT> rowOrder = popupOrder;
    // Inserted at the front without a separator after it, so every other item moves down by one.
    rowOrder.insert(rowOrder.begin(), static_cast<SHORT>(kCmdHide));
    EXPECT_EQ(Ids(Menu(kRowPopupMenu).items), rowOrder);
    // The submenu is the pop-up without About, which the menu bar shows on its own.
    std::vector<SHORT> withoutAbout = popupOrder;
    const auto about = std::ranges::find(withoutAbout, static_cast<SHORT>(kCmdAbout));
    // The range is half open and covers two entries: the separator at index 14 and About at 15.
    // The separator before Exit stays, so 16 of the 18 entries are left.
    withoutAbout.erase(about - 1, about + 1);
    EXPECT_EQ(Ids(bar[0].submenu), withoutAbout);
}

TEST_F(Resources, HideItemNamesTheLinkCutToItsField)
{
    NameHideItem("enp0s31f6");
    EXPECT_STREQ(Menu(kRowPopupMenu).items[0].text, "~Hide enp0s31f6");
    NameHideItem(std::string(40, 'x'));
    // "~Hide " takes 6 characters and 25 of the 40 follow, 31 in all. The second call replaces the
    // earlier name and does not add to it.
    EXPECT_EQ(std::string(Menu(kRowPopupMenu).items[0].text), "~Hide " + std::string(25, 'x'));
}

TEST_F(Resources, SeparatorsAreDisabledAndNoItemIsChecked)
{
    for (const ULONG menuId : {kMenuBar, kPopupMenu, kRowPopupMenu}) {
        EXPECT_STREQ(Menu(menuId).font, "8.Helv");
        for (const MenuItemTemplate& item : AllItems(Menu(menuId))) {
            EXPECT_EQ(item.attribute & MIA_CHECKED, 0u) << item.id;
            if (IsSeparator(item)) {
                EXPECT_EQ(item.id, MIT_NONE);
                // Compared whole and not by a mask, so any further attribute on a separator fails.
                EXPECT_EQ(item.attribute, MIA_DISABLED);
                // A separator must not claim to be text as well, while the other items below must
                // have that bit.
                EXPECT_EQ(item.style & MIS_TEXT, 0u);
            } else {
                EXPECT_EQ(item.attribute, 0u) << item.id;
                EXPECT_NE(item.style & MIS_TEXT, 0u) << item.id;
            }
        }
    }
}

// Dialog id, the id of its default push button (0 for none), and whether it has a system menu.
struct DialogCase {
    ULONG id;
    ULONG defaultButton;
    bool systemMenu;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter. Without
// it a failure would show the bytes of the struct.
void PrintTo(const DialogCase& c, std::ostream* os)
{
    *os << "dialog_" << c.id;
}

// Resources already derives from Test, so the parameter comes in through WithParamInterface. This
// keeps the lookups and SetUp of the plain tests.
class DialogTemplates : public Resources, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogTemplates, HaveTheirDefaultButtonAndSystemMenu)
{
    const DialogCase& c = GetParam();
    const DialogTemplate& dialog = Dialog(c.id);
    // Collecting every match, and not stopping at the first, makes a second default button fail as
    // well.
    std::vector<ULONG> defaults;
    // The class is tested before the style because the low style bits mean different things for
    // different control classes. BS_DEFAULT says something only on a button.
    for (const ControlTemplate& control : dialog.controls)
        if (std::strcmp(control.windowClass, WC_BUTTON) == 0 && (control.style & BS_DEFAULT))
            defaults.push_back(control.id);
    // A case with 0 expects an empty list, so a dialog meant to have no default button fails if
    // one gains the style.
    EXPECT_EQ(defaults, c.defaultButton ? std::vector{c.defaultButton} : std::vector<ULONG>{});
    EXPECT_EQ((dialog.frameFlags & FCF_SYSMENU) != 0, c.systemMenu);
    EXPECT_NE(dialog.frameFlags & FCF_TITLEBAR, 0u);
}

TEST_P(DialogTemplates, AreVisibleFramesInHelvWithTheirControlsInside)
{
    const DialogTemplate& dialog = Dialog(GetParam().id);
    EXPECT_STREQ(dialog.font, "8.Helv");
    const ULONG frameStyle = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER;
    // Masked, so the dialog may have further style bits but must have these four.
    EXPECT_EQ(dialog.style & frameStyle, frameStyle);
    std::set<ULONG> ids;
    for (const ControlTemplate& control : dialog.controls) {
        SCOPED_TRACE(control.id);
        // The set serves twice: it finds repeated ids here and tells below whether the dialog has
        // a Cancel button.
        EXPECT_TRUE(ids.insert(control.id).second) << "id used twice";
        EXPECT_NE(control.style & WS_VISIBLE, 0u);
        EXPECT_GE(control.x, 0);
        EXPECT_GE(control.y, 0);
        // Control positions are relative to the dialog, so position plus size may reach its width
        // or height but not pass it.
        EXPECT_LE(control.x + control.cx, dialog.cx);
        EXPECT_LE(control.y + control.cy, dialog.cy);
        ASSERT_NE(control.text, nullptr);
        EXPECT_TRUE(std::ranges::any_of(
            std::array{WC_BUTTON, WC_STATIC, WC_LISTBOX, WC_SPINBUTTON},
            [&](PCSZ name) { return std::strcmp(control.windowClass, name) == 0; }));
    }
    // OK and Cancel keep their ids in every dialog.
    EXPECT_STREQ(Control(dialog.id, kCtlOk).text, "OK");
    // Cancel is optional, and Control would throw for a dialog without it. OK is looked up
    // unconditionally and is therefore required.
    if (ids.contains(kCtlCancel)) {
        EXPECT_STREQ(Control(dialog.id, kCtlCancel).text, "Cancel");
    }
}

// The 0 for the startup dialog concerns the default style only. The other test still requires an
// OK button there.
INSTANTIATE_TEST_SUITE_P(All, DialogTemplates,
                         ::testing::Values(DialogCase{kAboutDialog, kCtlOk, false},
                                           DialogCase{kIntervalDialog, kCtlOk, true},
                                           DialogCase{kStartupDialog, 0, true}));

TEST_F(Resources, AboutDialogHasTheTitleBarOnly)
{
    // An exact comparison: a system menu or any other frame flag beside the title bar fails, which
    // the masked checks would let through.
    EXPECT_EQ(Dialog(kAboutDialog).frameFlags, FCF_TITLEBAR);
}

TEST_F(Resources, AnimatedPictureShowsARegisteredBitmapInBothDialogs)
{
    for (const ULONG dialogId : {kAboutDialog, kStartupDialog}) {
        const ControlTemplate& picture = Control(dialogId, kCtlAnimation);
        EXPECT_STREQ(picture.windowClass, WC_STATIC);
        EXPECT_NE(picture.style & SS_BITMAP, 0u);
        const std::string text = picture.text;
        // A bitmap control names its picture by "#" and the resource number, as "#12" for resource
        // 12.
        ASSERT_EQ(text.front(), '#');
        // The digits after the "#" are turned back into an id and looked up, so a text that names
        // an unregistered bitmap fails.
        EXPECT_NE(platform::FindBitmapResource(std::stoul(text.substr(1))), nullptr) << text;
        EXPECT_EQ(text, "#" + std::to_string(kBmpLampsLit));
    }
}

TEST_F(Resources, VersionLineIsDarkRedAndCentred)
{
    const ControlTemplate& version = Control(kAboutDialog, kCtlVersion);
    // Both bits are compared together, since either alone would centre the text in one direction
    // only.
    EXPECT_EQ(version.style & (DT_CENTER | DT_VCENTER), DT_CENTER | DT_VCENTER);
    ASSERT_EQ(version.presParams.size(), 1u);
    EXPECT_EQ(version.presParams[0].id, PP_FOREGROUNDCOLOR);
    // The size has to be right before the copy below, which reads exactly that many bytes.
    ASSERT_EQ(version.presParams[0].value.size(), sizeof(ULONG));
    ULONG colour = 0;
    // The value is held as bytes, so it is copied into a ULONG and not read through a cast
    // pointer, which could be misaligned.
    std::memcpy(&colour, version.presParams[0].value.data(), sizeof colour);
    // Red stands in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so this is 0xC80000.
    EXPECT_EQ(colour, (200u << 16) | (0u << 8) | 0u);
}

TEST_F(Resources, StartupButtonsStandBetweenTheListsUnderTheirLabels)
{
    const ControlTemplate& chosen = Control(kStartupDialog, kCtlChosenList);
    const ControlTemplate& available = Control(kStartupDialog, kCtlAvailableList);
    EXPECT_LT(chosen.x, available.x) << "the chosen list is on the left";
    for (const ULONG id : {kCtlAdd, kCtlRemove, kCtlIdentify, kCtlTryThis}) {
        const ControlTemplate& button = Control(kStartupDialog, id);
        SCOPED_TRACE(button.text);
        // The right edge of the left list and the left edge of the right list bound the gap, and a
        // button may touch either.
        EXPECT_GE(button.x, chosen.x + chosen.cx);
        EXPECT_LE(button.x + button.cx, available.x);
        // Add, Identify and Try this point towards the chosen list, Remove away from it.
        const std::string text = button.text;
        // Both directions are checked for every button. Remove must have ">" and no "<", and the
        // other three the reverse.
        EXPECT_EQ(text.find('<') != std::string::npos, id != kCtlRemove);
        EXPECT_EQ(text.find('>') != std::string::npos, id == kCtlRemove);
    }
    const std::pair<ULONG, const ControlTemplate*> labels[] = {
        {kCtlChosenLabel, &chosen}, {kCtlAvailableLabel, &available}};
    for (const auto& [labelId, list] : labels) {
        const ControlTemplate& label = Control(kStartupDialog, labelId);
        // y is the bottom edge and grows upwards, so y + cy is the top. The label's top must be
        // higher than the list's.
        EXPECT_GT(label.y + label.cy, list->y + list->cy) << label.text << " tops its list";
        // Together with the next check this says that the two overlap horizontally. They need not
        // be aligned.
        EXPECT_LT(label.x, list->x + list->cx) << label.text;
        EXPECT_GT(label.x + label.cx, list->x) << label.text;
    }
    const ControlTemplate& workArea = Control(kStartupDialog, kCtlWorkArea);
    EXPECT_NE(workArea.style & SS_GROUPBOX, 0u);
    for (const ControlTemplate* list : {&chosen, &available}) {
        EXPECT_GE(list->x, workArea.x);
        EXPECT_LE(list->x + list->cx, workArea.x + workArea.cx);
        EXPECT_GE(list->y, workArea.y);
        EXPECT_LE(list->y + list->cy, workArea.y + workArea.cy);
    }
}

TEST_F(Resources, LaterRegistrationReplacesEarlier)
{
    // An empty set clears what was registered before, which shows that a registration replaces the
    // whole set and does not merge with it.
    WinRegisterResources({});
    EXPECT_EQ(platform::FindMenuResource(kMenuBar), nullptr);
    EXPECT_EQ(platform::FindDialogResource(kAboutDialog), nullptr);
    EXPECT_EQ(platform::FindBitmapResource(kBmpLampsLit), nullptr);
    EXPECT_EQ(platform::FindIconResource(kProgramIcon), nullptr);
    RegisterProgramResources();
    // Registering the program's resources again after the empty set must bring them back.
    EXPECT_NE(platform::FindMenuResource(kPopupMenu), nullptr);
}

} // namespace
