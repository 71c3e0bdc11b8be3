#include "monitor/monitor_thread.h"

#include "monitor/dialup_launcher.h"
#include "monitor/monitor_loop.h"
#include "platform/dos.h"

namespace {

constexpr ULONG kMonitorStack = 32768;

} // namespace

void MonitorThread(ULONG)
{
    RunMonitor(&tcpip::os2_ioctl, &DialupLauncher);
}

void StartMonitorThread()
{
    TID tid = 0;
    DosCreateThread(&tid, MonitorThread, 0, CREATE_READY, kMonitorStack);
}
