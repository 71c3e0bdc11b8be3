// Lets tests open statistics sockets that learn about links the other way, shrink a socket's
// receive buffer, and see how often a socket rebuilt what it knows from full dumps.
#pragma once

namespace platform {

enum class StatsSource {
    // What tcpip::socket opens: links and addresses kept from the kernel's notifications after
    // one full dump, the counters asked for at each SIOSTATIF.
    Notifications,
    // A whole link dump at each SIOSTATIF and a whole address dump at each SIOSTATAT.
    DumpsEachRequest,
};

// Opens a statistics socket as tcpip::socket does, learning about links from source; -1 on
// failure. tcpip::os2_ioctl and tcpip::soclose take it like any other.
int OpenStatsSocket(StatsSource source);

// Sets the kernel's receive buffer of an open statistics socket to bytes (the kernel doubles
// it and keeps a floor of its own); false for an unknown socket or a refused size.
bool SetStatsReceiveBuffer(int sock, int bytes);

// How many full dumps of links and addresses the socket has made to rebuild what it knows,
// the first one included; -1 for an unknown socket.
long StatsCacheRebuilds(int sock);

} // namespace platform
