// The usage store as a file: where it lives and for whom, a damaged store kept aside and a new
// one started, a store another program holds, and writes a full disk or a read-only folder
// refuses, whose bytes the next write that succeeds counts.
#include "platform/usage.h"

#include "platform/base/profile_paths.h"
#include "platform/usage/boot_id.h"
#include "platform/usage/usage_store.h"
#include "support/temp_dir.h"
#include "usage_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace usage_test;
using usage::ReadOutcome;
using usage::WriteOutcome;

namespace fs = std::filesystem;

// A raw connection of the test's own to a database file, as another program would hold it.
class RawDb {
public:
    // Opening creates the database when it is missing, which the AnotherProgramsDatabase case
    // below relies on to make a file that is not a usage store.
    explicit RawDb(const fs::path& path) { sqlite3_open(path.c_str(), &db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    // Closing rolls back a transaction still open, so a lock taken through Execute never outlives
    // this object.
    ~RawDb() { sqlite3_close(db_); }

    // Runs several statements separated by semicolons and stops at the first that fails, returning
    // its code. A BEGIN without a COMMIT stays open on db_ after the call, which is how the tests
    // below keep the store locked.
    int Execute(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    // Gives the first column of the first row. A statement that cannot be prepared or yields no
    // row gives "<failed>", so a comparison with the expected text fails visibly.
    std::string Text(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        std::string text = "<failed>";
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // Finalizing a null statement does nothing, so a failed prepare can take this path too. A
        // statement left unfinalized would make sqlite3_close refuse to close the connection.
        sqlite3_finalize(statement);
        return text;
    }

private:
    sqlite3* db_ = nullptr;
};

class UsageStoreOnDisk : public TempDirTest {
protected:
    // What run writes to standard error, through a file of the test's own: a death test's
    // child has its standard error taken already.
    std::string Said(const std::function<void()>& run) const
    {
        const fs::path said = Dir() / "said";
        // Anything buffered before the swap has to reach the old target, or it would be counted as
        // said by run.
        std::fflush(stderr);
        // Keeps the real standard error under another descriptor, so that it can be put back once
        // run is done.
        const int saved = ::dup(STDERR_FILENO);
        std::FILE* file = std::fopen(said.c_str(), "wb");
        ::dup2(::fileno(file), STDERR_FILENO);
        // Descriptor 2 is now a duplicate of its own, so closing the stream leaves it open on the
        // file.
        std::fclose(file);
        run();
        // Flushed while descriptor 2 still points at the file; after the switch back the rest
        // would go to the real standard error and be missing from the result.
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        const std::string text = ReadFile(said);
        fs::remove(said);
        return text;
    }
};

fs::perms Permissions(const fs::path& path)
{
    // The mask leaves the nine read, write and execute bits, so a set-group-id or sticky bit
    // inherited from the surroundings cannot upset a comparison.
    return fs::status(path).permissions() & fs::perms::all;
}

TEST_F(UsageStoreOnDisk, LivesInTheStateFolderForItsUserAloneWithAWriteAheadLog)
{
    // This has to come before the first write, as it is the only moment in the test at which no
    // store exists.
    EXPECT_EQ(usage::ReadUsage(0, 1).outcome, ReadOutcome::NoStore);
    EXPECT_FALSE(fs::exists(UsageStoreFile())) << "reading makes no store";
    ASSERT_EQ(CountLoopback(100, 50, 0), WriteOutcome::Written);
    ASSERT_TRUE(fs::is_regular_file(UsageStoreFile()));
    EXPECT_EQ(Permissions(UsageStoreFile()), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Permissions(UsageStoreFile().parent_path()), fs::perms::owner_all);
    // SQLite records write-ahead logging in the database file itself, so a fresh connection
    // reports the mode the store chose.
    EXPECT_EQ(RawDb(UsageStoreFile()).Text("PRAGMA journal_mode"), "wal");

    const usage::UsageReport report = usage::ReadUsage(0, 1);
    ASSERT_EQ(report.outcome, ReadOutcome::Read) << report.problem;
    ASSERT_EQ(report.interfaces.size(), 1u);
    const usage::InterfaceUsage& lo = report.interfaces[0];
    EXPECT_EQ(lo.name, "lo");
    EXPECT_EQ(lo.type, 24);
    // The link is known since the first write that counted it, made at second 0 and so at
    // kJanuaryAfternoon exactly.
    EXPECT_EQ(lo.since.utcSeconds, kJanuaryAfternoon.utcSeconds);
    EXPECT_EQ(lo.since.utcOffset, kJanuaryAfternoon.utcOffset);
    EXPECT_EQ(lo.monthStartDay, 1);
    EXPECT_FALSE(lo.allowance.has_value());
    EXPECT_FALSE(lo.receivedOnly);
}

struct StateFolderCase {
    const char* name;
    const char* stateDir; // TARNWICK_STATE_DIR, nullptr: unset
    const char* xdgState; // XDG_STATE_HOME, nullptr: unset
    std::string expected;
    // GoogleTest finds this by argument lookup and prints the case's name in failures instead of
    // the raw bytes of the struct.
    friend void PrintTo(const StateFolderCase& c, std::ostream* os) { *os << c.name; }
};

class UserStateFolder : public ::testing::TestWithParam<StateFolderCase> {
protected:
    // A null value removes the variable, while any other value, even one without characters, sets
    // it; the cases need to tell the two apart.
    static void Set(const char* variable, const char* value)
    {
        if (value != nullptr)
            ::setenv(variable, value, 1);
        else
            ::unsetenv(variable);
    }
};

// Each case sets or unsets all three variables, so nothing left by the case before it or by the
// user's own environment decides the result.
TEST_P(UserStateFolder, FollowsTheOverrideThenTheBaseDirectoryRules)
{
    const StateFolderCase& c = GetParam();
    Set("HOME", "/home/tester");
    Set("TARNWICK_STATE_DIR", c.stateDir);
    Set("XDG_STATE_HOME", c.xdgState);
    EXPECT_EQ(platform::UserStateFolder(), c.expected);
}

// The override is taken as it stands, while the other folders get "tarnwick" appended: "/xdg"
// becomes "/xdg/tarnwick". The relative "xdg" is passed over and the path falls back to the one
// under HOME.
INSTANTIATE_TEST_SUITE_P(
    Variables, UserStateFolder,
    ::testing::Values(StateFolderCase{"Override", "/tmp/state", "/xdg", "/tmp/state"},
                      StateFolderCase{"EmptyOverrideIsUnset", "", nullptr, "/home/tester/.local/state/tarnwick"},
                      StateFolderCase{"XdgStateHome", nullptr, "/xdg", "/xdg/tarnwick"},
                      StateFolderCase{"RelativeXdgStateHomeIsIgnored", nullptr, "xdg", "/home/tester/.local/state/tarnwick"},
                      StateFolderCase{"Default", nullptr, nullptr, "/home/tester/.local/state/tarnwick"}),
    [](const auto& test) { return std::string(test.param.name); });

// What may stand at the store's name that no write can count into.
struct DamagedStoreCase {
    // Also becomes the last part of the test's name, so it has to be unique among the cases and
    // made of letters, digits and underscores only.
    const char* name;
    // Receives the store's path before anything has made its folder, so each maker creates the
    // parent folder itself.
    std::function<void(const fs::path&)> make;
    friend void PrintTo(const DamagedStoreCase& c, std::ostream* os) { *os << c.name; }
};

// Replaces whatever the file held. The length comes from the string and not from a terminator, so
// zero bytes inside it are written as well.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A store with enough links that its tables take several pages, closed, with a page in the
// middle overwritten.
void MakeStoreWithABrokenPage(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    {
        // The inner scope closes the store before its file is edited. Closing the last connection
        // moves the write-ahead log into the main file, without which the size check and the
        // overwrite below would miss the tables.
        auto opening = platform::UsageStore::OpenForWriting(path);
        ASSERT_TRUE(opening.store.has_value()) << opening.reason;
        std::vector<std::string> names;
        for (int i = 0; i < 400; ++i)
            names.push_back("veth" + std::to_string(i));
        std::vector<platform::CountedLink> links;
        for (const std::string& name : names)
            links.push_back({{name, name, 6, 1, 1}, 1});
        ASSERT_EQ(opening.store->Write("boot", links, Sampled(1), kJanuaryAfternoon).outcome,
                  platform::StoreOutcome::Done);
    }
    // The overwrite covers bytes 12288 to 16383. A file of more than 16384 bytes holds all of them
    // and at least one byte behind, so the damage replaces existing content and does not lengthen
    // the file.
    ASSERT_GT(fs::file_size(path), 4 * 4096u);
    // Opening with "r+b" keeps the rest of the file, where "wb" would empty it. The first page
    // stays whole, so the file still looks like a database from its header.
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    std::fseek(file, 3 * 4096, SEEK_SET);
    const std::string junk(4096, '\x5A');
    std::fwrite(junk.data(), 1, junk.size(), file);
    std::fclose(file);
}

// Only the parameter interface is added, because TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class DamagedStore : public UsageStoreOnDisk, public ::testing::WithParamInterface<DamagedStoreCase> {};

TEST_P(DamagedStore, IsKeptAsideAndCountingStartsInANewOneSaidOnce)
{
    GetParam().make(UsageStoreFile());
    // Read before the count, since that write moves the file away and puts a new store at its
    // name.
    const std::string before = ReadFile(UsageStoreFile());
    const std::string said = Said([] { EXPECT_EQ(CountLoopback(100, 50, 0), WriteOutcome::Written); });
    // The first newline is also the last character, so there is no second line; the checks of the
    // text below establish what the line says.
    ASSERT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    const fs::path aside = UsageStoreFile().string() + ".damaged-1";
    // Compared inside EXPECT_TRUE, so a mismatch does not print thousands of binary bytes.
    EXPECT_TRUE(ReadFile(aside) == before) << "the store as it was";
    const std::string notice = "the usage store " + UsageStoreFile().string() + " was damaged (";
    EXPECT_EQ(said.find("tarnwick: " + notice), 0u) << said;
    EXPECT_NE(said.find("kept as " + aside.string() + "\n"), std::string::npos) << said;
    const std::optional<std::string> taken = usage::TakeUsageNotice();
    ASSERT_TRUE(taken.has_value());
    // The notice starts directly with the sentence; the "tarnwick: " in front belongs to the line
    // on standard error alone.
    EXPECT_EQ(taken->find(notice), 0u) << *taken;
    EXPECT_EQ(usage::TakeUsageNotice(), std::nullopt) << "each notice is taken once";

    // The new store counts from the write that made it.
    EXPECT_EQ(Said([] { EXPECT_EQ(CountLoopback(300, 80, 60), WriteOutcome::Written); }), "");
    // The write that replaced the damaged store set the baseline at 100 and 50 and counted nothing
    // itself, so the totals are 300 - 100 = 200 and 80 - 50 = 30.
    EXPECT_EQ(StoredTotals("lo"), (Totals{200, 30}));
    EXPECT_FALSE(fs::exists(UsageStoreFile().string() + ".damaged-2"));
}

// The explicit length of 16 in HeaderCutShort keeps the zero byte that ends SQLite's magic text. A
// full header takes 100 bytes, so that file breaks off right after the magic.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStore,
    ::testing::Values(DamagedStoreCase{"Junk",
                                       [](const fs::path& path) {
                                           std::string junk;
                                           // As 37 is odd, the values run through all 256 bytes
                                           // before repeating, here 32 times. The first byte is 0,
                                           // so the content does not begin like an SQLite file.
                                           for (int i = 0; i < 8192; ++i)
                                               junk.push_back(static_cast<char>(i * 37 % 256));
                                           WriteBytes(path, junk);
                                       }},
                      DamagedStoreCase{"HeaderCutShort",
                                       [](const fs::path& path) { WriteBytes(path, std::string("SQLite format 3\0", 16)); }},
                      DamagedStoreCase{"AnotherProgramsDatabase",
                                       [](const fs::path& path) {
                                           fs::create_directories(path.parent_path());
                                           // A sound database with foreign tables counts as
                                           // damaged too. The temporary connection closes at the
                                           // end of this statement, so no lock is left when the
                                           // store is opened.
                                           RawDb(path).Execute("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x')");
                                       }},
                      DamagedStoreCase{"BrokenPage", MakeStoreWithABrokenPage}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(UsageStoreOnDisk, AnEmptyFileIsANewStore)
{
    WriteBytes(UsageStoreFile(), "");
    EXPECT_EQ(CountLoopback(100, 50, 0), WriteOutcome::Written);
    EXPECT_EQ(CountLoopback(150, 60, 60), WriteOutcome::Written);
    // The first count is only the baseline, so the second adds 150 - 100 = 50 and 60 - 50 = 10.
    EXPECT_EQ(StoredTotals("lo"), (Totals{50, 10}));
    EXPECT_FALSE(fs::exists(UsageStoreFile().string() + ".damaged-1"));
    EXPECT_EQ(usage::TakeUsageNotice(), std::nullopt);
}

TEST_F(UsageStoreOnDisk, DamagedCopiesTakeTheFirstFreeNumber)
{
    // Occupies the first number, so the new copy has to move on to 2 and must leave this content
    // untouched.
    WriteBytes(UsageStoreFile().string() + ".damaged-1", "earlier");
    WriteBytes(UsageStoreFile(), "junk that is no database, long enough to be read as one................");
    EXPECT_NE(Said([] { EXPECT_EQ(CountLoopback(100, 50, 0), WriteOutcome::Written); }), "");
    EXPECT_EQ(ReadFile(UsageStoreFile().string() + ".damaged-1"), "earlier");
    EXPECT_EQ(ReadFile(UsageStoreFile().string() + ".damaged-2"),
              "junk that is no database, long enough to be read as one................");
    const std::optional<std::string> notice = usage::TakeUsageNotice();
    ASSERT_TRUE(notice.has_value());
    // The notice ends at the path, without the newline that follows it on standard error.
    EXPECT_TRUE(notice->ends_with(" kept as " + UsageStoreFile().string() + ".damaged-2")) << *notice;
}

TEST_F(UsageStoreOnDisk, AReaderTellsADamagedStoreAndLeavesItWhereItIs)
{
    WriteBytes(UsageStoreFile(), std::string(4096, '\x01'));
    const usage::UsageReport report = usage::ReadUsage(0, 1);
    // A damaged store is reported differently from a missing one, which gives NoStore. Only a
    // write moves the file aside; the checks below hold the reader to that.
    EXPECT_EQ(report.outcome, ReadOutcome::Unreadable);
    EXPECT_EQ(report.problem.find("the usage store " + UsageStoreFile().string() + " cannot be read: "), 0u)
        << report.problem;
    EXPECT_EQ(ReadFile(UsageStoreFile()), std::string(4096, '\x01'));
    EXPECT_FALSE(fs::exists(UsageStoreFile().string() + ".damaged-1"));
}

TEST_F(UsageStoreOnDisk, AReaderReadsWhileAnotherProgramWrites)
{
    ASSERT_EQ(CountLoopback(100, 50, 0), WriteOutcome::Written);
    ASSERT_EQ(CountLoopback(400, 90, 60), WriteOutcome::Written);
    RawDb other(UsageStoreFile());
    // IMMEDIATE takes the write lock at once, and the update stays uncommitted. With a write-ahead
    // log a reader still sees the last committed state, hence 400 - 100 = 300 and 90 - 50 = 40
    // below.
    ASSERT_EQ(other.Execute("BEGIN IMMEDIATE; UPDATE interfaces SET description = 'busy'"), SQLITE_OK);
    EXPECT_EQ(StoredTotals("lo"), (Totals{300, 40}));
    other.Execute("ROLLBACK");
}

TEST_F(UsageStoreOnDisk, AStoreAnotherProgramHoldsIsNotWaitedForAndCountedAtTheNextWrite)
{
    ASSERT_EQ(CountLoopback(100, 50, 0), WriteOutcome::Written);
    {
        RawDb other(UsageStoreFile());
        // Takes the one write lock without changing anything, so the count below finds the store
        // held.
        ASSERT_EQ(other.Execute("BEGIN IMMEDIATE"), SQLITE_OK);
        EXPECT_EQ(Said([] { EXPECT_EQ(CountLoopback(200, 60, 60), WriteOutcome::Busy); }), "")
            << "a busy store is no failure to tell";
        other.Execute("COMMIT");
    }
    // The link is known from the first write but has no bytes yet: zeros, and not the nullopt an
    // unknown link would give.
    EXPECT_EQ(StoredTotals("lo"), (Totals{0, 0}));
    ASSERT_EQ(CountLoopback(250, 70, 120), WriteOutcome::Written);
    // The difference is taken from the last counters stored, 100 and 50, and not from the refused
    // 200 and 60: 250 - 100 = 150 and 70 - 50 = 20.
    EXPECT_EQ(StoredTotals("lo"), (Totals{150, 20}));
}

bool EnterPrivateMountNamespace()
{
    // A new namespace can start with shared mounts, whose changes spread to the namespace it was
    // copied from. Making everything below "/" private keeps the test's mounts inside the child.
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Whether a child can have a mount namespace of its own here (root, and a kernel that lets it).
bool MountNamespacesWork()
{
    // Tried in a child because unshare changes the calling process for good; the test process
    // keeps its own namespace.
    const pid_t child = ::fork();
    if (child == 0)
        std::_Exit(EnterPrivateMountNamespace() ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs check in a child with a mount namespace of its own, where it may mount a small file
// system over a folder of the test; the child's exit status tells the test what it found.
void InMountNamespace(const std::function<std::string()>& check)
{
    const auto run = [&] {
        if (!EnterPrivateMountNamespace())
            std::_Exit(2);
        // A failed EXPECT in the child would not reach the parent's results, so check returns its
        // failures as text, and no text means success.
        const std::string failures = check();
        std::fprintf(stderr, "%s\n", failures.c_str());
        // Status 1 stands for failed checks and 2 above for a namespace that could not be entered.
        // Either makes the EXPECT_EXIT below fail, with the text printed to standard error as
        // explanation.
        std::_Exit(failures.empty() ? 0 : 1);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

// A write the disk has no room for fails and says so once however often it fails; once there
// is room, the next write counts everything the failed ones missed.
TEST_F(UsageStoreOnDisk, AFullDiskFailsTheWritesAndTheNextOneThatSucceedsCountsTheGap)
{
    if (::geteuid() != 0 || !MountNamespacesWork())
        GTEST_SKIP() << "mounting a small file system needs root and a mount namespace";
    InMountNamespace([this] {
        std::string failures;
        const auto check = [&](bool ok, const std::string& what) { failures += ok ? "" : what + "; "; };
        const fs::path state = UsageStoreFile().parent_path();
        // The mount needs an existing folder, and it has to precede the first write so that the
        // store is created inside the small file system.
        fs::create_directories(state);
        if (::mount("tmpfs", state.c_str(), "tmpfs", 0, "size=1m") != 0)
            return std::string("no tmpfs");
        // Sets the baseline of 1000 and 100 while there is still room.
        check(CountLoopback(1000, 100, 0) == WriteOutcome::Written, "first write");
        {
            std::FILE* filler = std::fopen((state / "filler").c_str(), "wb");
            const std::string block(4096, 'f');
            // Flushing after each block hands it to the file system at once, so the loop ends at
            // the first block that no longer fits.
            while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
            }
            std::fclose(filler);
        }
        const std::string said = Said([&] {
            check(CountLoopback(5000, 500, 60) == WriteOutcome::Failed, "write on the full disk");
            check(CountLoopback(9000, 900, 120) == WriteOutcome::Failed, "second write on the full disk");
        });
        // Comparing the whole text shows that two failed writes left a single line.
        check(said == "tarnwick: the usage store " + UsageStoreFile().string() +
                          " could not be written: database or disk is full\n",
              "said once: " + said);
        fs::remove(state / "filler");
        check(CountLoopback(12000, 1200, 180) == WriteOutcome::Written, "write with room");
        // Neither failed write moved the baseline, so the total is 12000 - 1000 = 11000 received
        // and 1200 - 100 = 1100 sent.
        check(StoredTotals("lo") == Totals{11000, 1100}, "the gap counted");
        return failures;
    });
}

TEST_F(UsageStoreOnDisk, AReadOnlyFolderFailsTheWritesAndTheNextOneThatSucceedsCountsTheGap)
{
    const fs::path state = UsageStoreFile().parent_path();
    {
        // Counted and closed, as by a run before this one: a store open for writing stays so
        // whatever becomes of its folder.
        auto opening = platform::UsageStore::OpenForWriting(UsageStoreFile());
        ASSERT_TRUE(opening.store.has_value()) << opening.reason;
        const platform::CountedLink lo{Loopback(1000, 100), 1};
        // Stores the baseline of 1000 and 100 under the machine's own boot id, not a made-up one
        // as in MakeStoreWithABrokenPage, because the counts that follow go through RecordUsage
        // and have to continue from it.
        ASSERT_EQ(opening.store->Write(platform::ReadBootId(), {&lo, 1}, Sampled(0), kJanuaryAfternoon).outcome,
                  platform::StoreOutcome::Done);
    }
    // Root may write whatever the modes say; a read-only mount stops it too.
    const auto run = [&](const std::function<bool()>& makeReadOnly, const std::function<bool()>& makeWritable) {
        // Failures are gathered as text because the same steps run in a child for root and in the
        // test process for other users.
        std::string failures;
        const auto check = [&](bool ok, const std::string& what) { failures += ok ? "" : what + "; "; };
        if (!makeReadOnly())
            return std::string("cannot make the folder read-only");
        const std::string said = Said([&] {
            check(CountLoopback(5000, 500, 60) == WriteOutcome::Failed, "write into the read-only folder");
            check(CountLoopback(9000, 900, 120) == WriteOutcome::Failed, "second write");
        });
        check(said.starts_with("tarnwick: the usage store " + UsageStoreFile().string() + " could not be written: ") &&
                  said.find('\n') == said.size() - 1,
              "said once: " + said);
        if (!makeWritable())
            return std::string("cannot make the folder writable again");
        check(CountLoopback(12000, 1200, 180) == WriteOutcome::Written, "write into the writable folder");
        check(StoredTotals("lo") == Totals{11000, 1100}, "the gap counted");
        return failures;
    };
    if (::geteuid() == 0) {
        if (!MountNamespacesWork())
            GTEST_SKIP() << "root writes whatever the modes say, and no mount namespace can be made";
        InMountNamespace([&] {
            return run(
                [&] {
                    // The first bind mount ignores the read-only flag, so a second call remounts
                    // it read-only. Unmounting later uncovers the same folder, writable as before.
                    return ::mount(state.c_str(), state.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                           ::mount(nullptr, state.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
                },
                [&] { return ::umount(state.c_str()) == 0; });
        });
        return;
    }
    const std::string failures = run(
        [&] {
            fs::permissions(UsageStoreFile(), fs::perms::owner_read);
            // The execute bit stays so that paths below the folder can still be resolved; without
            // the write bit no file, such as SQLite's log, can be created there.
            fs::permissions(state, fs::perms::owner_read | fs::perms::owner_exec);
            return true;
        },
        [&] {
            // The folder's write bit is also needed to delete what is in it, so leaving the modes
            // as they were would hinder removing the test's files.
            fs::permissions(state, fs::perms::owner_all);
            fs::permissions(UsageStoreFile(), fs::perms::owner_read | fs::perms::owner_write);
            return true;
        });
    EXPECT_EQ(failures, "");
}

} // namespace
