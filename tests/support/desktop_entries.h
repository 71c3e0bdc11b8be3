// A private desktop for one test: a temporary home, XDG data and configuration folders that
// hold only the test's own desktop entries, and no session bus. The variables are set before
// GIO is first used, which each test case, running in a process of its own, can rely on.
// Entries launched by a test write marker files into the test's folder; no real program runs.
#pragma once

#include "support/temp_dir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

class DesktopEntriesTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        const auto set = [&](const char* name, const std::filesystem::path& path) {
            std::filesystem::create_directories(path);
            ::setenv(name, path.c_str(), 1);
        };
        set("HOME", Home());
        set("XDG_DATA_HOME", Dir() / "data");
        set("XDG_DATA_DIRS", Dir() / "system-data");
        set("XDG_CONFIG_HOME", Dir() / "xdg-config");
        set("XDG_CONFIG_DIRS", Dir() / "system-config");
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (Dir() / "no-bus").string()).c_str(), 1);
        std::filesystem::create_directories(Dir() / "data" / "applications");
    }

    std::filesystem::path Home() const { return Dir() / "home"; }

    // Writes applications/<stem>.desktop with these lines after the group header.
    void WriteEntry(const std::string& stem, const std::string& lines) const
    {
        WriteFile(Dir() / "data" / "applications" / (stem + ".desktop"),
                  "[Desktop Entry]\nType=Application\n" + lines);
    }

    // An entry named `name` whose program only creates the marker file of `stem`.
    void WriteMarkerEntry(const std::string& stem, const std::string& name) const
    {
        WriteEntry(stem, "Name=" + name + "\nExec=/usr/bin/touch " + Marker(stem).string() + "\n");
    }

    std::filesystem::path Marker(const std::string& stem) const { return Dir() / ("marker-" + stem); }

    // Waits until `ready` holds; false if it has not after a generous while, so a program
    // that never runs fails the test instead of hanging it.
    template <typename Ready>
    static bool WaitUntil(Ready ready)
    {
        for (int tries = 0; tries < 2000; ++tries) {
            if (ready())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Waits for a file (or symbolic link) that a launched program makes.
    static bool WaitForFile(const std::filesystem::path& path)
    {
        return WaitUntil([&] { return std::filesystem::exists(std::filesystem::symlink_status(path)); });
    }
};
