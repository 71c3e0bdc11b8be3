/*
 * Plants raw bytes in a profile or sets the global settings, runs LoadSettings or WriteSettings,
 * and compares the result with exact values. Store and Stored go through the profile calls and
 * bypass the settings code, so a load and a save can each be checked apart from the other. The
 * state shared by the tests is the global settings, the hidden names, desktopRect and
 * keepDefaultColours; the fixture sets the last two before a test's load. Further tests cover
 * damaged, read-only and half-written profiles, and a table of odd stored values shows what each
 * one loads as.
 */
#include "state/settings.h"

#include "platform/byte_order.h"
#include "platform/prf.h"
#include "platform/profile/profile_text.h"
#include "platform/testing/message_box_hook.h"
#include "state/globals.h"
#include "state/hidden_links.h"
#include "state/show_pm_error.h"
#include "support/damaged_profiles.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_literals;

constexpr PCSZ kApp = "zelquorbit";

// StoreLe fixes the byte order, so expected bytes don't depend on the machine: Le(7) is 07 00 00
// 00, and Le(-1) is four FF bytes.
std::string Le(LONG value)
{
    std::string bytes(sizeof value, '\0');
    StoreLe(bytes.data(), value);
    return bytes;
}

// Builds the stored form of a window position, nine 4-byte values or 36 bytes, the last two zero.
// The arguments follow the record's own order, so height comes before width and y before x: Swp(0,
// 44, 248, 10, 20, 0, 0) is a window 248 wide and 44 high at x 20, y 10.
std::string Swp(ULONG fl, LONG cy, LONG cx, LONG y, LONG x, ULONG behind, ULONG hwnd)
{
    return Le(static_cast<LONG>(fl)) + Le(cy) + Le(cx) + Le(y) + Le(x) + Le(static_cast<LONG>(behind)) +
           Le(static_cast<LONG>(hwnd)) + Le(0) + Le(0);
}

class SettingsTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The desktop is 1280 by 800 and doesn't start at 0,0, so a load that forgot to add its
        // origin would give other positions than those expected below.
        desktopRect = {100, 50, 1380, 850};
        // With 1 here a load passes over the saved colours, so tests that expect saved or default
        // colours need 0.
        keepDefaultColours = 0;
    }

    // Takes the size from the string, so a value may hold NULs or be too short or too long for its
    // setting. A failed assertion ends only this function, not the test that called it.
    static void Store(PCSZ key, const std::string& bytes)
    {
        ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, kApp, key, bytes.data(), static_cast<ULONG>(bytes.size())));
    }

    // Asks for the size first, so the returned string has exactly the stored bytes, with any
    // closing NUL counted. An absent key gives a marker text, which lets a comparison fail
    // readably.
    static std::string Stored(PCSZ key)
    {
        ULONG size = 0;
        if (!PrfQueryProfileSize(HINI_USERPROFILE, kApp, key, &size))
            return "<missing>";
        std::string bytes(size, '\0');
        PrfQueryProfileData(HINI_USERPROFILE, kApp, key, bytes.data(), &size);
        return bytes;
    }

    // The default place lies 2 pixels in from two edges of the fixture's desktop: x is 100 + 2 =
    // 102, and y is 850 - 44 - 2 = 804.
    static void ExpectDefaultPosition()
    {
        EXPECT_EQ(settings.winPos.x, 102);
        EXPECT_EQ(settings.winPos.y, 804);
        EXPECT_EQ(settings.winPos.cx, 248);
        EXPECT_EQ(settings.winPos.cy, 44);
        EXPECT_EQ(settings.winPos.fl, 0u);
        EXPECT_EQ(settings.winPos.hwnd, 0u);
    }

    // Holds only when keepDefaultColours is 0; with 1 the font colour after a load is 0 instead of
    // -1.
    static void ExpectDefaults()
    {
        EXPECT_EQ(settings.winFramed, 0);
        EXPECT_EQ(settings.winInt, 1);
        EXPECT_EQ(settings.winFloat, 0);
        EXPECT_EQ(settings.winList, 1);
        EXPECT_EQ(settings.winGraph, 0);
        EXPECT_EQ(settings.winEachWay, 0);
        EXPECT_EQ(settings.winIcon, 0);
        EXPECT_EQ(settings.winNotices, 0);
        EXPECT_EQ(CurrentHiddenNames().count, 0u);
        EXPECT_STREQ(settings.font, "10.System VIO");
        EXPECT_EQ(settings.backColour, -47);
        EXPECT_EQ(settings.fontColour, -1);
        ExpectDefaultPosition();
    }
};

} // namespace

TEST_F(SettingsTest, FirstRunGivesTheDefaults)
{
    LoadSettings();
    ExpectDefaults();
}

TEST_F(SettingsTest, WrittenSettingsLoadBack)
{
    settings.winFramed = 1;
    settings.winInt = 17;
    settings.winFloat = 1;
    settings.winList = 0;
    settings.winGraph = 1;
    std::strcpy(settings.font, "8.Helv");
    settings.backColour = 0x00123456;
    settings.fontColour = -2;
    // The fields run fl, cy, cx, y, x, so this is 300 by 60 at 500,400. It ends at 800,460, well
    // within the desktop, and so loads without being moved.
    settings.winPos = {0x8000, 60, 300, 400, 500, 3, 0x10005, 7, 8};
    WriteSettings();

    // Every value is changed after the save, so the checks below can pass only if the load brings
    // the saved ones back.
    settings.winFramed = 0;
    settings.winInt = 1;
    settings.winFloat = 0;
    settings.winList = 1;
    settings.winGraph = 0;
    std::strcpy(settings.font, "x");
    settings.backColour = 0;
    settings.fontColour = 0;
    settings.winPos = {};
    LoadSettings();

    EXPECT_EQ(settings.winFramed, 1);
    EXPECT_EQ(settings.winInt, 17);
    EXPECT_EQ(settings.winFloat, 1);
    EXPECT_EQ(settings.winList, 0);
    EXPECT_EQ(settings.winGraph, 1);
    EXPECT_STREQ(settings.font, "8.Helv");
    EXPECT_EQ(settings.backColour, 0x00123456);
    EXPECT_EQ(settings.fontColour, -2);
    EXPECT_EQ(settings.winPos.x, 500);
    EXPECT_EQ(settings.winPos.y, 400);
    EXPECT_EQ(settings.winPos.cx, 300);
    EXPECT_EQ(settings.winPos.cy, 60);
}

TEST_F(SettingsTest, StoredFormIsLittleEndianWithTheFontNul)
{
    LoadSettings();
    std::strcpy(settings.font, "12.Courier");
    settings.backColour = 0x00A0B0C0;
    // A place outside the desktop is saved as it stands; it is the load that moves a window
    // inside.
    settings.winPos = {0x1, 44, 248, -10, -20, 3, 0x20001, 0, 0};
    WriteSettings();

    // The s suffix keeps NULs inside the literal; a plain C string would end at the first one and
    // the comparison would miss the bytes after it.
    EXPECT_EQ(Stored("font"), "12.Courier\0"s);
    EXPECT_EQ(Stored("Winint"), "\x01\0\0\0"s);
    EXPECT_EQ(Stored("WinFramed"), "\0\0\0\0"s);
    EXPECT_EQ(Stored("Winlist"), "\x01\0\0\0"s);
    EXPECT_EQ(Stored("backcolour"), "\xC0\xB0\xA0\0"s);
    EXPECT_EQ(Stored("fontcolour"), "\xFF\xFF\xFF\xFF"s);
    EXPECT_EQ(Stored("Winpos"), Swp(0x1, 44, 248, -10, -20, 3, 0x20001));
}

TEST_F(SettingsTest, FontFillingItsFieldIsStoredCutWithItsNul)
{
    LoadSettings();
    // Leaves no NUL anywhere in the array, so the save has to bound the text by the field's size
    // and give up the last character for the NUL.
    std::memset(settings.font, 'A', sizeof settings.font);
    WriteSettings();
    EXPECT_EQ(Stored("font"), std::string(49, 'A') + '\0');
}

TEST_F(SettingsTest, KeysAreWrittenInSaveOrder)
{
    // The load finds no saved keys and nothing is changed after it, yet the save must still write
    // every key but the hidden list.
    LoadSettings();
    WriteSettings();
    ULONG size = 0;
    // A null key asks for the names of all keys in the section, each ended by a NUL, so one
    // comparison checks both their order and that no other key is there.
    ASSERT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, kApp, nullptr, &size));
    std::string names(size, '\0');
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, kApp, nullptr, names.data(), &size));
    EXPECT_EQ(names, "Winpos\0Winint\0Winfloat\0WinFramed\0Winlist\0font\0backcolour\0fontcolour\0Wingraph\0Wineachway\0"
                     "Winicon\0Winnotices\0"s)
        << "nothing hidden writes no list";
}

TEST_F(SettingsTest, HiddenLinksAreSavedAsTextAndLoadBack)
{
    LoadSettings();
    HiddenNames hidden;
    ASSERT_TRUE(AddHiddenName(hidden, "docker0"));
    ASSERT_TRUE(AddHiddenName(hidden, "veth*"));
    ChangeHiddenNames(hidden);
    settings.winEachWay = 1;
    ASSERT_TRUE(WriteSettings());
    EXPECT_EQ(Stored("Hidden"), "docker0 veth*\0"s);
    EXPECT_EQ(Stored("Wineachway"), Le(1));
    // Clears the list and the flag in memory, so that the load has to restore them from the
    // profile.
    ChangeHiddenNames({});
    settings.winEachWay = 0;
    LoadSettings();
    EXPECT_EQ(CurrentHiddenNames(), hidden);
    EXPECT_EQ(settings.winEachWay, 1);
}

// With keepDefaultColours set, the load leaves -47 and 0 in place of the stored colours. The next
// save must then write these two, although the user changed nothing, so the stored colours are
// lost.
TEST_F(SettingsTest, DefColourKeepsStartColoursAndWritesThemOverTheSavedOnes)
{
    Store("backcolour", Le(0x00FF0000));
    Store("fontcolour", Le(0x0000FF00));
    keepDefaultColours = 1;
    LoadSettings();
    EXPECT_EQ(settings.backColour, -47);
    EXPECT_EQ(settings.fontColour, 0);
    WriteSettings();
    EXPECT_EQ(Stored("backcolour"), Le(-47));
    EXPECT_EQ(Stored("fontcolour"), Le(0));
}

TEST_F(SettingsTest, SavedColoursAreLoadedWithoutDefColour)
{
    // One colour is a positive RGB value and the other a negative number; both must come through
    // the load unaltered.
    Store("backcolour", Le(0x00FF0000));
    Store("fontcolour", Le(-40));
    LoadSettings();
    EXPECT_EQ(settings.backColour, 0x00FF0000);
    EXPECT_EQ(settings.fontColour, -40);
}

// Two copies of the program on one profile: each writes only what it changed since it loaded,
// so neither undoes the other's change, in either order of closing.
TEST_F(SettingsTest, ASaveWritesOnlyWhatChangedSinceTheLoad)
{
    // This place ends at 548,744, inside the desktop, so the load that follows has no reason to
    // move it.
    settings.winPos = {0, 44, 248, 700, 300, 0, 0, 0, 0};
    ASSERT_TRUE(WriteSettings());
    LoadSettings();
    // The other copy, meanwhile: a new interval, and float on top.
    Store("Winint", Le(9));
    Store("Winfloat", Le(1));
    // This one: the title no longer follows the connection.
    settings.winList = 0;
    // Memory still holds the interval and float values from before the other copy's change. A save
    // of all keys would put them back, so the 9 and the 1 checked below show that only Winlist was
    // written.
    EXPECT_TRUE(WriteSettings());
    EXPECT_EQ(Stored("Winlist"), Le(0));
    EXPECT_EQ(Stored("Winint"), Le(9));
    EXPECT_EQ(Stored("Winfloat"), Le(1));
    // Nothing changed since: the file is left as it is.
    const std::string before = ReadFile(UserProfileFile());
    // With nothing to write, a save still counts as successful. The interval in memory still
    // differs from the 9 in the file, and that alone must not cause a write.
    EXPECT_TRUE(WriteSettings());
    EXPECT_EQ(ReadFile(UserProfileFile()), before);
}

TEST_F(SettingsTest, AFailedSaveSaysSoAndNamesTheFileAndTheReason)
{
    Store("Winint", Le(3));
    // The permission is taken away only after Store has written its value, since Store needs the
    // file writable.
    std::filesystem::permissions(UserProfileFile(), std::filesystem::perms::owner_read);
    LoadSettings();
    settings.winInt = 4;
    EXPECT_FALSE(WriteSettings());
    std::array<char, 400> reason{};
    // The reason is fetched from the profile calls after the failed save; WriteSettings itself
    // returns only false.
    ASSERT_TRUE(PrfQueryWriteFailure(reason.data(), static_cast<ULONG>(reason.size())));
    EXPECT_STREQ(reason.data(), ("the profile " + UserProfileFile().string() + " was not saved: it is read-only").c_str());
    EXPECT_EQ(Stored("Winint"), Le(3));
}

TEST_F(SettingsTest, DamagedProfileIsKeptAsideAndTheDefaultsApply)
{
    // The header lacks its closing bracket, so the Winint line belongs to no section and its 5
    // must not be loaded; the defaults check expects 1.
    const std::string damaged = "[zelquorbit\nWinint = \"\\x05\\x00\\x00\\x00\"\n\x01\x02\x03 garbage\n";
    WriteFile(UserProfileFile(), damaged);
    LoadSettings();
    ExpectDefaults();
    WriteSettings();
    EXPECT_EQ(ReadFile(UserProfileFile().string() + ".damaged-1"), damaged);
    // Parses the file's text directly, which shows that the save left a well-formed file and not
    // merely one the profile calls can cope with.
    const auto rewritten = platform::ParseProfile(ReadFile(UserProfileFile()));
    EXPECT_FALSE(rewritten.damaged);
    EXPECT_EQ(*rewritten.data.Find(kApp, "Winint"), Le(1));
}

// A settings file that cannot be read whole, as a start and then the close's save meet it: the
// defaults apply, the file as it was is kept aside byte for byte, and the user is told once, in
// one line on standard error and one box naming the file and its copy.
class SettingsDamaged : public SettingsTest, public ::testing::WithParamInterface<DamagedFileCase> {
protected:
    // The queue is made before any box is asked for, as window calls need one on their thread. The
    // hook records each request and answers OK at once, so no test waits for a user.
    void SetUp() override
    {
        SettingsTest::SetUp();
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        ASSERT_NE(hmq_, NULLHANDLE);
        platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& request) {
            boxes.push_back(request);
            return MBID_OK;
        });
    }
    // Undoes SetUp in reverse. The hook holds a pointer to this fixture, so it has to go before
    // the fixture does.
    void TearDown() override
    {
        platform::SetMessageBoxHook(nullptr);
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
        SettingsTest::TearDown();
    }

    // The requests in the order they were made; their number shows how often the user was told.
    std::vector<platform::MessageBoxRequest> boxes;

private:
    HAB hab_ = NULLHANDLE;
    HMQ hmq_ = NULLHANDLE;
};

TEST_P(SettingsDamaged, IsToldOnceAndTheDefaultsApply)
{
    const std::string bytes = GetParam().bytes;
    WriteFile(UserProfileFile(), bytes);
    ::testing::internal::CaptureStderr();
    LoadSettings();
    // The load only notes the damage; this call shows the box. The second call, after the save,
    // must find nothing new to show.
    ShowDamagedProfiles(HWND_DESKTOP);
    ExpectDefaults();
    // The close saves, which reads the file again before it rewrites it.
    settings.winInt = 5;
    EXPECT_TRUE(WriteSettings());
    ShowDamagedProfiles(HWND_DESKTOP);
    const std::string said = ::testing::internal::GetCapturedStderr();

    const std::string file = UserProfileFile().string();
    const std::string copy = file + ".damaged-1";
    const std::string clause =
        "the profile " + file + " is damaged: what could be read of it is used, and the file as it was is kept as " + copy;
    EXPECT_EQ(said, "tarnwick: " + clause + "\n");
    ASSERT_EQ(boxes.size(), 1u);
    // The box has the same sentence as standard error, made to stand alone: the first letter
    // becomes a capital and a full stop is added.
    EXPECT_EQ(boxes[0].text, "T" + clause.substr(1) + ".");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].style, MB_OK | MB_WARNING | MB_MOVEABLE);
    EXPECT_EQ(ReadFile(copy), bytes);
    // The save met the same damaged file again, and a second copy would mean it was taken for new
    // damage.
    EXPECT_FALSE(std::filesystem::exists(file + ".damaged-2"));
    EXPECT_EQ(Stored("Winint"), Le(5));
}

// The key "note" belongs to no setting, so even the file that repeats it leaves all settings at
// their defaults. Each case's name ends the test's name, as in
// Files/SettingsDamaged.IsToldOnceAndTheDefaultsApply/Junk.
INSTANTIATE_TEST_SUITE_P(Files, SettingsDamaged, ::testing::ValuesIn(DamagedFiles("zelquorbit", "note")),
                         [](const auto& test) { return std::string(test.param.name); });

// Some editors open a UTF-8 file with a byte-order mark. It is no damage: the section after it
// is read, nothing is kept aside, and a save writes the file without it.
TEST_F(SettingsTest, ByteOrderMarkBeforeTheSettingsIsSkipped)
{
    // If the mark were read as part of the header, the section would not be found and the interval
    // would be 1, not 7. The lines also end in CR LF, which must not spoil the value.
    WriteFile(UserProfileFile(), "\xEF\xBB\xBF[zelquorbit]\r\nWinint = \"\\x07\\x00\\x00\\x00\"\r\n");
    LoadSettings();
    EXPECT_EQ(settings.winInt, 7);
    // A change is needed here, because a save without one leaves the file, and so the mark, as it
    // is.
    settings.winList = 0;
    ASSERT_TRUE(WriteSettings());
    EXPECT_FALSE(std::filesystem::exists(UserProfileFile().string() + ".damaged-1"));
    const std::string rewritten = ReadFile(UserProfileFile());
    EXPECT_FALSE(rewritten.starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(*platform::ParseProfile(rewritten).data.Find(kApp, "Winint"), Le(7));
}

// Two saves that differ in every key, written again and again by a child killed at a random
// moment: each kill leaves every key of one save, never a mix of the two.
TEST_F(SettingsTest, SaveKilledMidWriteLeavesOneWholeSave)
{
    // Only keys that choose gives two different values belong here. One with equal values would be
    // marked A in both saves and make a whole second save look like a mix.
    constexpr std::array<PCSZ, 9> kKeys = {"Winpos",  "Winint", "Winfloat",   "WinFramed", "Winlist",
                                           "font",    "backcolour", "fontcolour", "Wingraph"};
    // Fills the settings with save 0 or save 1; for instance the interval is 3 or 4 and winList 1
    // or 0.
    const auto choose = [](int which) {
        settings.winInt = 3 + which;
        settings.winFloat = which;
        settings.winFramed = which;
        settings.winList = 1 - which;
        settings.winGraph = which;
        std::strcpy(settings.font, which == 0 ? "8.Helv" : "12.System VIO");
        settings.backColour = 0x112233 + which;
        settings.fontColour = 0x445566 + which;
        settings.winPos = SWP{0, 44 + which, 248, 10 + which, 20, 0, 0, 0, 0};
    };
    // What each save stores, by key; a large value elsewhere in the profile makes each
    // replacement take long enough to be caught in the middle.
    std::array<std::array<std::string, kKeys.size()>, 2> saved;
    // Each save is read back from the profile to get its reference bytes. The loop ends with save
    // 1 stored, so a child killed before its first write finishes still leaves a whole save.
    for (int which = 0; which < 2; ++which) {
        choose(which);
        WriteSettings();
        for (std::size_t k = 0; k < kKeys.size(); ++k)
            saved[which][k] = Stored(kKeys[k]);
    }
    const std::string bulk(1 << 20, 'x');
    for (const PCSZ key : {"a"})
        ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "ballast", key, bulk.data(), static_cast<ULONG>(bulk.size())));

    for (int round = 0; round < 20; ++round) {
        // The child gets its own copy of the settings and never leaves its loop, so it can't run
        // the checks below; only the kill ends it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 0;; ++n) {
                choose(n % 2);
                WriteSettings();
            }
        }
        // The wait grows from 10 ms in the first round to 10 + 23 * 19 = 447 ms in the last, so
        // the kills fall at different points of a write. The child is then waited for, so nothing
        // is writing when the keys are read.
        std::this_thread::sleep_for(std::chrono::milliseconds(10 + 23 * round));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        std::string mix;
        for (std::size_t k = 0; k < kKeys.size(); ++k) {
            const std::string value = Stored(kKeys[k]);
            // One letter for each key: A for save 0, B for save 1, ? for neither. AAAAAAAAA is a
            // whole save, while AAABBBBBB would show one that was cut off between keys.
            mix += value == saved[0][k] ? 'A' : value == saved[1][k] ? 'B' : '?';
        }
        EXPECT_TRUE(mix == std::string(kKeys.size(), 'A') || mix == std::string(kKeys.size(), 'B')) << "round " << round << ": " << mix;
    }
}

// Stored values the program itself never writes, and what they load as.
struct StoredCase {
    const char* name;
    PCSZ key;
    std::string bytes;
    // Called after the load, so it reads the loaded setting and not the value at the time the
    // table was built.
    std::function<std::string()> field;
    std::string expected;

    // Without this, a failure would print the case's raw bytes in place of its name.
    friend void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsStored : public SettingsTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(SettingsStored, LoadsAsAUsableValue)
{
    Store(GetParam().key, GetParam().bytes);
    LoadSettings();
    EXPECT_EQ(GetParam().field(), GetParam().expected);
}

namespace {
std::string Interval() { return std::to_string(settings.winInt); }
std::string Framed() { return std::to_string(settings.winFramed); }
std::string Floating() { return std::to_string(settings.winFloat); }
std::string Listed() { return std::to_string(settings.winList); }
std::string Graphed() { return std::to_string(settings.winGraph); }
std::string EachWay() { return std::to_string(settings.winEachWay); }
std::string Icon() { return std::to_string(settings.winIcon); }
std::string Notices() { return std::to_string(settings.winNotices); }
// Gives the list as text, which shows what the load dropped: text after the first NUL, repeats,
// names of 16 or more characters, and names no link can have.
std::string Hidden() { return HiddenNamesText(CurrentHiddenNames()); }
std::string Back() { return std::to_string(settings.backColour); }
// A stored font counts only if it ends in a NUL within the field: 49 letters and a NUL load whole,
// while 60 letters without one give the default.
std::string Font() { return settings.font; }
// Shows fl and hwnd too, so a case can prove that the load clears them and keeps only place and
// size. A window too far right is moved to 1380 - 248 - 2 = 1130.
std::string Position()
{
    const SWP& p = settings.winPos;
    return std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(p.cx) + "x" +
           std::to_string(p.cy) + " fl=" + std::to_string(p.fl) + " hwnd=" + std::to_string(p.hwnd);
}
// The same values that ExpectDefaultPosition checks, in the form Position writes.
constexpr const char* kDefaultPosition = "102,804 248x44 fl=0 hwnd=0";
} // namespace

// The interval is held to 1 through 30, so 0 and -3 load as 1 and 31 as 30. A number stored in
// fewer than four bytes gives the default, and one with more is read from its first four. Flags
// become 1 for any value but 0. A position with no width, a negative height or only 20 of its 36
// bytes is replaced whole by the default one.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsStored,
    ::testing::Values(
        StoredCase{"IntervalInRange", "Winint", Le(30), Interval, "30"},
        StoredCase{"IntervalZero", "Winint", Le(0), Interval, "1"},
        StoredCase{"IntervalNegative", "Winint", Le(-3), Interval, "1"},
        StoredCase{"IntervalTooLong", "Winint", Le(31), Interval, "30"},
        StoredCase{"IntervalShortValue", "Winint", "\x05\x00"s, Interval, "1"},
        StoredCase{"IntervalLongValueTakesLeadingBytes", "Winint", Le(7) + "xx", Interval, "7"},
        StoredCase{"FramedTwo", "WinFramed", Le(2), Framed, "1"},
        StoredCase{"FloatAllBits", "Winfloat", Le(-1), Floating, "1"},
        StoredCase{"ListOff", "Winlist", Le(0), Listed, "0"},
        StoredCase{"ListEmptyValue", "Winlist", "", Listed, "1"},
        StoredCase{"GraphOn", "Wingraph", Le(1), Graphed, "1"},
        StoredCase{"GraphAllBits", "Wingraph", Le(-1), Graphed, "1"},
        StoredCase{"GraphShortValue", "Wingraph", "\x01"s, Graphed, "0"},
        StoredCase{"EachWayOn", "Wineachway", Le(1), EachWay, "1"},
        StoredCase{"EachWayShortValue", "Wineachway", "\x01"s, EachWay, "0"},
        StoredCase{"IconOn", "Winicon", Le(1), Icon, "1"},
        StoredCase{"IconShortValue", "Winicon", "\x01"s, Icon, "0"},
        StoredCase{"NoticesOn", "Winnotices", Le(1), Notices, "1"},
        StoredCase{"NoticesShortValue", "Winnotices", "\x01"s, Notices, "0"},
        StoredCase{"HiddenNamesAndFamily", "Hidden", "eth1 veth*\0"s, Hidden, "eth1 veth*"},
        StoredCase{"HiddenWithoutNul", "Hidden", "eth1"s, Hidden, "eth1"},
        StoredCase{"HiddenBlanksAndRepeats", "Hidden", "  eth1\teth1  br-1 \0junk"s, Hidden, "eth1 br-1"},
        StoredCase{"HiddenNameLongerThanTheKernelsIsPassedOver", "Hidden", "abcdefghijklmnop wg0\0"s, Hidden, "wg0"},
        StoredCase{"HiddenEmpty", "Hidden", "\0"s, Hidden, ""},
        StoredCase{"HiddenNamesNoLinkCanHaveArePassedOver", "Hidden", "a/b eth:0 * et*h* .. . lo\vx wg*\0"s, Hidden, "wg*"},
        StoredCase{"ColourShortValue", "backcolour", "\x01\x02\x03"s, Back, "-47"},
        StoredCase{"FontWithoutNul", "font", std::string(60, 'F'), Font, "10.System VIO"},
        StoredCase{"FontEndingWithoutNul", "font", "8.Helv", Font, "10.System VIO"},
        StoredCase{"FontEmpty", "font", "\0"s, Font, "10.System VIO"},
        StoredCase{"FontFillingTheField", "font", std::string(49, 'F') + '\0', Font, std::string(49, 'F')},
        StoredCase{"PositionKeepsOnlyPlaceAndSize", "Winpos", Swp(0x8000, 50, 260, 10, 20, 3, 0x10001), Position,
                   "20,10 260x50 fl=0 hwnd=0"},
        // Places and sizes at the ends of the 32-bit range load inside the desktop
        // {100, 50, 1380, 850}, 2 pixels in from the side they were off by.
        StoredCase{"PositionAtTheLowestPlaces", "Winpos", Swp(0, 44, 248, INT32_MIN, INT32_MIN, 0, 0), Position,
                   "102,52 248x44 fl=0 hwnd=0"},
        StoredCase{"PositionAtTheHighestPlacesAndSizes", "Winpos",
                   Swp(0, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0, 0), Position, "102,52 1276x796 fl=0 hwnd=0"},
        StoredCase{"PositionWhollyRightOfTheDesktop", "Winpos", Swp(0, 44, 248, 400, 5000, 0, 0), Position,
                   "1130,400 248x44 fl=0 hwnd=0"},
        StoredCase{"PositionZeroWidth", "Winpos", Swp(0, 44, 0, 10, 20, 0, 0), Position, kDefaultPosition},
        StoredCase{"PositionNegativeHeight", "Winpos", Swp(0, -44, 248, 10, 20, 0, 0), Position, kDefaultPosition},
        StoredCase{"PositionShortRecord", "Winpos", Swp(0, 44, 248, 10, 20, 0, 0).substr(0, 20), Position,
                   kDefaultPosition}),
    [](const auto& test) { return std::string(test.param.name); });
