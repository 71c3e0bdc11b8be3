// How the program words a connection: its length in the row's tip, and the notices of its
// coming and going.
#pragma once

#include "monitor/connection_notices.h"
#include "window/notice_words.h"

#include <cstdint>
#include <string>

// How long a connection was up, in whole minutes: "12 min", "1 h 02 min", "3 d 04 h".
std::string ConnectionLength(std::int64_t seconds);

// "ppp0 connected" / "ppp0 is up with the address 10.0.0.1."; "ppp0 disconnected" / "ppp0 was
// up 1 h 02 min and received 1.21 MiB, sent 88.0 KiB." ("at least" for one that was up before
// the program looked).
NoticeWords ConnectionNoticeWords(const ConnectionChange& change);
