// The trace switch. TARNWICK_DEBUG names the services whose events are written to standard
// error, one line each ("queue,net", or "all"): the queue's sends and posts between threads,
// the statistics requests, the profile writes, the launches of desktop objects. The variable is
// read once, at the first trace point any thread reaches; a trace point then costs one test of
// a word while its channel is off.
#pragma once

#include "platform/base/internal.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::trace {

enum class Channel : std::uint32_t {
    Queue = 1U << 0,
    Net = 1U << 1,
    Profile = 1U << 2,
    Objects = 1U << 3,
};

namespace detail {

// One bit per channel that is on; kUnread as well until the variable has been read. Relaxed
// loads are enough: the word guards nothing but itself.
inline constexpr std::uint32_t kUnread = 1U << 31;
extern std::atomic<std::uint32_t> channels;

// Reads the variable (once for the process) and answers for channel.
bool OnAfterFirstRead(Channel channel);

} // namespace detail

// Whether channel's events are written. Before the first read the unread bit makes the test
// fail the same way an enabled channel does, so the common case stays one test.
inline bool On(Channel channel)
{
    const std::uint32_t word = detail::channels.load(std::memory_order_relaxed);
    if ((word & (static_cast<std::uint32_t>(channel) | detail::kUnread)) == 0) [[likely]]
        return false;
    return (word & detail::kUnread) == 0 || detail::OnAfterFirstRead(channel);
}

// Writes "tarnwick:CHANNEL: " and the formatted text as one line to standard error, in a
// single write, so the lines of two threads never run into each other.
[[gnu::format(printf, 2, 3)]] void Line(Channel channel, const char* format, ...);

// text with its control characters and backslashes written as \xNN, so a name or a reason
// from outside the program keeps the line one line.
std::string Printable(std::string_view text);

// Reads TARNWICK_DEBUG again and switches the channels as it now says; an unknown channel name
// is said once on standard error and ignored. The program never calls it: tests set the
// variable for their own process and call it before any other thread runs.
void ReadSwitch();

} // namespace platform::trace
