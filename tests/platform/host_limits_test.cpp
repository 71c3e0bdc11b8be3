// The room a start makes under the process's limits: a soft limit below the need is raised to
// it, one the hard limit keeps too low fails naming the limit, and a limit already wide enough
// is left alone. Each case runs in a child process, whose limits are its own.
#include "platform/core/process/host_limits.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>

namespace {

constexpr rlim_t kMiB = rlim_t{1} << 20;

struct LimitCase {
    const char* name;
    int resource;
    rlim_t soft;
    rlim_t hard;
    bool room;
    rlim_t softAfter;
    const char* said; // what standard error must hold, or "" for nothing
};

const LimitCase kCases[] = {
    {"FilesRaised", RLIMIT_NOFILE, 10, 4096, true, 64, ""},
    {"FilesTooFew", RLIMIT_NOFILE, 12, 12, false, 12, "the limit on open files (ulimit -n) is 12; Tarnwick needs 64\n"},
    {"FilesWideEnough", RLIMIT_NOFILE, 1024, 4096, true, 1024, ""},
    {"MemoryRaised", RLIMIT_AS, 100 * kMiB, RLIM_INFINITY, true, 256 * kMiB, ""},
    {"MemoryTooLittle", RLIMIT_AS, 100 * kMiB, 100 * kMiB, false, 100 * kMiB,
     "the limit on virtual memory (ulimit -v) is 102400 KiB; Tarnwick needs 262144 KiB\n"},
};

struct ChildResult {
    bool room;
    rlim_t softAfter;
};

class HostLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(HostLimits, RaisesWhatItCanAndNamesWhatItCannot)
{
    const LimitCase& c = GetParam();
    std::array<int, 2> result{};
    std::array<int, 2> said{};
    ASSERT_EQ(::pipe(result.data()), 0);
    ASSERT_EQ(::pipe(said.data()), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(said[1], STDERR_FILENO);
        const rlimit limit{c.soft, c.hard};
        if (::setrlimit(c.resource, &limit) != 0)
            ::_exit(2);
        ChildResult child{platform::MakeRoomUnderLimits(), 0};
        rlimit after{};
        ::getrlimit(c.resource, &after);
        child.softAfter = after.rlim_cur;
        ::_exit(::write(result[1], &child, sizeof child) == sizeof child ? 0 : 3);
    }
    ::close(result[1]);
    ::close(said[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child could not set its limits";
    ChildResult child{};
    ASSERT_EQ(::read(result[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
    std::string text;
    std::array<char, 256> buffer{};
    for (ssize_t got = 0; (got = ::read(said[0], buffer.data(), buffer.size())) > 0;)
        text.append(buffer.data(), static_cast<std::size_t>(got));
    ::close(result[0]);
    ::close(said[0]);
    EXPECT_EQ(child.room, c.room);
    EXPECT_EQ(child.softAfter, c.softAfter);
    EXPECT_EQ(text, *c.said ? std::string("tarnwick: ") + c.said : std::string());
}

INSTANTIATE_TEST_SUITE_P(Limits, HostLimits, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LimitCase>& test) { return std::string(test.param.name); });

} // namespace
