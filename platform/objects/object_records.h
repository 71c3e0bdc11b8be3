// The stored forms of the catalogue as the user profile serves them: the 4-byte location of
// each object ID, and the record of each application, which carries its class and title.
#pragma once

#include "platform/objects/order.h"

#include "platform/pmtypes.h"

#include <string>
#include <string_view>

namespace platform {

// The class every application record names.
inline constexpr std::string_view kApplicationClass = "WPProgram";

// Titles longer than this are cut: no reader shows more, and the record's length field is
// 16 bits wide.
inline constexpr std::size_t kMaxRecordTitle = 260;

// The location as its four little-endian bytes.
std::string LocationBytes(ULONG location);

// An application's record: 4 bytes not interpreted, the class name and its NUL, then W, the
// 16-bit little-endian count of the bytes from offset 4 to the record's end, then the title
// laid out so that the backward walk from the record's last byte finds it. The title must not
// be empty.
std::string AbstractObjectRecord(std::string_view className, std::string_view title);

} // namespace platform
