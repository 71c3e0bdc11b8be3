// A private session bus for one test, its address in DBUS_SESSION_BUS_ADDRESS, with the test's
// own notification service on it when asked (tests/window/notification_service.py), what that
// service recorded, and the error boxes shown meanwhile. The test's thread has the desktop's
// message queue, so the notices' answers come back through its event loop.
#pragma once

#include "platform/pmwin.h"
#include "platform/testing/message_box_hook.h"
#include "support/session_bus.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class NoticeBusTest : public TempDirTest {
protected:
    using Lines = std::vector<std::string>;

    void SetUp() override
    {
        TempDirTest::SetUp();
        if (!StartSessionBus(bus_))
            GTEST_SKIP() << "no dbus-daemon";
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

    HAB hab_ = NULLHANDLE;
    HMQ hmq_ = NULLHANDLE;
    pid_t bus_ = -1;
    pid_t service_ = -1;
    std::size_t seen_ = 0;
    std::mutex boxesMutex_;
    Lines boxes_;
};
