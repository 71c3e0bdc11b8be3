#include "platform/profile/damage_notices.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

namespace platform {

namespace {

// A box shows the path whatever folder the program runs in.
std::string Absolute(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// Every notice told in this run. A notice names the file and its copy, so a version read
// again and again, or read and then rewritten, is told once; another copy is another notice.
struct Told {
    std::mutex mutex;
    std::set<std::string> notices;
};

Told& TellOnce()
{
    static Told told;
    return told;
}

// The thread that read or wrote the file is the one that shows the box for it.
thread_local std::deque<std::string> untaken;

} // namespace

void TellDamaged(const std::string& path, const std::optional<std::string>& aside, int error)
{
    std::string notice = "the profile " + Absolute(path) + " is damaged: what could be read of it is used";
    if (aside)
        notice += ", and the file as it was is kept as " + Absolute(*aside);
    else
        notice += "; no copy of it could be kept aside" + (error != 0 ? std::string(": ") + std::strerror(error) : "");
    {
        Told& told = TellOnce();
        const std::lock_guard lock(told.mutex);
        if (!told.notices.insert(notice).second)
            return;
    }
    std::fprintf(stderr, "tarnwick: %s\n", notice.c_str());
    untaken.push_back(std::move(notice));
}

std::optional<std::string> TakeDamageNotice()
{
    if (untaken.empty())
        return std::nullopt;
    std::string notice = std::move(untaken.front());
    untaken.pop_front();
    return notice;
}

} // namespace platform
