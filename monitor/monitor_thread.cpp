#include "monitor/monitor_thread.h"

#include "monitor/dialup_launcher.h"
#include "monitor/monitor_loop.h"

void MonitorThread(ULONG)
{
    RunMonitor(&tcpip::os2_ioctl, &DialupLauncher);
}
