// The devices whose links have rows, as the user profile keeps them: application "Devices",
// one key per device ("1", "2", ...) in the order they were added, each a line a person can
// read ("upnp http://192.168.1.1:5000/rootDesc.xml", "snmp v3 monitor 192.168.1.2 2,5",
// "snmp v2c 10.0.0.2 1"). Secrets are never in it: they go to the secret store.
#pragma once

#include "platform/devices.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kDevicesApp[] = "Devices";

// A device's line, without its secret.
std::string DeviceLine(const devices::DeviceConfig& device);
// The device a line names, its secret empty; nullopt for a line that names none.
std::optional<devices::DeviceConfig> ParseDeviceLine(std::string_view line);

// The devices of the user profile, each with its secret from the store (or from this run).
std::vector<devices::DeviceConfig> LoadDevices();

// Replaces the devices of the user profile with these, and keeps each one's secret apart from
// it. Whether every secret went to the store (false: some are kept only while the program
// runs); nullopt when the profile could not be written.
std::optional<bool> SaveDevices(const std::vector<devices::DeviceConfig>& configured);
