// The rows of the devices' links, after the machine's own: the cycle takes the latest answers
// the devices' threads left and never waits for a device.
#pragma once

#include "monitor/interface_table.h"
#include "monitor/monitor_state.h"
#include "platform/devices.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>

// The latest answers, shaped as devices::LatestAnswers; tests serve theirs through it.
using DeviceAnswers = std::size_t (*)(std::span<devices::LinkAnswer> answers);

struct DeviceRowsTally {
    LONG shown = 0;
    bool repaintNeeded = false;
    bool textsChanged = false;
};

// Takes the devices' latest answers into the state, before the table's text lock is taken.
void TakeDeviceAnswers(MonitorState& s, DeviceAnswers answers);

// Rewrites the device slots from the answers taken, with the text lock held. shownBefore are
// the slots the previous cycle showed.
void ShowDeviceRows(const TableTextsLock& lock, MonitorState& s, const std::bitset<kMaxInterfaces>& shownBefore,
                    FigureUnit unit, bool graphShown, DeviceRowsTally& tally);

// The interface type code a device's link is shown and counted as: kRouterType for a
// router's line, the agent's own type for its interfaces, kUntypedDeviceType for one it tells none.
std::int16_t DeviceLinkType(const devices::LinkAnswer& answer);

// The name a device's link is counted under in the usage store: "router 192.168.1.1" for a
// router's line, "agent 10.0.0.2 #3" for an agent's interface by its ifIndex, which stays when
// the interface's alias changes. No kernel name holds a space, so no machine's link has it.
using DeviceUsageName = std::array<char, devices::kDeviceNameSize + 24>;
DeviceUsageName DeviceUsageNameOf(const devices::LinkAnswer& answer);

// The answer a device row shows, for its tip; nullopt for a slot that is no device row.
std::optional<devices::LinkAnswer> CopyDeviceFacts(const TableTextsLock& lock, std::size_t slot);
