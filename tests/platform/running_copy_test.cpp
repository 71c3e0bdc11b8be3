// The claim on a settings folder and the request channel a second start asks. Whoever else
// holds the claim's lock (a lock of either kind, taken by a program that is not Tarnwick) is
// left alone and alive, and the start runs beside it; a real copy is asked over its channel and
// comes forward; the channel serves nobody but its own user.
#include "platform/core/process/forward_channel.h"
#include "platform/pmwin.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

// One settings folder in the test's temporary directory is approached from two sides, with a
// spawned helper, a thread or a forked child as the other party. A helper prints a line once its
// lock or channel is in place, and the test reads that line before it goes on, so the order does
// not depend on timing. What AskForward answers and whether the request was carried out are
// checked separately, the latter by a callback's counter, the window's state or the helper's
// output.
extern char** environ;

namespace {

MRESULT PlainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A helper process with its standard input and output on pipes, running until Release.
class Helper {
public:
    Helper(const char* program, std::vector<std::string> args)
    {
        int in[2] = {-1, -1};
        int out[2] = {-1, -1};
        // Close-on-exec keeps the helper from inheriting the original pipe ends; the copies dup2
        // makes on 0 and 1 lack the flag and survive. If the helper held in[1] itself, closing
        // input_ could not give it end of file.
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // Inserted before any pointer is taken, since an insert may move the strings that argv
        // points into.
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&pid_, program, &actions, nullptr, argv.data(), environ), 0);
        // The parent's copies of the child's ends go as well: with out[1] still open here, Said
        // could not see end of file once the helper has ended.
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~Helper()
    {
        static_cast<void>(Release());
        ::close(output_);
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    // The helper's next line; empty once it has ended without another.
    std::string Said() const
    {
        // Reads byte by byte so that nothing behind the newline is taken from the pipe and lost to
        // the next call. The newline stays in the result, hence comparisons with "locked\n".
        std::string line;
        char byte = 0;
        while (::read(output_, &byte, 1) == 1) {
            line.push_back(byte);
            if (byte == '\n')
                break;
        }
        return line;
    }

    // With WNOHANG, waitpid gives 0 only while the child runs; for an ended child it gives the pid
    // and reaps it.
    bool StillRunning() const { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }

    // Ends the helper as it ends by itself and gives its wait status.
    int Release()
    {
        // A second call, such as the destructor's after an explicit Release, stops here, so input_
        // is not closed twice and no reaped pid is waited for.
        if (pid_ <= 0)
            return -1;
        ::close(input_);
        // The closed pipe is end of file on the helper's input, its signal to finish. The wait has
        // no time limit, so a helper that ignored this would hang the test.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
};

class RunningCopy : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        std::filesystem::create_directories(Folder());
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_NE(hmq, NULLHANDLE);
    }
    void TearDown() override
    {
        // Destroying the queue also removes a claimed folder's channel, so it comes before the
        // base class's teardown.
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        TempDirTest::TearDown();
    }

    std::filesystem::path Folder() const { return Dir() / "config"; }
    std::filesystem::path Channel() const { return Folder() / platform::kForwardChannelName; }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};

// The parameter is the kind of lock, handed to the holder program as its second argument.
class RunningCopyBesideALock : public RunningCopy, public ::testing::WithParamInterface<const char*> {};

TEST_P(RunningCopyBesideALock, RunsAsASecondCopyAndLeavesTheHolderAlone)
{
    Helper holder(LOCK_HOLDER_PATH, {(Folder() / "running.lock").string(), GetParam()});
    // Without waiting for this line, the claim could run before the lock is taken and win it.
    ASSERT_EQ(holder.Said(), "locked\n") << "the holder took no lock";
    ::testing::internal::CaptureStderr();
    // TRUE means only that this start may go on, not that it holds the claim; the missing channel
    // below shows that it does not.
    const BOOL claimed = WinClaimUserProfile(hab);
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(claimed) << "a folder no copy answers for does not turn the start away";
    EXPECT_NE(said.find((Folder() / "running.lock").string() + " is locked, but no running copy of Tarnwick answers"),
              std::string::npos)
        << said;
    EXPECT_FALSE(std::filesystem::exists(Channel())) << "a copy without the claim must not answer for the folder";
    EXPECT_TRUE(holder.StillRunning());
    const int status = holder.Release();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the holder was ended by something: " << status;
}

INSTANTIATE_TEST_SUITE_P(LockKinds, RunningCopyBesideALock, ::testing::Values("ofd", "process"));

TEST_F(RunningCopy, ASecondStartBringsTheRunningCopyForward)
{
    ASSERT_TRUE(WinRegisterClass(hab, "PLAIN", PlainProc, 0, 0));
    ULONG flags = 0;
    HWND client = NULLHANDLE;
    // The frame's style is 0, without WS_VISIBLE, so the SWP_SHOW found at the end comes from the
    // request and not from creation.
    const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "PLAIN", "", 0, NULLHANDLE, 0, &client);
    ASSERT_NE(frame, NULLHANDLE);
    ASSERT_TRUE(WinClaimUserProfile(hab));
    ASSERT_TRUE(std::filesystem::exists(Channel()));

    // The second start asks from elsewhere while this thread serves its queue, as the running
    // copy's message loop does.
    auto answer = std::async(std::launch::async, [&] {
        // AskForward waits for an answer that needs this queue served, so it cannot run on the
        // test's own thread. WM_CLOSE is posted whatever the answer, so a failed request ends the
        // loop below instead of hanging it.
        const platform::ForwardAnswer got = platform::AskForward(Folder().string());
        WinPostMsg(frame, WM_CLOSE, 0, 0);
        return got;
    });
    QMSG qmsg{};
    // Default handling of WM_CLOSE posts WM_QUIT, on which WinGetMsg returns FALSE.
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
        WinDispatchMsg(hab, &qmsg);

    EXPECT_EQ(answer.get(), platform::ForwardAnswer::BroughtForward);
    SWP pos{};
    ASSERT_TRUE(WinQueryWindowPos(frame, &pos));
    // Masked and compared with the whole set, because a test for nonzero would pass with just one
    // of the three flags.
    EXPECT_EQ(pos.fl & (SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE), ULONG{SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE});

    WinDestroyMsgQueue(hmq);
    // Cleared so that TearDown does not pass on the handle of a queue already destroyed.
    hmq = NULLHANDLE;
    EXPECT_FALSE(std::filesystem::exists(Channel())) << "an ended copy leaves no channel behind";
}

TEST_F(RunningCopy, AChannelLeftByACopyThatWasKilledIsReplaced)
{
    // What a killed copy leaves: the name, with nobody listening behind it.
    {
        const int left = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the array holds; the zeroed structure supplies the
        // terminating null.
        Channel().string().copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(left);
    }
    EXPECT_EQ(platform::AskForward(Folder().string()), platform::ForwardAnswer::NoAnswer);

    std::atomic<int> asked{0};
    // The callback always reports success and counts its calls. It has to run while this thread
    // waits in AskForward, hence the atomic counter.
    auto fresh = platform::ForwardChannel::Open(Folder().string(), [&] { return ++asked > 0; });
    ASSERT_TRUE(fresh.Ok()) << fresh.Error();
    EXPECT_EQ(platform::AskForward(Folder().string()), platform::ForwardAnswer::BroughtForward);
    EXPECT_EQ(asked, 1);
}

TEST_F(RunningCopy, AFolderPathTooLongForASocketAddressStillHasAChannel)
{
    // Each name is within the usual 255-byte limit, but together they pass 200 characters, while
    // sun_path on Linux holds 108 bytes.
    const std::filesystem::path deep = Dir() / std::string(100, 'd') / std::string(100, 'e');
    std::filesystem::create_directories(deep);
    std::atomic<int> asked{0};
    auto channel = platform::ForwardChannel::Open(deep.string(), [&] { return ++asked > 0; });
    ASSERT_TRUE(channel.Ok()) << channel.Error();
    EXPECT_TRUE(std::filesystem::exists(deep / platform::kForwardChannelName));
    EXPECT_EQ(platform::AskForward(deep.string()), platform::ForwardAnswer::BroughtForward);
    EXPECT_EQ(asked, 1);
}

TEST_F(RunningCopy, AnotherUserIsNeitherServedNorAsked)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to ask as another user";
    std::atomic<int> asked{0};
    auto channel = platform::ForwardChannel::Open(Folder().string(), [&] { return ++asked > 0; });
    ASSERT_TRUE(channel.Ok());
    // Open to everybody on the file system, so only the channel's own check stands in the way.
    for (const auto& path : {Dir(), Folder(), Channel()})
        ASSERT_EQ(::chmod(path.c_str(), 0777), 0);

    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    // The child leaves only through _exit, so the inherited channel's destructor and the fixture's
    // teardown do not run in it and touch the parent's files.
    if (other == 0) {
        // The group changes first: once the user is no longer root, setgid would be refused.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        ::_exit(platform::AskForward(Folder().string()) == platform::ForwardAnswer::NoAnswer ? 0 : 11);
    }
    int status = 0;
    ::waitpid(other, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: could not become another user; 11: it was answered";
    // After the fork each process has its own counter; this one is the parent's, where the
    // channel's callback counts.
    EXPECT_EQ(asked, 0) << "a request of another user was carried out";
}

TEST_F(RunningCopy, AChannelOfAnotherUserIsNotAsked)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to listen as another user";
    // Opened up so that the helper, running as another user, can reach the folder and create its
    // channel there.
    ASSERT_EQ(::chmod(Dir().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(Folder().c_str(), 0777), 0);
    Helper other(CHANNEL_LISTENER_PATH, {Folder().string(), "65534"});
    ASSERT_EQ(other.Said(), "listening\n") << "the other user's copy did not listen";

    EXPECT_EQ(platform::AskForward(Folder().string()), platform::ForwardAnswer::NoAnswer);
    const int status = other.Release();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Read after Release, when the output is at its end and Said cannot block; the descriptor
    // itself stays open until the destructor.
    EXPECT_EQ(other.Said(), "") << "the other user's copy was asked forward";
}

} // namespace
