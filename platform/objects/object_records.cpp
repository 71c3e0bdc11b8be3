#include "platform/objects/object_records.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace platform {

std::string LocationBytes(ULONG location)
{
    std::string bytes(4, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((location >> (8 * i)) & 0xFF);
    return bytes;
}

std::string RecordKey(USHORT number)
{
    std::array<char, 8> key{};
    std::snprintf(key.data(), key.size(), "%X", static_cast<unsigned>(number));
    return key.data();
}

std::string AbstractObjectRecord(std::string_view className, std::string_view title)
{
    // The walk steps over bytes below 9 two at a time, so such bytes in a title would hide it;
    // they show nothing in a box either.
    std::string shown(title.substr(0, kMaxRecordTitle));
    std::replace_if(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 9; }, '?');

    // The walk starts on the last byte, a NUL, and steps two back onto the title's last
    // character, so titles of any length are found. The title stands twice, three NULs apart:
    // a title that reads "SpeechObject" sends the walk sixteen bytes back from its last copy,
    // which is the NUL in front of the first.
    std::string data;
    data += '\0';
    data += shown;
    data.append(3, '\0');
    data += shown;
    data.append(2, '\0');

    std::string record(4, '\0');
    record += className;
    record += '\0';
    const std::size_t w = record.size() - 4 + 2 + data.size();
    record += static_cast<char>(w & 0xFF);
    record += static_cast<char>((w >> 8) & 0xFF);
    record += data;
    return record;
}

} // namespace platform
