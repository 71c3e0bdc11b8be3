#include "monitor/monitor_loop.h"

#include "monitor/usage_writes.h"
#include "platform/pmwin.h"
#include "state/thread_stop.h"

void RunMonitor(const MonitorInputs& in)
{
    MonitorState state;
    // A socket that failed to open shows as failed queries in the first cycle.
    state.sock = tcpip::socket(tcpip::AF_INET, tcpip::SOCK_STREAM, 0);
    // Before the first cycle, so that the stack gives its positions first to the links the
    // options make connections and never takes one from a shown link for a hidden one.
    const RankedTypes ranked = TypesToRank(in.display);
    tcpip::RankInterfaceTypes(state.sock, ranked.connections, ranked.hidden);
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    // The flag is looked at after the sleep, which a stop ends at once.
    do {
        MonitorCycle(state, in);
        SleepSeconds(monitorRunning, static_cast<ULONG>(MonitorInterval(in)));
    } while (monitorRunning != 0);
    // The close and the ending signals both stop the monitor here: what moved since the latest
    // write is counted now rather than at the next start.
    CountLastUsage(state, in);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    tcpip::soclose(state.sock);
}
