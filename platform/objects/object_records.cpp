#include "platform/objects/object_records.h"

#include "platform/byte_order.h"

#include <algorithm>
#include <cstdint>

namespace platform {

std::string LocationBytes(ULONG location)
{
    std::string bytes(sizeof location, '\0');
    StoreLe(bytes.data(), location);
    return bytes;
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
    const auto w = static_cast<std::uint16_t>(record.size() - 4 + 2 + data.size());
    record.resize(record.size() + sizeof w);
    StoreLe(record.data() + record.size() - sizeof w, w);
    record += data;
    return record;
}

} // namespace platform
