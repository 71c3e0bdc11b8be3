// A private session bus for one test, its address in DBUS_SESSION_BUS_ADDRESS, with the test's
// own notification service on it when asked (tests/window/notification_service.py), what that
// service recorded, and the error boxes shown meanwhile. The test's thread has the desktop's
// message queue, so the notices' answers come back through its event loop.
#pragma once

#include "platform/pmwin.h"
#include "platform/testing/message_box_hook.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

class NoticeBusTest : public TempDirTest {
protected:
    using Lines = std::vector<std::string>;

    void SetUp() override
    {
        TempDirTest::SetUp();
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        bus_ = Spawn({"dbus-daemon", "--session", "--nofork", "--print-address"}, out[1]);
        ::close(out[1]);
        std::string address;
        char c = 0;
        // The daemon prints its address once it listens.
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            address += c;
        ::close(out[0]);
        if (bus_ <= 0 || address.empty())
            GTEST_SKIP() << "no dbus-daemon";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        ASSERT_NE(hmq_, NULLHANDLE);
        platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& request) {
            const std::lock_guard lock(boxesMutex_);
            boxes_.push_back(request.text);
            return MBID_OK;
        });
    }

    void TearDown() override
    {
        platform::SetMessageBoxHook(nullptr);
        if (hmq_ != NULLHANDLE)
            WinDestroyMsgQueue(hmq_);
        if (hab_ != NULLHANDLE)
            WinTerminate(hab_);
        End(service_);
        End(bus_);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        TempDirTest::TearDown();
    }

    // The test's notification service on the bus, once it owns its name; a silent one records
    // each notice and never answers.
    void StartService(bool silent = false)
    {
        const std::filesystem::path ready = Dir() / "ready";
        std::vector<std::string> argv{"/usr/bin/python3", NOTIFICATION_SERVICE_PATH, Record().string(), ready.string()};
        if (silent)
            argv.emplace_back("silent");
        service_ = Spawn(argv);
        ASSERT_GT(service_, 0);
        int status = 0;
        while (!std::filesystem::exists(ready)) {
            ASSERT_EQ(::waitpid(service_, &status, WNOHANG), 0) << "the notification service ended";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // What the service recorded since it was last asked, a line "APP|SUMMARY|BODY" each.
    Lines Recorded()
    {
        Lines lines;
        std::istringstream in(ReadFile(Record()));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        Lines fresh(lines.begin() + static_cast<std::ptrdiff_t>(seen_), lines.end());
        seen_ = lines.size();
        return fresh;
    }

    Lines Boxes()
    {
        const std::lock_guard lock(boxesMutex_);
        return std::exchange(boxes_, {});
    }

private:
    std::filesystem::path Record() const { return Dir() / "notices"; }

    static pid_t Spawn(const std::vector<std::string>& argv, int stdoutTo = -1)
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

    static void End(pid_t& pid)
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

    HAB hab_ = NULLHANDLE;
    HMQ hmq_ = NULLHANDLE;
    pid_t bus_ = -1;
    pid_t service_ = -1;
    std::size_t seen_ = 0;
    std::mutex boxesMutex_;
    Lines boxes_;
};
