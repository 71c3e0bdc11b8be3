/*
 * Binds the monitor loop to the kernel query, boot clock, launcher and usage store the program
 * runs with, and keeps the devices polled for as long as that loop runs. Settings and display
 * options go in as addresses, so the loop reads their current values.
 */
#include "monitor/monitor_thread.h"

#include "monitor/launcher_thread.h"
#include "monitor/monitor_loop.h"
#include "platform/boot_clock.h"
#include "state/device_list.h"
#include "state/globals.h"
#include "state/hidden_links.h"
#include "state/settings.h"

MonitorInputs ProgramInputs(StatisticsQuery query, SampleClock clock, Launcher launch, const UsageInputs& usage)
{
    // Matched to MonitorInputs by position: two swapped entries of one type would still compile.
    return {query,
            clock,
            launch,
            &hwndFrame,
            &settings.winInt,
            &settings.winList,
            &settings.winGraph,
            &settings.winEachWay,
            &settings.winNotices,
            &hiddenNamesGeneration,
            &CurrentHiddenNames,
            {&showLan, &showLoopback, &showBits, &vpnDialup, &cellularDialup},
            usage,
            &devices::LatestAnswers};
}

UsageInputs StoreUsage()
{
    return {&usage::RecordUsage, &usage::WallSeconds, &usage::LocalUtcOffset, &usage::UsageNoticeWaiting};
}

void MonitorThread(ULONG)
{
    const MonitorInputs inputs = ProgramInputs(&tcpip::os2_ioctl, &platform::BootTime, &RequestLaunch, StoreUsage());
    // The devices are asked at the interval the monitor starts with, each request given as long.
    devices::StartPolling(LoadDevices(), std::chrono::seconds{MonitorInterval(inputs)});
    RunMonitor(inputs);
    // Comes after the loop has returned, as its cycles copy the devices' latest answers.
    devices::StopPolling();
}
