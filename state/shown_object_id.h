// An object ID as the boxes show it. Only for showing: an ID is always stored, looked up and
// opened whole, as a cut one could name another object.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest ID a box shows whole. An application's or a folder's ID is seldom half as long;
// a box showing 80 characters stays narrow enough to read, and the Identify box still holds
// the ID beside a title of 260 characters.
inline constexpr std::size_t kShownObjectIdLength = 80;

// The ID in code page 850 (its bytes are the host's UTF-8) and, when it is longer than
// kShownObjectIdLength, shortened in the middle to that length: its first 38 and last 39
// characters around "...", the code page having no ellipsis of its own, so both the kind at
// its start and the name's end stay readable.
std::string ShownObjectId(std::string_view objectId);
