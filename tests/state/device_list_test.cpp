// The devices as the user profile keeps them: lines a person can read, and the secrets kept out
// of the profile and out of standard error, in the secret store or, without one, for the run.
#include "state/device_list.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct LineCase {
    const char* line;
    bool valid;
};

// A valid line must also come back unchanged from DeviceLine, so loading and saving do not alter
// it. Version v3 needs a user before the address and v2c has none; the link numbers start at 1,
// with no gaps between the commas.
TEST(DeviceLines, LinesNameTheirDeviceOrNone)
{
    const LineCase cases[] = {
        {"upnp http://192.168.1.1:5000/rootDesc.xml", true},
        {"snmp v3 monitor 192.168.1.2 2,5", true},
        {"snmp v2c 10.0.0.2 1", true},
        {"snmp v2c udp:10.0.0.2:1161 1,2,3", true},
        {"upnp", false},
        {"upnp a b", false},
        {"snmp v3 10.0.0.2 1", false},
        {"snmp v2c 10.0.0.2", false},
        {"snmp v2c 10.0.0.2 0", false},
        {"snmp v2c 10.0.0.2 1,,2", false},
        {"snmp v2c 10.0.0.2 -3", false},
        {"snmp v1 10.0.0.2 1", false},
        {"", false},
    };
    for (const LineCase& c : cases) {
        const std::optional<devices::DeviceConfig> device = ParseDeviceLine(c.line);
        EXPECT_EQ(device.has_value(), c.valid) << c.line;
        if (device) {
            EXPECT_EQ(DeviceLine(*device), c.line);
        }
    }
}

class DeviceListTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // No secret service answers here: the secrets are kept for the run.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/proc/tarnwick-no-such-bus", 1);
        ::unsetenv("DISPLAY");
    }

    // Joins the raw bytes of all files, so a secret is found wherever it was written, without
    // knowing which file holds the profile.
    static std::string EveryFileUnder(const std::filesystem::path& folder)
    {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file()) {
                std::ifstream file(entry.path(), std::ios::binary);
                all.append(std::istreambuf_iterator<char>(file), {});
            }
        return all;
    }
};

TEST_F(DeviceListTest, SecretsStayOutOfTheProfileAndStandardError)
{
    // Both texts are unlike anything else the test stores, so a match can only be the secret
    // itself.
    constexpr char kPassphrase[] = "Tw-passphrase-4711";
    constexpr char kCommunity[] = "Tw-community-0815";
    devices::DeviceConfig v3{devices::Protocol::Snmp, "192.168.7.2", devices::SnmpVersion::V3, "monitor", kPassphrase, {2, 5}};
    devices::DeviceConfig v2c{devices::Protocol::Snmp, "10.0.0.2", devices::SnmpVersion::V2c, "", kCommunity, {1}};
    // Has no secret, unlike the other two, and so needs no secret store.
    devices::DeviceConfig router{devices::Protocol::Upnp, "http://192.168.7.1:5000/rootDesc.xml", {}, "", "", {}};
    ::testing::internal::CaptureStderr();
    // False because two of the devices have secrets that could not be stored for good; the list
    // itself is saved all the same.
    EXPECT_EQ(SaveDevices({router, v3, v2c}), false);
    // Loaded while standard error is still captured, so both directions are searched for secrets.
    const std::vector<devices::DeviceConfig> loaded = LoadDevices();
    const std::string errors = ::testing::internal::GetCapturedStderr();

    const std::string files = EveryFileUnder(std::filesystem::current_path());
    // Proves that the profile is among the files read; without it the searches for the secrets
    // could succeed on nothing.
    EXPECT_NE(files.find("snmp v3 monitor 192.168.7.2 2,5"), std::string::npos);
    EXPECT_EQ(files.find(kPassphrase), std::string::npos);
    EXPECT_EQ(files.find(kCommunity), std::string::npos);
    EXPECT_EQ(errors.find(kPassphrase), std::string::npos);
    EXPECT_EQ(errors.find(kCommunity), std::string::npos);

    // Kept for the run: the devices come back whole.
    ASSERT_EQ(loaded.size(), 3u);
    // The devices come back in the order they were saved, which the indexes below rely on.
    EXPECT_EQ(DeviceLine(loaded[0]), DeviceLine(router));
    EXPECT_EQ(loaded[1].secret, kPassphrase);
    EXPECT_EQ(loaded[2].secret, kCommunity);
    EXPECT_EQ(loaded[2].links, std::vector<std::int32_t>{1});
}

TEST_F(DeviceListTest, NoDevicesLeaveNoApplication)
{
    devices::DeviceConfig router{devices::Protocol::Upnp, "http://192.168.7.1:5000/rootDesc.xml", {}, "", "", {}};
    // With no secret to keep, saving succeeds fully even without a store.
    ASSERT_EQ(SaveDevices({router}), true);
    // Shows that something was there to remove, so the empty list at the end is the work of the
    // second save.
    ASSERT_EQ(LoadDevices().size(), 1u);
    ASSERT_EQ(SaveDevices({}), true);
    EXPECT_TRUE(LoadDevices().empty());
}

} // namespace
