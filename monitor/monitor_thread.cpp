#include "monitor/monitor_thread.h"

#include "monitor/launcher_thread.h"
#include "monitor/monitor_loop.h"
#include "state/globals.h"
#include "state/settings.h"

MonitorInputs ProgramInputs(StatisticsQuery query, Launcher launch)
{
    return {query, launch, &hwndFrame, &settings.winInt, &settings.winList, {&showLan, &showLoopback, &showBits}};
}

void MonitorThread(ULONG)
{
    RunMonitor(ProgramInputs(&tcpip::os2_ioctl, &RequestLaunch));
}
