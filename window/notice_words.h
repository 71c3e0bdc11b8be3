// What a desktop notice says.
#pragma once

#include <string>

// A notice's heading and its sentence.
struct NoticeWords {
    std::string title;
    std::string body;
    bool operator==(const NoticeWords&) const = default;
};
