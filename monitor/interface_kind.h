// What the monitor makes of an interface's type code: its label in the interface line, whether
// the display options let it show, and whether it is a dial-up link.
#pragma once

#include "platform/pmtypes.h"

#include <atomic>

// The type text is a work field the label may point into; 20 characters hold any code.
using TypeText = char[20];

// "Loopback", "Ethernet", "Dialup", "Injoy", or the code sign-extended as "0x%08x" in typeText.
PCSZ KindLabel(SHORT type, TypeText& typeText);

// The display options of the command line; each counts only when exactly 1.
struct DisplayOptions {
    const std::atomic<LONG>* showLan;      // Ethernet interfaces are shown
    const std::atomic<LONG>* showLoopback; // loopback interfaces and the loopback address are shown
};

// Ethernet needs showLan, loopback types and the loopback address need showLoopback.
bool PassesDisplayFilters(const DisplayOptions& options, SHORT type, bool loopbackAddress);

// Serial-line dial-up (28) and the Injoy dialler's interfaces (51).
bool IsDialupType(SHORT type);
