// A fresh directory for one test, made the current directory and the home of the user profile
// for the test's duration, and removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        ::setenv("TARNWICK_CONFIG_DIR", (dir_ / "config").c_str(), 1);
    }

    void TearDown() override
    {
        std::filesystem::current_path(previous_);
        ::unsetenv("TARNWICK_CONFIG_DIR");
        std::filesystem::remove_all(dir_);
    }

    const std::filesystem::path& Dir() const { return dir_; }
    std::filesystem::path UserProfileFile() const { return dir_ / "config" / "profile.ini"; }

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
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};
