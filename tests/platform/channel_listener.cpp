// A copy's request channel served by another user: `channel_listener FOLDER UID` becomes that
// user, listens in FOLDER (which it opens to everybody, so only the channel's own check stands
// in the way), says "listening" on standard output, writes "asked" there for each request it
// carries out, and ends when its standard input ends.
#include "platform/core/process/forward_channel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const auto uid = static_cast<uid_t>(std::strtoul(argv[2], nullptr, 10));
    if (::setgid(uid) != 0 || ::setuid(uid) != 0)
        return 3;
    const std::string folder = argv[1];
    auto channel = platform::ForwardChannel::Open(folder, [] { return std::puts("asked") >= 0 && std::fflush(stdout) == 0; });
    if (!channel.Ok())
        return 4;
    if (::chmod((folder + "/" + platform::kForwardChannelName).c_str(), 0777) != 0)
        return 5;
    std::puts("listening");
    std::fflush(stdout);
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}
