#include "platform/core/process/host_limits.h"

#include <sys/resource.h>

#include <array>
#include <cstdio>

namespace platform {

namespace {

struct Need {
    int resource;
    rlim_t amount;
    const char* what; // the limit as a user would set it
    const char* unit;
    rlim_t perUnit;
};

// Files: a run holds about 15 descriptors idle and a few more while it saves or opens a program;
// the toolkit hangs its first paint below about 12. Address space: a run reserves about
// 370 MiB when unlimited and needs about 120 MiB to start its toolkit's threads; below that the
// display never comes up. Both needs leave room for dialogs, launches and host libraries.
constexpr std::array kNeeds = {
    Need{RLIMIT_NOFILE, 64, "open files (ulimit -n)", "", 1},
    Need{RLIMIT_AS, rlim_t{256} << 20, "virtual memory (ulimit -v)", " KiB", 1024},
};

} // namespace

bool MakeRoomUnderLimits()
{
    bool room = true;
    for (const Need& need : kNeeds) {
        rlimit limit{};
        if (::getrlimit(need.resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= need.amount)
            continue;
        if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= need.amount) {
            limit.rlim_cur = need.amount;
            if (::setrlimit(need.resource, &limit) == 0)
                continue;
        }
        std::fprintf(stderr, "tarnwick: the limit on %s is %llu%s; Tarnwick needs %llu%s\n", need.what,
                     static_cast<unsigned long long>(limit.rlim_cur / need.perUnit), need.unit,
                     static_cast<unsigned long long>(need.amount / need.perUnit), need.unit);
        room = false;
    }
    return room;
}

} // namespace platform
