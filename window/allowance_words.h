// How the program words a link's monthly allowance: in the row's tip and in the notices at 80 %
// and at all of it.
#pragma once

#include "platform/usage.h"

#include <cstdint>
#include <string>

// An allowance as a plan states it: whole where it is a whole number of a binary prefix
// ("20 GiB", "500 MiB"), else scaled as the rows scale bytes ("1.50 GiB").
std::string AllowanceFigure(std::uint64_t bytes);

// The day of the month as an English ordinal: "1st", "2nd", "14th", "22nd".
std::string DayOrdinal(int day);

// The share of the allowance used, in whole per cent rounded down, so 100 means all of it; an
// allowance of nothing is all used.
std::uint64_t UsedPercent(std::uint64_t used, std::uint64_t allowance);

// The tip's words on this month's use of the link's allowance, used bytes counted as its plan
// counts them: "(76 % of 20 GiB, resets on the 14th)", "(76 % of 20 GiB received, ...)".
std::string AllowanceTipClause(std::uint64_t used, std::uint64_t allowance, bool receivedOnly, int monthStartDay);

// A notice's heading and its sentence.
struct NoticeWords {
    std::string title;
    std::string body;
    bool operator==(const NoticeWords&) const = default;
};

// "wlan0 has used 80 % of its 20 GiB allowance this month (16.0 GiB); the month resets on the 14th."
NoticeWords AllowanceNoticeWords(const usage::AllowanceNotice& notice);
