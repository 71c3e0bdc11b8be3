// The monitor's writes to the usage store: every link of the statistics table, shown or not,
// and every device link answering, counted from the monitor's own wake-ups, so the store needs
// no timer or thread of its own.
#pragma once

#include "monitor/device_rows.h"
#include "monitor/monitor_cycle.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

// The device links a write counts: each answering one of answers, as the store counts it,
// under its name kept in names (at the answer's place), which the links point into. The
// count put in links.
std::size_t CountedDeviceLinks(std::span<const devices::LinkAnswer> answers, std::span<DeviceUsageName> names,
                               std::span<usage::LinkCounters> links);

// A write is due at the first sample, a minute of the sample clock after the latest write,
// and when the wall clock has reached the next local hour, whose bytes start a row of their own.
bool UsageWriteDue(const UsageSchedule& schedule, std::chrono::nanoseconds sampled, std::int64_t wallSeconds);

// Notes the sample a cycle's whole answer carried, and counts the table when a write is due.
void CountUsage(MonitorState& s, const MonitorInputs& in, std::chrono::nanoseconds sampled);

// The last write as the monitor ends: the latest whole answer, when no write counted it yet.
void CountLastUsage(MonitorState& s, const MonitorInputs& in);
