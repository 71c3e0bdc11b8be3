// What the monitor makes of an interface's type code: its label in the interface line, whether
// the display options let it show, and whether it is a dial-up link.
#pragma once

#include "platform/pmtypes.h"

#include <atomic>
#include <vector>

// The type text is a work field the label may point into; 20 characters hold any code.
using TypeText = char[20];

// "Loopback", "Ethernet", "Wi-Fi", "Dialup", "Injoy", "Tunnel", "Cellular", a device's
// "Router" and "Device" (platform/devices.h), or the code sign-extended as "0x%08x" in typeText.
PCSZ KindLabel(SHORT type, TypeText& typeText);

// The options of the command line that shape the rows; each counts only when exactly 1.
struct DisplayOptions {
    const std::atomic<LONG>* showLan;      // Ethernet and Wi-Fi interfaces are shown
    const std::atomic<LONG>* showLoopback; // loopback interfaces and the loopback address are shown
    const std::atomic<LONG>* showBits;     // rates are shown in bits per second
    const std::atomic<LONG>* vpnDialup;      // tunnel links count as dial-up connections
    const std::atomic<LONG>* cellularDialup; // cellular modem links count as dial-up connections
};

// Ethernet and Wi-Fi need showLan, loopback types and the loopback address need showLoopback.
bool PassesDisplayFilters(const DisplayOptions& options, SHORT type, bool loopbackAddress);

// Serial-line dial-up (28) and the Injoy dialler's interfaces (51); with the options, tunnels
// (VPNs) and cellular modem links too. A dial-up connection gives the title and opens the
// chosen objects when it comes up.
bool IsDialupType(SHORT type, const DisplayOptions& options);

// The type codes the options make dial-up connections and those they leave out, as IsDialupType
// and PassesDisplayFilters tell them, for the stack to know which links need a position most
// (tcpip::RankInterfaceTypes). Every code without a label is neither.
struct RankedTypes {
    std::vector<SHORT> connections{};
    std::vector<SHORT> hidden{};
};
RankedTypes TypesToRank(const DisplayOptions& options);
