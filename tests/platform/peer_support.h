// Real peers from Debian (a router, an SNMP agent) run in network namespaces of a test's own:
// shell commands, counters the kernel keeps in a namespace, and traffic sent across a link.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Runs a command with the shell; true when it exits with status 0.
bool Shell(const std::string& command);

// Tries check every tenth of a second for up to a minute by the clock.
bool Eventually(const std::function<bool()>& check);

// One of a link's statistics ("rx_bytes", "tx_bytes") as the kernel of namespace ns counts it;
// 0 when it cannot be read.
std::uint64_t KernelCounter(const std::string& ns, const std::string& link, const char* which);

// Whether a counter shown is within 5 % of the kernel's, which is above 0.
bool Near(std::uint64_t shown, std::uint64_t kernel);

// Sends count UDP datagrams of 8000 bytes from namespace ns to port 9 of address, from an
// unconnected socket, which no refusal stops.
bool SendDatagrams(const std::string& ns, const std::string& address, int count);
