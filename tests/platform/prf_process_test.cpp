// Profiles shared with other processes: concurrent writers and a writer killed mid-write.
#include "platform/prf.h"

#include "platform/profile/profile_text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kFile = "SHARED.INI";

pid_t StartWriter(std::vector<std::string> args)
{
    args.insert(args.begin(), PROFILE_WRITER_PATH);
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, PROFILE_WRITER_PATH, nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

int WaitFor(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

class PrfProcesses : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        const HINI hini = PrfOpenProfile(NULLHANDLE, kFile);
        ASSERT_NE(hini, NULLHANDLE);
        for (const PCSZ key : {"one", "two"})
            ASSERT_TRUE(PrfWriteProfileData(hini, "bystander", key, key, 4));
        PrfCloseProfile(hini);
    }

    platform::ParsedProfile ParseFile() const { return platform::ParseProfile(ReadFile(Dir() / kFile)); }

    void ExpectBystanderIntact(const platform::ProfileData& data) const
    {
        for (const std::string key : {"one", "two"}) {
            const std::string* value = data.Find("bystander", key);
            ASSERT_NE(value, nullptr) << key;
            EXPECT_EQ(*value, key + '\0');
        }
    }

    // Starts a writer that writes until it is killed, kills it after a few milliseconds and
    // gives what the file then holds, which must be an undamaged profile.
    platform::ParsedProfile KillWriterMidWrite(const std::vector<std::string>& args)
    {
        std::uniform_int_distribution<int> delayMs(5, 60);
        const pid_t writer = StartWriter(args);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random_)));
        ::kill(writer, SIGKILL);
        const int status = WaitFor(writer);
        EXPECT_TRUE(WIFSIGNALED(status)) << status;
        auto parsed = ParseFile();
        EXPECT_FALSE(parsed.damaged);
        ExpectBystanderIntact(parsed.data);
        return parsed;
    }

private:
    std::mt19937 random_{12345};
};

} // namespace

TEST_F(PrfProcesses, TwoWritersOfDifferentKeysLoseNone)
{
    constexpr int kWrites = 150;
    const pid_t first = StartWriter({kFile, "shared", "first", std::to_string(kWrites)});
    const pid_t second = StartWriter({kFile, "shared", "second", std::to_string(kWrites)});
    const int firstStatus = WaitFor(first);
    const int secondStatus = WaitFor(second);
    ASSERT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << firstStatus;
    ASSERT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0) << secondStatus;

    const auto parsed = ParseFile();
    EXPECT_FALSE(parsed.damaged);
    ExpectBystanderIntact(parsed.data);
    const platform::ProfileApp* shared = parsed.data.Apps().Find("shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->Entries().size(), 2u * kWrites);
    for (const std::string writer : {"first", "second"}) {
        for (int i = 0; i < kWrites; ++i) {
            const std::string* value = shared->Find(writer + "-" + std::to_string(i));
            ASSERT_NE(value, nullptr) << writer << " " << i;
            EXPECT_EQ(*value, std::to_string(i));
        }
    }
}

TEST_F(PrfProcesses, WriterKilledMidWriteLeavesTheOldOrTheNewValue)
{
    // A large value makes each write long enough that most kills land inside one.
    constexpr std::size_t kPadding = 256 * 1024;
    const std::string padding(kPadding, '\x80');
    for (int round = 0; round < 8; ++round) {
        const auto parsed = KillWriterMidWrite({kFile, "counter", "n", "0", std::to_string(kPadding)});
        const std::string* value = parsed.data.Find("counter", "n");
        if (value == nullptr)
            continue; // killed before its first write completed; the file is the old one
        // A complete value of one of the writes: its number, a colon and all of its padding.
        const auto colon = value->find(':');
        ASSERT_NE(colon, std::string::npos);
        EXPECT_EQ(value->substr(colon + 1), padding) << "round " << round;
        EXPECT_NO_THROW((void)std::stoul(value->substr(0, colon)));
    }
}

TEST_F(PrfProcesses, WriterOfSeveralKeysKilledLeavesAllOldOrAllNew)
{
    constexpr int kKeys = 2000;
    for (int round = 0; round < 8; ++round) {
        const auto parsed = KillWriterMidWrite({kFile, "list", "object", std::to_string(-kKeys)});
        const platform::ProfileApp* list = parsed.data.Apps().Find("list");
        if (list == nullptr)
            continue; // killed before its first write completed; the file is the old one
        // One write's keys, every one of them, all with that write's round.
        ASSERT_EQ(list->Entries().size(), static_cast<std::size_t>(kKeys)) << "round " << round;
        const std::string& first = list->Entries().front().value;
        for (const auto& entry : list->Entries())
            EXPECT_EQ(entry.value, first) << entry.name;
    }
}
