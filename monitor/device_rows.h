// The rows of the devices' links, after the machine's own: the cycle takes the latest answers
// the devices' threads left and never waits for a device.
#pragma once

#include "monitor/interface_table.h"
#include "monitor/monitor_state.h"
#include "platform/devices.h"

#include <bitset>
#include <cstddef>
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

// The answer a device row shows, for its tip; nullopt for a slot that is no device row.
std::optional<devices::LinkAnswer> CopyDeviceFacts(const TableTextsLock& lock, std::size_t slot);
