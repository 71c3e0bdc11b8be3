// What the monitor makes of an interface's type code: its label in the interface line, whether
// the display options let it show, and whether it is a dial-up link.
#pragma once

#include "platform/pmtypes.h"

// The type text is a work field the label may point into; 20 characters hold any code.
using TypeText = char[20];

// "Loopback", "Ethernet", "Dialup", "Injoy", or the code sign-extended as "0x%08x" in typeText.
PCSZ KindLabel(SHORT type, TypeText& typeText);

// Ethernet needs "/lan", loopback types and the loopback address need "/loopback"; the
// options count only when exactly 1.
bool PassesDisplayFilters(SHORT type, bool loopbackAddress);

// Serial-line dial-up (28) and the Injoy dialler's interfaces (51).
bool IsDialupType(SHORT type);
