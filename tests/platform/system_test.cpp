// The wrapped system calls: failures carry their errno (and have no value to give), descriptors are close-on-exec and
// owned, and a call a signal interrupts is made again instead of failing.
#include "platform/base/system.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace platform;

// Runs the wrappers against real files, pipes and signals, and compares what they return with what
// the kernel shows through fcntl, stat or errno values. Files are made under Dir() but opened by
// bare names such as "here", so the tests rely on the fixture having made Dir() the working
// directory.
class SystemCalls : public TempDirTest {};

TEST_F(SystemCalls, FailuresCarryTheirErrno)
{
    WriteFile(Dir() / "here", "x");
    // A directory can be opened for reading, but read on it fails with EISDIR, which gives a read
    // error without a damaged descriptor.
    const auto directory = sys::Open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_TRUE(directory.Ok());
    std::array<char, 4> buffer{};
    // The calls run while the array is being filled, and only their error numbers are kept; the
    // loop afterwards just compares.
    const struct {
        const char* what;
        int error;
        int expected;
    } cases[] = {
        {"open of a missing file", sys::Open("missing", O_RDONLY).Error(), ENOENT},
        {"exclusive create of an existing file", sys::Open("here", O_WRONLY | O_CREAT | O_EXCL, 0600).Error(), EEXIST},
        {"stat of a missing file", sys::Stat("missing").Error(), ENOENT},
        {"read of a directory", sys::Read(directory.Value(), buffer).Error(), EISDIR},
        {"rename of a missing file", sys::Rename("missing", "other").Error(), ENOENT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error, c.expected) << c.what;
}

TEST(SystemCallsDeathTest, AFailedCallAskedForItsValueEndsTheProcess)
{
    // This style runs the test program anew for each death check instead of only forking, which is
    // sounder if other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(static_cast<void>(sys::Open("missing", O_RDONLY).Value()),
                 "the value of a failed call was asked for \\(No such file or directory\\)");
    // A failure built by hand, without a system call, shows that the message follows the stored
    // errno.
    EXPECT_DEATH(static_cast<void>(sys::Result<int>::Failure(EIO).Value()), "Input/output error");
}

TEST_F(SystemCalls, WrittenBytesReadBackAndTheDescriptorIsNotInherited)
{
    const auto written = sys::Open("file", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_TRUE(written.Ok());
    // O_CLOEXEC is not among the flags passed above, so the wrapper must have added it.
    EXPECT_NE(::fcntl(written.Value().Get(), F_GETFD) & FD_CLOEXEC, 0);
    ASSERT_TRUE(sys::WriteAll(written.Value(), std::string(100'000, 'q')).Ok());
    ASSERT_TRUE(sys::Sync(written.Value()).Ok());

    const auto read = sys::Open("file", O_RDONLY);
    ASSERT_TRUE(read.Ok());
    std::array<char, 8> buffer{};
    // The buffer bounds the read: 8 of the 100,000 bytes arrive, and the string is built from the
    // returned count.
    const auto got = sys::Read(read.Value(), buffer);
    ASSERT_TRUE(got.Ok());
    EXPECT_EQ(std::string(buffer.data(), got.Value()), std::string(8, 'q'));
    const auto stat = sys::Stat(read.Value());
    ASSERT_TRUE(stat.Ok());
    EXPECT_EQ(stat.Value().st_size, 100'000);
}

// Each unique file is a new one of its own, for its owner alone, never a file made before.
TEST_F(SystemCalls, UniqueFilesAreNewPrivateAndNotInherited)
{
    // Both patterns are equal, so the second call must find a name other than the first one's.
    // CreateUnique writes the chosen name back into the string.
    std::string names[2] = {"file.new-XXXXXX", "file.new-XXXXXX"};
    for (std::string& name : names) {
        const auto created = sys::CreateUnique(name);
        ASSERT_TRUE(created.Ok()) << name;
        EXPECT_NE(::fcntl(created.Value().Get(), F_GETFD) & FD_CLOEXEC, 0);
        EXPECT_EQ(name.rfind("file.new-", 0), 0u) << name;
        // The placeholder is replaced; a random character may itself be an X.
        EXPECT_EQ(name.size(), std::string("file.new-XXXXXX").size()) << name;
        EXPECT_NE(name.substr(name.size() - 6), "XXXXXX") << name;
        const auto stat = sys::Stat(name.c_str());
        ASSERT_TRUE(stat.Ok()) << name;
        EXPECT_TRUE(S_ISREG(stat.Value().st_mode));
        EXPECT_EQ(stat.Value().st_mode & 0777, 0600u);
    }
    EXPECT_NE(names[0], names[1]);

    // A missing directory and a pattern without the trailing XXXXXX fail with different errors.
    const struct {
        std::string pattern;
        int expected;
    } failures[] = {{"missing/file.new-XXXXXX", ENOENT}, {"file.new", EINVAL}};
    for (const auto& f : failures) {
        std::string name = f.pattern;
        EXPECT_EQ(sys::CreateUnique(name).Error(), f.expected) << f.pattern;
    }
}

// Global because a signal handler gets no context, and atomic because it interrupts the thread at
// any point.
std::atomic<int> signalsSeen{0};
void CountSignal(int) { signalsSeen.fetch_add(1); }

TEST_F(SystemCalls, InterruptedReadIsMadeAgain)
{
    // A handler without SA_RESTART makes the blocked read return EINTR from the kernel.
    struct sigaction action {};
    action.sa_handler = CountSignal;
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);

    std::array<int, 2> ends{};
    ASSERT_EQ(::pipe2(ends.data(), O_CLOEXEC), 0);
    const UniqueFd readEnd(ends[0]);
    const UniqueFd writeEnd(ends[1]);

    // Taken here because inside the lambda pthread_self would name the interrupter. Aiming at this
    // thread makes sure that the blocked read is what gets interrupted.
    const pthread_t reader = ::pthread_self();
    std::thread interrupter([&] {
        // Signals until the reader has surely blocked, then the byte it waits for.
        for (int i = 0; i < 20; ++i) {
            ::pthread_kill(reader, SIGUSR1);
            // Twenty rounds of 5 ms keep the pipe empty for about 100 ms, so a read that gave up
            // on EINTR would return before the byte is written.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(sys::WriteAll(writeEnd, "z").Ok());
    });
    std::array<char, 1> byte{};
    const auto got = sys::Read(readEnd, byte);
    // Joined before the old handler returns: a late SIGUSR1 under the default action would end the
    // process.
    interrupter.join();
    ::sigaction(SIGUSR1, &previous, nullptr);

    ASSERT_TRUE(got.Ok()) << "errno " << got.Error();
    EXPECT_EQ(got.Value(), 1u);
    EXPECT_EQ(byte[0], 'z');
    // Shows that the handler ran at all. The count may stay below 20, since pending signals of one
    // kind merge.
    EXPECT_GT(signalsSeen.load(), 0);
}

} // namespace
