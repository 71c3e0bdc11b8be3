// The links the user chose not to see, by their kernel names or by families of names ("veth*":
// every name that begins so), remembered in the user profile as one text, the names a blank
// apart. A hidden link takes no row, gives no title and opens nothing.
//
// The main thread changes the list; the MonitorThread takes a copy of it when the generation
// moved, so a steady cycle neither locks nor copies.
#pragma once

#include "platform/pmtypes.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

// The kernel's names are at most 15 bytes; a family's '*' fits beside 14 of them.
inline constexpr std::size_t kHiddenNameSize = 16;
inline constexpr std::size_t kMaxHiddenNames = 32;

using HiddenName = std::array<char, kHiddenNameSize>; // NUL-terminated

struct HiddenNames {
    std::array<HiddenName, kMaxHiddenNames> names{};
    std::size_t count = 0;

    bool operator==(const HiddenNames&) const = default;
};

// Why a name can stand for no link: a kernel name is 1 to 15 bytes, none of them '/', ':', a
// blank or a NUL, and is neither "." nor ".."; a family is such a name, '*' at its end only.
enum class NameFault { None, Empty, TooLong, Character, StarInside, LoneStar, Dots };
NameFault HiddenNameFault(std::string_view name);

std::string_view NameAt(const HiddenNames& hidden, std::size_t at);
bool IsHidden(const HiddenNames& hidden, std::string_view linkName);

// Adds name at the end; false when it is already there, has a fault, or the list is full.
bool AddHiddenName(HiddenNames& hidden, std::string_view name);
// Removes name; false when it was not there.
bool RemoveHiddenName(HiddenNames& hidden, std::string_view name);

// The text the profile keeps: the names in order, one blank apart. Reading it back takes every
// name AddHiddenName would take and passes over the others.
std::string HiddenNamesText(const HiddenNames& hidden);
HiddenNames ParseHiddenNames(std::string_view text);

// The program's list. Changing it moves the generation on.
HiddenNames CurrentHiddenNames();
void ChangeHiddenNames(const HiddenNames& hidden);
extern std::atomic<ULONG> hiddenNamesGeneration;
