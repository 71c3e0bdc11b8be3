// A private session bus for one test, and the helper processes the test puts on it: each is
// started with the test's environment and ended (SIGTERM, then waited for) before the test ends.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

// Starts argv[0] from the PATH, its standard output on stdoutTo when that is given; -1 when it
// cannot be started.
inline pid_t Spawn(const std::vector<std::string>& argv, int stdoutTo = -1)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutTo >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutTo, STDOUT_FILENO);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

inline void End(pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

// Starts a session bus daemon in `bus` and puts its address in DBUS_SESSION_BUS_ADDRESS; false
// when there is no daemon to start.
inline bool StartSessionBus(pid_t& bus)
{
    int out[2];
    if (::pipe(out) != 0)
        return false;
    bus = Spawn({"dbus-daemon", "--session", "--nofork", "--print-address"}, out[1]);
    ::close(out[1]);
    std::string address;
    char c = 0;
    // The daemon prints its address once it listens.
    while (::read(out[0], &c, 1) == 1 && c != '\n')
        address += c;
    ::close(out[0]);
    if (bus <= 0 || address.empty())
        return false;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    return true;
}
