#include "monitor/monitor_loop.h"

#include "platform/dos.h"
#include "platform/pmwin.h"

void RunMonitor(const MonitorInputs& in)
{
    MonitorState state;
    // A socket that failed to open shows as failed queries in the first cycle.
    state.sock = tcpip::socket(tcpip::AF_INET, tcpip::SOCK_STREAM, 0);
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    // The flag is looked at only after the sleep, so a stop takes up to one interval.
    do {
        MonitorCycle(state, in);
        DosSleep(static_cast<ULONG>(MonitorInterval(in)) * 1000);
    } while (monitorRunning != 0);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    tcpip::soclose(state.sock);
}
