/*
 * Checks the profile calls from outside: tests write, read or damage profile files in a directory
 * of their own, then compare results, error ids and the bytes on disk. The Prf fixture keeps one
 * private profile open, and its Read and Write helpers turn the C calls into string operations.
 * Parameterised fixtures run the same steps over kinds of damage, things that are not files,
 * leftovers and links. Cases that could hang or that mount a file system run in a child process,
 * which reports by its exit status. Damage notices wait per thread and are gone once taken, so the
 * order of reads and takes matters.
 */
#include "platform/prf.h"

#include "platform/core/process/last_error.h"
#include "platform/profile/profile_text.h"
#include "support/damaged_profiles.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A bare name, which PrfOpenProfile looks up in the current directory; the tests reach the same
// file as Dir() / kFile.
constexpr PCSZ kFile = "QUARLOX.INI";

// Keeps a private profile open as hini_ for the length of a test. The static Read and Write take a
// handle, for tests with a second profile or the user profile; the member forms pass hini_.
class Prf : public TempDirTest {
protected:
    void SetUp() override
    {
        // The base class sets up first and tears down last, so the profile's life lies within that
        // of the test's directory.
        TempDirTest::SetUp();
        hini_ = PrfOpenProfile(NULLHANDLE, kFile);
        ASSERT_NE(hini_, NULLHANDLE);
    }
    void TearDown() override
    {
        // Also runs when the assertion in SetUp failed, with hini_ still NULLHANDLE, so the result
        // is not checked here.
        PrfCloseProfile(hini_);
        TempDirTest::TearDown();
    }

    // Passes the exact size with no NUL added, so bytes after an embedded NUL are stored too. An
    // empty string still gives a non-null pointer, which stores an empty value; a null pointer
    // would delete the key.
    static bool Write(HINI hini, PCSZ app, PCSZ key, const std::string& value)
    {
        return PrfWriteProfileData(hini, app, key, value.data(), static_cast<ULONG>(value.size())) == TRUE;
    }
    bool Write(PCSZ app, PCSZ key, const std::string& value) const { return Write(hini_, app, key, value); }

    // The value, key list or application list a query delivers; "<missing>" when it fails.
    static std::string Read(HINI hini, PCSZ app, PCSZ key)
    {
        // Two steps: the first query gives the size for the buffer, the second fills it.
        ULONG size = 0;
        if (!PrfQueryProfileSize(hini, app, key, &size))
            return "<missing>";
        // Filled with question marks, so bytes the query counts but does not write show up in a
        // comparison.
        std::string bytes(size, '?');
        ULONG length = size;
        if (!PrfQueryProfileData(hini, app, key, bytes.data(), &length))
            return "<missing>";
        // The query sets length to what it copied, so the string is cut to that.
        bytes.resize(length);
        return bytes;
    }
    std::string Read(PCSZ app, PCSZ key) const { return Read(hini_, app, key); }

    // An error id carries a severity in its upper half; ERRORIDERROR keeps the lower half, the
    // PMERR code the tests compare. Taking the error also clears it for the next check.
    static USHORT LastError() { return ERRORIDERROR(platform::TakeLastError()); }

    HINI hini_ = NULLHANDLE;
};

using namespace std::string_literals;

// The calling thread's next notice of a damaged profile; empty when there is none.
std::string TakenNotice()
{
    // The call succeeds with an empty text when no notice waits, so its result is expected to be
    // true either way.
    std::array<char, 1024> notice{};
    EXPECT_TRUE(PrfTakeDamageNotice(notice.data(), static_cast<ULONG>(notice.size())));
    return notice.data();
}

// Spells out the whole notice, so a change of wording in the profile code fails the tests that
// compare with it. The suffix is that of the copy, such as .damaged-1.
std::string KeptNotice(const std::filesystem::path& file, const std::string& copySuffix)
{
    return "the profile " + file.string() + " is damaged: what could be read of it is used, and the file as it was is kept as " +
           file.string() + copySuffix;
}

} // namespace

TEST_F(Prf, OpenCreatesTheFileInTheCurrentDirectory)
{
    // Opening alone makes the file, before anything is written.
    EXPECT_TRUE(std::filesystem::is_regular_file(Dir() / kFile));
    // Asking for the keys of an application that does not exist fails; it does not give an empty
    // list.
    EXPECT_EQ(Read("Objectids", nullptr), "<missing>");
    EXPECT_EQ(LastError(), PMERR_NOT_FOUND);
}

// The paths come whole or not at all, with the lengths they need either way.
TEST_F(Prf, QueryProfileGivesTheUserProfilesPath)
{
    const std::string path = UserProfileFile().string();
    // Zeroed, so both buffers have no room: the call fails but still fills in the lengths needed.
    PRFPROFILE profile{};
    EXPECT_FALSE(PrfQueryProfile(NULLHANDLE, &profile));
    EXPECT_EQ(LastError(), PMERR_BUFFER_TOO_SMALL);
    // The lengths count the closing NUL. The system profile's path is empty, so its length is 1.
    EXPECT_EQ(profile.cchUserName, path.size() + 1);
    EXPECT_EQ(profile.cchSysName, 1u);

    // Exactly one byte short: room for the path, none for its NUL.
    std::string user(path.size(), '?');
    std::string system(1, '?');
    profile = {static_cast<ULONG>(user.size()), user.data(), 1, system.data()};
    EXPECT_FALSE(PrfQueryProfile(NULLHANDLE, &profile)) << "no room for the NUL";
    // The question marks are untouched, so not even a part of the path was copied.
    EXPECT_EQ(user, std::string(path.size(), '?'));

    user.assign(path.size() + 1, '?');
    profile = {static_cast<ULONG>(user.size()), user.data(), 1, system.data()};
    ASSERT_TRUE(PrfQueryProfile(NULLHANDLE, &profile));
    // Adding the NUL to the expected string makes the comparison cover the terminator as well.
    EXPECT_EQ(user, path + '\0');
    EXPECT_EQ(system, std::string(1, '\0'));
    EXPECT_FALSE(PrfQueryProfile(NULLHANDLE, nullptr));
    EXPECT_EQ(LastError(), PMERR_INVALID_PARAMETERS);
}

TEST_F(Prf, ValuesKeepEveryByte)
{
    // Each byte value once, from 255 down to 0. Quotes, backslashes and line ends have to survive
    // the text format, and the last byte is a NUL, which must not be trimmed.
    std::string all;
    for (int b = 255; b >= 0; --b)
        all.push_back(static_cast<char>(b));
    ASSERT_TRUE(Write("app", "all", all));
    // An empty value is stored, which is different from a missing key: the read below gives an
    // empty string and not <missing>.
    ASSERT_TRUE(Write("app", "empty", ""));
    EXPECT_EQ(Read("app", "all"), all);
    EXPECT_EQ(Read("app", "empty"), "");
}

TEST_F(Prf, KeyListIsTheNamesEachEndingInNul)
{
    // Not in alphabetical order, so the list must give the names as they were written.
    for (const PCSZ key : {"<WP_DESKTOP>", "<A>", "<WP_CONFIG>"})
        ASSERT_TRUE(Write("Objectids", key, "\x01\x02\x03\x04"));
    // The s suffix keeps the embedded NULs, where a plain literal would end at the first. Each
    // name has one NUL and nothing more closes the list.
    EXPECT_EQ(Read("Objectids", nullptr), "<WP_DESKTOP>\0<A>\0<WP_CONFIG>\0"s);
    ASSERT_TRUE(Write("Other", "k", "v"));
    EXPECT_EQ(Read(nullptr, nullptr), "Objectids\0Other\0"s);
}

TEST_F(Prf, ReadCopiesAtMostTheGivenLength)
{
    ASSERT_TRUE(Write("app", "key", "0123456789"));
    std::string buffer(20, '#');
    // Room for 4 of the 10 bytes: the call succeeds with the first four and adds no NUL, so the
    // fifth byte stays as it was.
    ULONG length = 4;
    ASSERT_TRUE(PrfQueryProfileData(hini_, "app", "key", buffer.data(), &length));
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(buffer, "0123" + std::string(16, '#'));
    // More room than needed: length comes back as 10, and the byte after the value is still the
    // filler.
    length = 20;
    ASSERT_TRUE(PrfQueryProfileData(hini_, "app", "key", buffer.data(), &length));
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(buffer.substr(0, 11), "0123456789#");
}

TEST_F(Prf, RewritingKeepsKeyOrder)
{
    for (const PCSZ key : {"c", "a", "b"})
        ASSERT_TRUE(Write("app", key, key));
    // Overwriting leaves a key in its place, so the order stays c, a, b.
    ASSERT_TRUE(Write("app", "a", "changed"));
    EXPECT_EQ(Read("app", nullptr), "c\0a\0b\0"s);
    // A null value deletes the key. Written again it counts as new and goes to the end: c, b, a.
    ASSERT_TRUE(PrfWriteProfileData(hini_, "app", "a", nullptr, 0));
    ASSERT_TRUE(Write("app", "a", "again"));
    EXPECT_EQ(Read("app", nullptr), "c\0b\0a\0"s);
}

TEST_F(Prf, DeletingAnApplicationLeavesTheOthers)
{
    // The application to be deleted stands between two others, so a deletion that takes too much
    // on either side is noticed.
    for (const PCSZ app : {"first", "Objectids", "last"}) {
        ASSERT_TRUE(Write(app, "one", app));
        ASSERT_TRUE(Write(app, "two", "2"));
    }
    // A null key together with a null value deletes the application with all its keys.
    ASSERT_TRUE(PrfWriteProfileData(hini_, "Objectids", nullptr, nullptr, 0));
    EXPECT_EQ(Read("Objectids", nullptr), "<missing>");
    EXPECT_EQ(Read(nullptr, nullptr), "first\0last\0"s);
    for (const PCSZ app : {"first", "last"}) {
        EXPECT_EQ(Read(app, "one"), app);
        EXPECT_EQ(Read(app, "two"), "2");
    }
    // Deleting what is not there is no error: the dialog deletes before every save.
    EXPECT_TRUE(PrfWriteProfileData(hini_, "Objectids", nullptr, nullptr, 0));
}

// Several keys in one write: the chosen-objects list replaced as a whole, and settings written
// beside keys they leave alone.
TEST_F(Prf, SeveralKeysInOneWrite)
{
    ASSERT_TRUE(Write("Objectids", "<old>", "v"));
    ASSERT_TRUE(Write("other", "kept", "v"));
    const LONG colour = 0x123456;
    // The values are raw bytes of colour, stored without conversion. <b> is given twice, with the
    // same value, and keeps the place of its first mention.
    const std::vector<PRFKEYVALUE> list = {{"<b>", &colour, sizeof colour},
                                           {"<a>", &colour, sizeof colour},
                                           {"<b>", &colour, sizeof colour}};
    ASSERT_TRUE(PrfWriteProfileKeys(hini_, "Objectids", list.data(), static_cast<ULONG>(list.size()), PRFWK_REPLACEAPP));
    EXPECT_EQ(Read("Objectids", nullptr), "<b>\0<a>\0"s) << "replaced, and a key given twice stands once";
    EXPECT_EQ(Read("Objectids", "<a>"), std::string(reinterpret_cast<const char*>(&colour), sizeof colour));

    const std::vector<PRFKEYVALUE> merge = {{"new", "1", 1}, {"<a>", "2", 1}};
    // Flag 0 merges: <a> gets its new value where it stands, and the unknown key goes to the end.
    ASSERT_TRUE(PrfWriteProfileKeys(hini_, "Objectids", merge.data(), static_cast<ULONG>(merge.size()), 0));
    EXPECT_EQ(Read("Objectids", nullptr), "<b>\0<a>\0new\0"s) << "without replacing, the other keys stay";
    EXPECT_EQ(Read("Objectids", "<a>"), "2");

    // With PRFWK_REPLACEAPP a null list of length 0 is allowed, and means that no key is to
    // remain.
    ASSERT_TRUE(PrfWriteProfileKeys(hini_, "Objectids", nullptr, 0, PRFWK_REPLACEAPP));
    EXPECT_EQ(Read(nullptr, nullptr), "other\0"s) << "an empty list deletes the application";
    // Nothing to replace is no error either.
    EXPECT_TRUE(PrfWriteProfileKeys(hini_, "Objectids", nullptr, 0, PRFWK_REPLACEAPP));
}

TEST_F(Prf, DeletingTheLastKeyDeletesTheApplication)
{
    ASSERT_TRUE(Write("app", "only", "v"));
    ASSERT_TRUE(PrfWriteProfileData(hini_, "app", "only", nullptr, 0));
    // The application list is now empty but can still be read, so the result is an empty string
    // and not <missing>.
    EXPECT_EQ(Read(nullptr, nullptr), "");
}

TEST_F(Prf, AnotherHandleAndAnEditOnDiskAreSeen)
{
    // A second handle to the same file. Writes go both ways below, so neither handle may answer
    // from what it read earlier.
    const HINI other = PrfOpenProfile(NULLHANDLE, kFile);
    ASSERT_NE(other, NULLHANDLE);
    ASSERT_TRUE(Write("app", "key", "one"));
    EXPECT_EQ(Read(other, "app", "key"), "one");
    ASSERT_TRUE(Write(other, "app", "key", "two"));
    EXPECT_EQ(Read("app", "key"), "two");
    // An edit in place, as an editor saving over the file makes it.
    WriteFile(Dir() / kFile, "[app]\nkey = \"three\"\n");
    EXPECT_EQ(Read("app", "key"), "three");
    EXPECT_TRUE(PrfCloseProfile(other));
}

TEST_F(Prf, DamagedFileIsKeptAsideBeforeItIsRewritten)
{
    // One header lacks its bracket and a later value holds \q. Entries stand before and after
    // both, so the reader must go on past damage and not give up at it.
    const std::string damaged = "[keep]\nk = \"1\"\n[bad\nlost = \"x\"\n[also]\nk = \"\\q\"\nm = \"2\"\n";
    WriteFile(Dir() / kFile, damaged);
    EXPECT_EQ(Read("keep", "k"), "1");
    EXPECT_EQ(Read("also", "m"), "2");
    EXPECT_EQ(ReadFile(Dir() / "QUARLOX.INI.damaged-1"), damaged) << "the first read keeps the copy";

    ASSERT_TRUE(Write("new", "k", "3"));
    EXPECT_EQ(ReadFile(Dir() / "QUARLOX.INI.damaged-1"), damaged);
    EXPECT_FALSE(std::filesystem::exists(Dir() / "QUARLOX.INI.damaged-2")) << "the same version is kept once";
    // The rewrite holds only what could be read, plus the new key, so it parses as undamaged. The
    // entry under the broken header is left in the copy alone.
    const auto rewritten = platform::ParseProfile(ReadFile(Dir() / kFile));
    EXPECT_FALSE(rewritten.damaged);
    EXPECT_EQ(Read(nullptr, nullptr), "keep\0also\0new\0"s);
    EXPECT_EQ(Read("also", "m"), "2");

    // A second damaged version goes beside the first, never over it.
    WriteFile(Dir() / kFile, "garbage\n");
    // No read comes before this write, so the write itself has to notice the damage and keep the
    // copy.
    ASSERT_TRUE(Write("new", "k", "4"));
    EXPECT_EQ(ReadFile(Dir() / "QUARLOX.INI.damaged-1"), damaged);
    EXPECT_EQ(ReadFile(Dir() / "QUARLOX.INI.damaged-2"), "garbage\n");
}

// Damaged files of each kind, in the user profile and in a private one. The first read keeps
// the file aside byte for byte and tells it, on standard error and to the reading thread, naming
// the file and its copy; the reads after it and the write that rewrites it keep no second copy
// and tell nothing more.
class PrfDamaged : public TempDirTest, public ::testing::WithParamInterface<std::tuple<bool, DamagedFileCase>> {};

TEST_P(PrfDamaged, IsKeptAsideAtTheFirstReadAndToldOnce)
{
    const auto& [userProfile, damaged] = GetParam();
    const std::filesystem::path path = userProfile ? UserProfileFile() : Dir() / kFile;
    // Written before the profile is opened, so opening has to accept a damaged file.
    WriteFile(path, damaged.bytes);
    // HINI_USERPROFILE is a fixed handle that needs no opening, and so no closing at the end.
    const HINI hini = userProfile ? HINI_USERPROFILE : PrfOpenProfile(NULLHANDLE, kFile);
    ASSERT_NE(hini, NULLHANDLE);
    ::testing::internal::CaptureStderr();
    // The first read keeps the copy and tells of it, and the other two must be silent. Their
    // results are not checked, as what can still be read depends on the kind of damage.
    for (int read = 0; read < 3; ++read) {
        ULONG size = 0;
        PrfQueryProfileSize(hini, "app", nullptr, &size);
    }
    // The results are checked after the capture ends, so that only the profile code writes to
    // standard error in between.
    const bool written = PrfWriteProfileData(hini, "new", "k", "1", 1) == TRUE;
    ULONG size = 0;
    const bool readBack = PrfQueryProfileSize(hini, "new", "k", &size) == TRUE;
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(written);
    EXPECT_TRUE(readBack);

    const std::string notice = KeptNotice(path, ".damaged-1");
    // Compared as a whole, so a second message would fail here too.
    EXPECT_EQ(said, "tarnwick: " + notice + "\n");
    EXPECT_EQ(TakenNotice(), notice);
    EXPECT_EQ(TakenNotice(), "") << "a notice is given once";
    EXPECT_EQ(ReadFile(path.string() + ".damaged-1"), damaged.bytes);
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".damaged-2"));
    EXPECT_FALSE(platform::ParseProfile(ReadFile(path)).damaged);
    if (!userProfile) {
        EXPECT_TRUE(PrfCloseProfile(hini));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PrfDamaged,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(DamagedFiles("app", "key"))),
                         [](const auto& test) {
                             // Test names must be unique, and the same kinds of damage run for
                             // both profiles, so the profile goes in front.
                             return std::string(std::get<0>(test.param) ? "User" : "Private") +
                                    std::get<1>(test.param).name;
                         });

// The version an earlier run kept as the latest copy is named again, not copied again, so a
// damaged list that is only ever read leaves one copy however often the program starts; a new
// damaged version is a new copy with a notice of its own.
TEST_F(Prf, ADamagedVersionAlreadyKeptIsNamedNotCopiedAgain)
{
    WriteFile(Dir() / kFile, "garbage\n");
    // The first copy differs and the latest equals the damaged file, so the comparison has to be
    // with copy 2 for its name to be given.
    WriteFile(Dir() / "QUARLOX.INI.damaged-1", "older garbage\n");
    WriteFile(Dir() / "QUARLOX.INI.damaged-2", "garbage\n");
    EXPECT_EQ(Read("app", "key"), "<missing>");
    EXPECT_EQ(TakenNotice(), KeptNotice(Dir() / kFile, ".damaged-2"));
    EXPECT_FALSE(std::filesystem::exists(Dir() / "QUARLOX.INI.damaged-3"));

    // These contents match no copy, so they get the next number, 3.
    WriteFile(Dir() / kFile, "other garbage\n");
    EXPECT_EQ(Read("app", "key"), "<missing>");
    EXPECT_EQ(TakenNotice(), KeptNotice(Dir() / kFile, ".damaged-3"));
    EXPECT_EQ(ReadFile(Dir() / "QUARLOX.INI.damaged-3"), "other garbage\n");
    EXPECT_EQ(TakenNotice(), "");
}

// A notice is the thread's that read the file: another thread's reads take none of it.
TEST_F(Prf, ANoticeIsTheReadingThreads)
{
    WriteFile(Dir() / kFile, "garbage\n");
    // Neither empty nor a notice, so a thread that never got as far as taking one is told apart.
    std::string other = "<not run>";
    std::thread([&] {
        EXPECT_EQ(Read("app", "key"), "<missing>");
        other = TakenNotice();
    }).join();
    // Read after the join, so the thread's write to other is complete.
    EXPECT_EQ(other, KeptNotice(Dir() / kFile, ".damaged-1"));
    EXPECT_EQ(TakenNotice(), "");
}

TEST_F(Prf, DamagedCopiesGoOnPastAThousand)
{
    // Copies 1 to 1000 exist, so the next is 1001. The numbers must be compared as numbers: by
    // name, damaged-999 would sort after damaged-1000. The copies are empty, so none matches the
    // damaged file.
    for (int n = 1; n <= 1000; ++n)
        WriteFile(Dir() / ("QUARLOX.INI.damaged-" + std::to_string(n)), "");
    WriteFile(Dir() / kFile, "garbage\n");
    ASSERT_TRUE(Write("new", "k", "1"));
    EXPECT_EQ(ReadFile(Dir() / "QUARLOX.INI.damaged-1001"), "garbage\n");
    EXPECT_EQ(Read("new", "k"), "1");
}

// A damaged profile on a full disk (a small file system of the test's own, in a mount
// namespace of a child): the write fails and leaves no copy, cut or empty; once there is room
// the copy is made whole.
TEST_F(Prf, DamagedCopyOnAFullDiskIsWholeOrNone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a file system needs root";
    // Runs only in the child that EXPECT_EXIT makes, so the mounts and the change of directory do
    // not touch the other tests.
    const auto run = [this] {
        std::string failures;
        // A failed gtest assertion in the child would not count in the parent, so failures are
        // gathered as text and turned into the exit status.
        const auto check = [&](bool ok, const char* what) { failures += ok ? "" : std::string(what) + "; "; };
        const std::filesystem::path small = Dir() / "small";
        std::filesystem::create_directory(small);
        // The order matters: first a mount namespace of its own, then private propagation, so the
        // mount that follows does not spread to the system's namespace.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=512k") != 0) {
            // Some containers refuse these calls even to root; the case then ends as passed.
            std::fprintf(stderr, "no mount namespace\n");
            std::_Exit(0);
        }
        // The profile is opened by its bare name, which must now mean the file on the small file
        // system.
        std::filesystem::current_path(small);
        // About 150 KiB, so the file and its copy both fit into 512 KiB once the filler is gone.
        const std::string damaged = "garbage\n" + std::string(150 << 10, 'x') + "\n";
        WriteFile(small / kFile, damaged);
        {
            // Fills the rest of the file system.
            std::FILE* filler = std::fopen((small / "filler").c_str(), "wb");
            const std::string block(4096, 'f');
            // The flush after each block makes a full disk show at once; without it a block could
            // wait in the stream's buffer.
            while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
            }
            std::fclose(filler);
        }
        // Opening has to work on the full disk too, as the file is already there.
        const HINI hini = PrfOpenProfile(NULLHANDLE, kFile);
        check(hini != NULLHANDLE, "open");
        // A read tells that no copy could be kept, once however often it reads.
        for (int read = 0; read < 2; ++read)
            check(Read(hini, "app", "key") == "<missing>", "read on the full disk");
        const std::string notice = TakenNotice();
        // Only the start is compared, so the notice may go on after these words.
        check(notice.starts_with("the profile " + (small / kFile).string() +
                                 " is damaged: what could be read of it is used; no copy of it could be kept aside"),
              "told that no copy was kept");
        check(TakenNotice().empty(), "told once");
        check(!Write(hini, "new", "k", "1"), "write fails on the full disk");
        // Lists whatever the failed write left. A cut copy or a temporary file would be reported
        // by its name.
        for (const auto& entry : std::filesystem::directory_iterator(small)) {
            const std::string name = entry.path().filename().string();
            check(name == kFile || name == "filler", ("nothing left behind: " + name).c_str());
        }
        // Frees the room, so the same write through the same handle can now succeed and the copy
        // be made.
        std::filesystem::remove(small / "filler");
        check(Write(hini, "new", "k", "1"), "write with room");
        check(ReadFile(small / "QUARLOX.INI.damaged-1") == damaged, "whole copy");
        std::fprintf(stderr, "%s\n", failures.c_str());
        // _Exit skips destructors and exit handlers, since cleaning up the test is the parent's
        // work.
        std::_Exit(failures.empty() ? 0 : 1);
    };
    // The parent asks for exit status 0; the empty pattern accepts any text on standard error.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Prf, FailedWriteLeavesTheFileAsItWas)
{
    // A profile whose name takes all the room a file name has leaves none for the name of the
    // temporary file, which then cannot be made.
    const std::string name(NAME_MAX, 'p');
    const std::string before = "[app]\nkey = \"old\"\n";
    WriteFile(Dir() / name, before);
    const HINI hini = PrfOpenProfile(NULLHANDLE, name.c_str());
    ASSERT_NE(hini, NULLHANDLE);
    EXPECT_FALSE(Write(hini, "app", "key", "new"));
    EXPECT_EQ(LastError(), PMERR_INI_WRITE_FAIL);
    EXPECT_EQ(ReadFile(Dir() / name), before);
    // The refused value must not live on in memory either: the handle still gives the old one.
    EXPECT_EQ(Read(hini, "app", "key"), "old");
    EXPECT_TRUE(PrfCloseProfile(hini));
}

TEST_F(Prf, UserProfileLivesInTheConfigDirectory)
{
    EXPECT_EQ(Read(HINI_USERPROFILE, "zelquorbit", "Winint"), "<missing>");
    EXPECT_FALSE(std::filesystem::exists(UserProfileFile())) << "reading creates nothing";
    // The first write makes the file. The value is four bytes, a 5 and three NULs, which the s
    // suffix keeps.
    ASSERT_TRUE(Write(HINI_USERPROFILE, "zelquorbit", "Winint", "\x05\0\0\0"s));
    EXPECT_EQ(Read(HINI_USERPROFILE, "zelquorbit", "Winint"), "\x05\0\0\0"s);
    EXPECT_TRUE(std::filesystem::is_regular_file(UserProfileFile()));
    EXPECT_EQ(Read("zelquorbit", "Winint"), "<missing>") << "the private profile is another file";
}

TEST_F(Prf, ClosedHandleNamesNothingEvenWhenItsSlotIsReused)
{
    ASSERT_TRUE(PrfCloseProfile(hini_));
    // Keeps the old number, while hini_ takes the new handle so that TearDown closes that one.
    const HINI stale = hini_;
    hini_ = PrfOpenProfile(NULLHANDLE, kFile);
    ASSERT_NE(hini_, NULLHANDLE);
    // Even if the new profile takes the freed place, its handle must be another number, or the
    // stale one would reach it.
    EXPECT_NE(hini_, stale);
    EXPECT_FALSE(PrfCloseProfile(stale));
    EXPECT_EQ(LastError(), PMERR_INVALID_INI_FILE_HANDLE);
    EXPECT_FALSE(Write(stale, "app", "key", "v"));
    EXPECT_EQ(LastError(), PMERR_INVALID_INI_FILE_HANDLE);
}

TEST_F(Prf, OpenProfilesAreBoundedAndAClosedOneMakesRoom)
{
    // The fixture holds one profile open already.
    std::vector<HINI> opened;
    // Opens the same file again and again until it is refused. Every open counts as a profile of
    // its own, so the limit ends the loop.
    for (HINI hini = PrfOpenProfile(NULLHANDLE, kFile); hini != NULLHANDLE; hini = PrfOpenProfile(NULLHANDLE, kFile))
        opened.push_back(hini);
    // 255 opened here and the fixture's one make 256.
    EXPECT_EQ(opened.size() + 1, 256u);
    EXPECT_EQ(LastError(), PMERR_OPEN_INI_FILE);

    ASSERT_TRUE(PrfCloseProfile(opened.front()));
    const HINI again = PrfOpenProfile(NULLHANDLE, kFile);
    EXPECT_NE(again, NULLHANDLE);
    EXPECT_TRUE(Write(again, "app", "key", "v"));
    EXPECT_TRUE(PrfCloseProfile(again));
    // Starts at 1, since the first was closed above to make room.
    for (std::size_t i = 1; i < opened.size(); ++i)
        EXPECT_TRUE(PrfCloseProfile(opened[i]));
}

// Calls that must fail, and the error id WinGetLastError then reports.
struct FailureCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits or underscores.
    const char* name;
    // Gets the fixture's open handle; cases about other handles or about opening ignore it.
    std::function<BOOL(HINI)> call;
    USHORT error;

    // Makes gtest show the case's name where it would otherwise print the struct's bytes.
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

// Derives from Prf for its open profile and adds the case as a parameter.
class PrfFailure : public Prf, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PrfFailure, ReportsItsErrorId)
{
    // The value exists, so a case fails for its own reason and not because there is nothing to
    // find.
    ASSERT_TRUE(Write("app", "key", "value"));
    // Clears what earlier calls left, so the id checked below comes from the call under test.
    platform::TakeLastError();
    EXPECT_FALSE(GetParam().call(hini_));
    EXPECT_EQ(LastError(), GetParam().error);
}

namespace {
// Output arguments for the cases below. At namespace scope the lambdas can use them without
// capturing anything.
ULONG size = 0;
char buffer[8] = {};
ULONG length = sizeof buffer;


// Each case gets one thing wrong and leaves the rest valid, so the error id can be put down to
// that one thing.
INSTANTIATE_TEST_SUITE_P(
    Calls, PrfFailure,
    ::testing::Values(
        FailureCase{"MissingKey", [](HINI h) { return PrfQueryProfileSize(h, "app", "nokey", &size); },
                    PMERR_NOT_FOUND},
        FailureCase{"MissingApp", [](HINI h) { return PrfQueryProfileData(h, "noapp", nullptr, buffer, &length); },
                    PMERR_NOT_FOUND},
        FailureCase{"NoSizeOut", [](HINI h) { return PrfQueryProfileSize(h, "app", "key", nullptr); },
                    PMERR_INVALID_PARAMETERS},
        FailureCase{"NoBuffer", [](HINI h) { return PrfQueryProfileData(h, "app", "key", nullptr, &length); },
                    PMERR_INVALID_PARAMETERS},
        FailureCase{"NoLength", [](HINI h) { return PrfQueryProfileData(h, "app", "key", buffer, nullptr); },
                    PMERR_INVALID_PARAMETERS},
        FailureCase{"WriteNoApp", [](HINI h) { return PrfWriteProfileData(h, nullptr, "key", "v", 1); },
                    PMERR_INVALID_PARAMETERS},
        FailureCase{"WriteEmptyKey", [](HINI h) { return PrfWriteProfileData(h, "app", "", "v", 1); },
                    PMERR_INVALID_PARAMETERS},
        FailureCase{"WriteDataWithoutKey", [](HINI h) { return PrfWriteProfileData(h, "app", nullptr, "v", 1); },
                    PMERR_INVALID_PARAMETERS},
        FailureCase{"WriteHugeValue",
                    [](HINI h) {
                        // 1048577 bytes, one more than 1 MiB.
                        const std::string huge((1 << 20) + 1, 'x');
                        return PrfWriteProfileData(h, "app", "key", huge.data(), static_cast<ULONG>(huge.size()));
                    },
                    PMERR_INVALID_PARAMETERS},
        FailureCase{"KeysWithAnEmptyName",
                    [](HINI h) {
                        // The good key comes first, so the check has to go on past the first
                        // entry.
                        const PRFKEYVALUE keys[] = {{"good", "v", 1}, {"", "v", 1}};
                        return PrfWriteProfileKeys(h, "app", keys, 2, PRFWK_REPLACEAPP);
                    },
                    PMERR_INVALID_PARAMETERS},
        FailureCase{"KeysWithoutData",
                    [](HINI h) {
                        // Null data is refused in a list, although in PrfWriteProfileData it
                        // deletes the key.
                        const PRFKEYVALUE keys[] = {{"key", nullptr, 0}};
                        return PrfWriteProfileKeys(h, "app", keys, 1, 0);
                    },
                    PMERR_INVALID_PARAMETERS},
        FailureCase{"KeysToTheCatalogue",
                    [](HINI) {
                        // The arguments are well formed, but this application of the user profile
                        // cannot be written by this call, so the error is a failed write and not a
                        // bad parameter.
                        const PRFKEYVALUE keys[] = {{"key", "v", 1}};
                        return PrfWriteProfileKeys(HINI_USERPROFILE, "PM_Abstract:Objects", keys, 1, 0);
                    },
                    PMERR_INI_WRITE_FAIL},
        FailureCase{"QueryNeverOpened", [](HINI) { return PrfQueryProfileSize(0x00010005, "app", "key", &size); },
                    PMERR_INVALID_INI_FILE_HANDLE},
        FailureCase{"CloseNull", [](HINI) { return PrfCloseProfile(NULLHANDLE); }, PMERR_INVALID_INI_FILE_HANDLE},
        FailureCase{"OpenDirectory",
                    [](HINI) {
                        std::filesystem::create_directory("folder");
                        // NULLHANDLE is 0, so a failed open turns into FALSE, which is what the
                        // test expects of every call.
                        return static_cast<BOOL>(PrfOpenProfile(NULLHANDLE, "folder"));
                    },
                    PMERR_OPEN_INI_FILE},
        FailureCase{"OpenInMissingDirectory",
                    [](HINI) { return static_cast<BOOL>(PrfOpenProfile(NULLHANDLE, "no/such/dir/X.INI")); },
                    PMERR_OPEN_INI_FILE},
        FailureCase{"OpenNoName", [](HINI) { return static_cast<BOOL>(PrfOpenProfile(NULLHANDLE, nullptr)); },
                    PMERR_INVALID_PARAMETERS}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Prf, FileTooLargeToBeAProfileReadsEmptyAndIsKeptAside)
{
    // The first 16 bytes are a valid profile, and the read below still finds nothing: a file of
    // this size is not used even in part.
    WriteFile(Dir() / kFile, "[app]\nkey = \"v\"\n" + std::string(65 << 20, '#'));
    EXPECT_EQ(Read("app", "key"), "<missing>");
    ASSERT_TRUE(Write("app", "key", "new"));
    // The copy is complete: the 16 bytes of text and 65 MiB of filler.
    EXPECT_EQ(std::filesystem::file_size(Dir() / "QUARLOX.INI.damaged-1"), 16u + (65u << 20));
    EXPECT_EQ(Read("app", "key"), "new");
}

TEST_F(Prf, ThreadsSharingAHandleLoseNoWrite)
{
    constexpr int kWrites = 40;
    // Each thread writes keys of its own through the shared handle and reads each one back at
    // once.
    const auto work = [this](const std::string& prefix) {
        for (int i = 0; i < kWrites; ++i) {
            const std::string key = prefix + std::to_string(i);
            EXPECT_TRUE(Write("app", key.c_str(), key));
            EXPECT_EQ(Read("app", key.c_str()), key);
        }
    };
    std::thread first(work, "first");
    std::thread second(work, "second");
    first.join();
    second.join();
    // Checked again after both threads end, since a later write by the other thread could have
    // dropped a key that was there when it was read back.
    for (const std::string prefix : {"first", "second"}) {
        for (int i = 0; i < kWrites; ++i) {
            const std::string key = prefix + std::to_string(i);
            EXPECT_EQ(Read("app", key.c_str()), key);
        }
    }
}

// Profiles whose name is taken by something that is not a file: a FIFO (an open would wait for
// a writer) or a link to /dev/zero (a read never ends). Each reads as an empty profile at
// once, and a write puts a regular profile in its place without copying the thing aside. Run in
// a child with an alarm, so a hang fails the case instead of the run.
struct OddFileCase {
    const char* name;
    bool userProfile;
    // Puts the odd thing at the given path and tells whether that worked.
    std::function<bool(const std::filesystem::path&)> make;

    friend void PrintTo(const OddFileCase& c, std::ostream* os) { *os << c.name; }
};

class PrfOddFile : public TempDirTest, public ::testing::WithParamInterface<OddFileCase> {};

TEST_P(PrfOddFile, ReadsEmptyAtOnceAndIsReplacedByARegularProfile)
{
    const OddFileCase& c = GetParam();
    const std::filesystem::path path = c.userProfile ? UserProfileFile() : Dir() / kFile;
    // Nothing has written the profile yet, so its directory may not exist.
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(c.make(path));
    const auto run = [&] {
        ::alarm(10);
        // Opening comes after the alarm, since it could already wait on a FIFO. The alarm's signal
        // kills the child, which is not an exit with status 0.
        const HINI hini = c.userProfile ? HINI_USERPROFILE : PrfOpenProfile(NULLHANDLE, kFile);
        std::string failures;
        const auto check = [&](bool ok, const char* what) { failures += ok ? "" : std::string(what) + "; "; };
        check(hini != NULLHANDLE, "open");
        ULONG stored = 0;
        check(!PrfQueryProfileSize(hini, "app", "key", &stored), "query finds nothing");
        check(PrfWriteProfileData(hini, "app", "key", "v", 1) == TRUE, "write");
        char value = 0;
        // Room for exactly the one byte stored.
        ULONG room = 1;
        check(PrfQueryProfileData(hini, "app", "key", &value, &room) && value == 'v', "read back");
        // symlink_status does not follow links, so a link left in place would not pass as a
        // regular file.
        check(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)), "regular file");
        for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
            check(entry.path().string().find(".damaged-") == std::string::npos, "no copy aside");
        std::fprintf(stderr, "%s\n", failures.c_str());
        std::_Exit(failures.empty() ? 0 : 1);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

const auto kMakeFifo = [](const std::filesystem::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; };
// The link is given as the profile, so a read that followed it would find data without end.
const auto kLinkToZero = [](const std::filesystem::path& p) { return ::symlink("/dev/zero", p.c_str()) == 0; };

INSTANTIATE_TEST_SUITE_P(NotFiles, PrfOddFile,
                         ::testing::Values(OddFileCase{"UserFifo", true, kMakeFifo},
                                           OddFileCase{"PrivateFifo", false, kMakeFifo},
                                           OddFileCase{"UserZeroLink", true, kLinkToZero},
                                           OddFileCase{"PrivateZeroLink", false, kLinkToZero}),
                         [](const auto& test) { return std::string(test.param.name); });

// Whatever stands at the fixed names earlier versions built their files under (NAME.new,
// NAME.damaged-copy.new), left by a writer that was killed or put there by hand: a FIFO (an open would wait for a writer), a directory, a link to
// a file elsewhere or a dangling link. A save neither waits on it nor fails for it, and never
// follows it: the linked file keeps its contents and a dangling link's target is not made. Run
// in a child with an alarm, so a hang fails the case instead of the run.
struct BuildNameCase {
    const char* name;
    bool userProfile;
    // A damaged profile is copied aside first, through a file of its own.
    bool damaged;
    // Added to the profile's full path to give the name the leftover stands at.
    const char* suffix;

    friend void PrintTo(const BuildNameCase& c, std::ostream* os) { *os << c.name; }
};

struct LeftoverCase {
    const char* name;
    // Makes the leftover at at; a link points to elsewhere.
    std::function<bool(const std::filesystem::path& at, const std::filesystem::path& elsewhere)> make;
    // Whether the link's target is written beforehand. It tells a link to a file from a dangling
    // one; the FIFO and the directory do not use it.
    bool elsewhereExists;

    friend void PrintTo(const LeftoverCase& c, std::ostream* os) { *os << c.name; }
};

// Pairs each fixed name with each kind of leftover, 4 by 4, so 16 cases.
class PrfLeftover : public TempDirTest,
                    public ::testing::WithParamInterface<std::tuple<BuildNameCase, LeftoverCase>> {};

TEST_P(PrfLeftover, NeitherBlocksNorFailsASaveAndIsNotFollowed)
{
    const BuildNameCase& built = std::get<0>(GetParam());
    const LeftoverCase& leftover = std::get<1>(GetParam());
    const std::filesystem::path path = built.userProfile ? UserProfileFile() : Dir() / kFile;
    const std::filesystem::path at = path.string() + built.suffix;
    const std::filesystem::path elsewhere = Dir() / "elsewhere";
    // The undamaged text holds a key named old, by which the checks see that a save keeps what was
    // there; the damaged text has nothing to keep.
    const std::string before = built.damaged ? "garbage\n" : "[app]\nold = \"1\"\n";
    WriteFile(path, before);
    if (leftover.elsewhereExists)
        WriteFile(elsewhere, "elsewhere\n");
    ASSERT_TRUE(leftover.make(at, elsewhere));
    // Noted before the save and without following links, to be compared with what stands there
    // afterwards.
    const auto leftoverType = std::filesystem::symlink_status(at).type();
    const auto run = [&] {
        ::alarm(10);
        const HINI hini = built.userProfile ? HINI_USERPROFILE : PrfOpenProfile(NULLHANDLE, kFile);
        std::string failures;
        const auto check = [&](bool ok, const char* what) { failures += ok ? "" : std::string(what) + "; "; };
        check(hini != NULLHANDLE, "open");
        check(PrfWriteProfileData(hini, "app", "key", "v", 1) == TRUE, "write");
        const auto stored = platform::ParseProfile(ReadFile(path));
        check(stored.data.Find("app", "key") != nullptr && *stored.data.Find("app", "key") == "v", "new value stored");
        // True when old is found in the undamaged case or absent in the damaged one, where it
        // never was.
        check((stored.data.Find("app", "old") != nullptr) != built.damaged, "old value kept");
        check(!built.damaged || ReadFile(path.string() + ".damaged-1") == before, "damaged copy kept aside");
        check(std::filesystem::symlink_status(at).type() == leftoverType, "leftover stands as it was");
        // Looks at the name itself: where no target was written, none may have appeared, and where
        // one was, its text must be the same.
        check(std::filesystem::exists(std::filesystem::symlink_status(elsewhere)) == leftover.elsewhereExists &&
                  (!leftover.elsewhereExists || ReadFile(elsewhere) == "elsewhere\n"),
              "link target untouched");
        // Only the profile, the leftover, its target and the one expected copy may be there, so a
        // temporary file the save forgot is noticed.
        for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
            const std::filesystem::path& p = entry.path();
            check(p == path || p == at || p == elsewhere || (built.damaged && p.string() == path.string() + ".damaged-1"),
                  "no file a write built is left behind");
        }
        std::fprintf(stderr, "%s\n", failures.c_str());
        std::_Exit(failures.empty() ? 0 : 1);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

// Ignores the second path, which is there so all the makers have the same signature.
const auto kMakeFifoAt = [](const std::filesystem::path& at, const std::filesystem::path&) {
    return ::mkfifo(at.c_str(), 0600) == 0;
};
const auto kMakeDirectoryAt = [](const std::filesystem::path& at, const std::filesystem::path&) {
    // Not empty, so it cannot simply be removed either.
    return std::filesystem::create_directory(at) && static_cast<bool>(std::ofstream(at / "inside") << "x");
};
// symlink does not ask whether its target exists, so this serves both the link to a file and the
// dangling one.
const auto kMakeLinkAt = [](const std::filesystem::path& at, const std::filesystem::path& elsewhere) {
    return ::symlink(elsewhere.c_str(), at.c_str()) == 0;
};

INSTANTIATE_TEST_SUITE_P(
    Names, PrfLeftover,
    ::testing::Combine(::testing::Values(BuildNameCase{"UserNew", true, false, ".new"},
                                         BuildNameCase{"UserDamagedCopy", true, true, ".damaged-copy.new"},
                                         BuildNameCase{"PrivateNew", false, false, ".new"},
                                         BuildNameCase{"PrivateDamagedCopy", false, true, ".damaged-copy.new"}),
                       ::testing::Values(LeftoverCase{"Fifo", kMakeFifoAt, false},
                                         LeftoverCase{"Directory", kMakeDirectoryAt, false},
                                         LeftoverCase{"LinkToAFile", kMakeLinkAt, true},
                                         LeftoverCase{"DanglingLink", kMakeLinkAt, false})),
    [](const auto& test) {
        // Joins both names, as in UserNewFifo, so each pair has a name of its own.
        return std::string(std::get<0>(test.param).name) + std::get<1>(test.param).name;
    });

// A user profile that is a symbolic link into another folder, as dotfile managers make: a
// write replaces the link's target and keeps the link, also when the target does not exist yet.
struct LinkCase {
    const char* name;
    // False makes the link dangle, and the write then has to create the target.
    bool targetExists;
};

class PrfLinkedProfile : public TempDirTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(PrfLinkedProfile, WriteReplacesTheTargetAndKeepsTheLink)
{
    const std::filesystem::path target = Dir() / "dotfiles" / "tarnwick.ini";
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::create_directories(UserProfileFile().parent_path());
    if (GetParam().targetExists)
        WriteFile(target, "[app]\nold = \"1\"\n");
    // A relative target counts from the link's own folder, not from the current directory, so the
    // write must resolve it that way to reach the file checked below.
    std::filesystem::create_symlink("../dotfiles/tarnwick.ini", UserProfileFile());

    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "app", "key", "v", 1));
    EXPECT_TRUE(std::filesystem::is_symlink(UserProfileFile()));
    // Looked at without following links: the target has to be a plain file itself.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
    const auto stored = platform::ParseProfile(ReadFile(target));
    ASSERT_NE(stored.data.Find("app", "key"), nullptr);
    EXPECT_EQ(*stored.data.Find("app", "key"), "v");
    // The old key survives when there was a profile to add to; behind a dangling link there was
    // none.
    EXPECT_EQ(stored.data.Find("app", "old") != nullptr, GetParam().targetExists);
    // Anything the write built on the way must not stay beside the link.
    for (const auto& entry : std::filesystem::directory_iterator(UserProfileFile().parent_path()))
        EXPECT_EQ(entry.path(), UserProfileFile()) << "nothing but the link in its folder";
}

INSTANTIATE_TEST_SUITE_P(Links, PrfLinkedProfile,
                         ::testing::Values(LinkCase{"ToAProfile", true}, LinkCase{"Dangling", false}),
                         [](const auto& test) { return std::string(test.param.name); });

class PrfReadOnly : public TempDirTest {};

TEST_F(PrfReadOnly, ProfileMadeReadOnlyIsNotRewrittenAndTheRefusalIsSaid)
{
    const std::filesystem::path path = UserProfileFile();
    std::filesystem::create_directories(path.parent_path());
    const std::string before = "[app]\nkey = \"old\"\n";
    WriteFile(path, before);
    // Takes away all write permission. Replacing a file needs only a writable directory, and root
    // may write regardless, so the refusal asserted below has to come from the file's mode.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(PrfWriteProfileData(HINI_USERPROFILE, "app", "key", "new", 3));
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Looks only for the path and the word read-only, so the rest of the message may change.
    EXPECT_NE(said.find(path.string()), std::string::npos) << said;
    EXPECT_NE(said.find("read-only"), std::string::npos) << said;
    EXPECT_EQ(ReadFile(path), before);
}

} // namespace
