// A fresh directory for one test, made the current directory and the home of the user profile
// and the usage store for the test's duration, and removed afterwards. The user profile and the
// list of objects beside it live in its "config" folder, the usage store in its "state" folder,
// and private profiles opened by a bare name in the directory itself, so a test that reaches
// them writes here and nowhere else.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <unistd.h>

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        Unfinished() = {::getpid(), dir_};
        [[maybe_unused]] static const bool removedAtExit = std::atexit(RemoveUnfinished) == 0;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        ::setenv("TARNWICK_CONFIG_DIR", (dir_ / "config").c_str(), 1);
        ::setenv("TARNWICK_STATE_DIR", (dir_ / "state").c_str(), 1);
    }

    void TearDown() override
    {
        std::filesystem::current_path(previous_);
        ::unsetenv("TARNWICK_CONFIG_DIR");
        ::unsetenv("TARNWICK_STATE_DIR");
        std::filesystem::remove_all(dir_);
        Unfinished() = {};
    }

    const std::filesystem::path& Dir() const { return dir_; }
    std::filesystem::path UserProfileFile() const { return dir_ / "config" / "profile.ini"; }
    // The list of objects to open on a dial-up connection, beside the user profile.
    std::filesystem::path ObjectListFile() const { return dir_ / "config" / "QUARLOX.INI"; }
    // The usage store, in the state folder.
    std::filesystem::path UsageStoreFile() const { return dir_ / "state" / "usage.db"; }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

private:
    // A process that ends inside its test never reaches TearDown: a death test's child that
    // runs the test alone in a fresh process made the directory itself, and removes it as it
    // exits. A forked child inherits the record of a directory that stays its parent's.
    struct Directory {
        pid_t owner = 0;
        std::filesystem::path path;
    };

    static Directory& Unfinished()
    {
        static Directory directory;
        return directory;
    }

    static void RemoveUnfinished()
    {
        const Directory& directory = Unfinished();
        if (directory.owner != ::getpid() || directory.path.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(directory.path, ignored);
    }

    std::filesystem::path dir_;
    std::filesystem::path previous_;
};
