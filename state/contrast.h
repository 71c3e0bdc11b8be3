// How well one colour stands out from another, as WCAG measures it, and the shades that make a
// colour of the window's own stand out from the background.
#pragma once

#include "platform/pmtypes.h"

// The contrast that graphics and large marks need against what is behind them.
inline constexpr double kGraphicsContrast = 3;

// The contrast ratio of two 0x00RRGGBB colours, 1 (alike) to 21 (black on white).
double Contrast(ULONG a, ULONG b);

// The colour taken part/parts of the way toward another, channel by channel.
ULONG Mixed(ULONG rgb, ULONG toward, int part, int parts);

// The colour itself where it stands out from the background by kGraphicsContrast; else the
// nearest shade of it, toward white or black, that does. Some shade always does: every
// background stands out from white or from black by more than 4.5:1.
ULONG StandingOut(ULONG colour, ULONG background);
