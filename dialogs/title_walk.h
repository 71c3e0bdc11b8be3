// The title of an abstract object's record, found the way the desktop keeps it: walking back
// from the end of the record's searched part. A pure function over the record's bytes, so any
// record, however damaged, can be tried.
#pragma once

#include "platform/pmtypes.h"

#include <optional>
#include <span>
#include <string_view>

// The title within the record; nullopt when the walk would leave the record (no class name,
// a searched part running past the end, no byte of 9 or more, no NUL in front of the
// candidate, or fewer than 16 bytes in front of "SpeechObject"). A title with no NUL before
// the record's end runs to that end.
std::optional<std::string_view> FindRecordTitle(std::span<const BYTE> record);
