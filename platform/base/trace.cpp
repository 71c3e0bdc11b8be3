/*
 * Writes trace lines to standard error for the channels that TARNWICK_DEBUG turns on. ReadSwitch
 * parses the variable into one word of bits, which the header's inline test loads at each trace
 * point; OnAfterFirstRead sets off that parse. Line does not look at the word itself, so the test
 * of On belongs before the call.
 */
#include "platform/base/trace.h"

#include "platform/base/system.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace platform::trace {

namespace detail {

// Constant initialization puts the unread bit in place before any constructor of a static object
// runs, so a trace point reached that early still triggers the read.
constinit std::atomic<std::uint32_t> channels{kUnread};

bool OnAfterFirstRead(Channel channel)
{
    // Threads that meet their first trace point together read the variable once between them.
    [[maybe_unused]] static const bool read = (ReadSwitch(), true);
    // Loaded again because the word On saw still held the unread bit.
    return (channels.load(std::memory_order_relaxed) & static_cast<std::uint32_t>(channel)) != 0;
}

} // namespace detail

namespace {

struct Named {
    std::string_view name;
    Channel channel;
};

// ReadSwitch and NameOf both search this table, and NameOf uses what it finds untested, so each
// Channel needs a row here.
constexpr std::array<Named, 4> kChannels{{
    {"queue", Channel::Queue},
    {"net", Channel::Net},
    {"profile", Channel::Profile},
    {"objects", Channel::Objects},
}};

constexpr std::string_view kEveryChannel = "all";

std::string_view NameOf(Channel channel)
{
    const auto named = std::ranges::find(kChannels, channel, &Named::channel);
    return named->name;
}

void WriteLine(const std::string& line)
{
    // Standard error may be closed or full; a trace never changes what the program does.
    (void)sys::WriteAll(STDERR_FILENO, line);
}

} // namespace

void Line(Channel channel, const char* format, ...)
{
    std::string line = "tarnwick:";
    line += NameOf(channel);
    line += ": ";
    const std::size_t start = line.size();
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list measuring;
    // Measuring uses up an argument list, so it gets a copy and the real formatting keeps the
    // first.
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length > 0) {
        // vsnprintf ends the text with a NUL, which the line break then replaces.
        line.resize(start + static_cast<std::size_t>(length) + 1);
        // For "up" on the net channel start is 14 and length 2: the line grows to 17 characters,
        // and the NUL at index 16 becomes the line break.
        std::vsnprintf(line.data() + start, static_cast<std::size_t>(length) + 1, format, arguments);
        line.back() = '\n';
    } else {
        line += '\n';
    }
    va_end(arguments);
    WriteLine(line);
}

std::string Printable(std::string_view text)
{
    std::string printable;
    printable.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable. The backslash is
        // escaped so that a literal \x0A in the text cannot pass for an escaped line break.
        if (byte >= 0x20 && byte != 0x7F && c != '\\') {
            printable += c;
            continue;
        }
        // Room for the backslash, the x, two digits and the NUL.
        std::array<char, 5> escape{};
        std::snprintf(escape.data(), escape.size(), "\\x%02X", static_cast<unsigned>(byte));
        printable += escape.data();
    }
    return printable;
}

void ReadSwitch()
{
    const char* const value = std::getenv("TARNWICK_DEBUG");
    std::string_view rest = value != nullptr ? value : "";
    std::uint32_t word = 0;
    std::string unknown;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string_view name = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        // "queue, net" as a person may write it.
        name.remove_prefix(std::min(name.find_first_not_of(" \t"), name.size()));
        // When nothing but blanks was there, name is already empty, and npos + 1 wraps to 0, so
        // nothing more is removed.
        name.remove_suffix(name.size() - std::min(name.find_last_not_of(" \t") + 1, name.size()));
        if (name.empty())
            continue;
        if (name == kEveryChannel) {
            for (const Named& named : kChannels)
                word |= static_cast<std::uint32_t>(named.channel);
            continue;
        }
        const auto named = std::ranges::find(kChannels, name, &Named::name);
        if (named != kChannels.end()) {
            word |= static_cast<std::uint32_t>(named->channel);
            continue;
        }
        unknown += unknown.empty() ? "\"" : ", \"";
        unknown += Printable(name);
        unknown += '"';
    }
    // Replaces the whole word, so channels no longer named go off and the unread bit clears:
    // "queue,net" stores 3.
    detail::channels.store(word, std::memory_order_relaxed);
    if (unknown.empty())
        return;
    std::string known;
    for (const Named& named : kChannels)
        (known += named.name) += ", ";
    WriteLine("tarnwick: TARNWICK_DEBUG names no channel " + unknown + "; ignored (the channels are " + known +
              std::string(kEveryChannel) + ")\n");
}

} // namespace platform::trace
