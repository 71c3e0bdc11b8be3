// A monthly allowance as the Usage dialog's field holds it: a number and a unit ("20 GiB",
// "1.5 TB", "500 MiB"), or nothing for none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct AllowanceEntry {
    bool understood = false;            // the text is an allowance, or none
    std::optional<std::uint64_t> bytes; // none when the field is empty
};

// Binary units (KiB, MiB, GiB, TiB) count by 1024, decimal ones (kB, MB, GB, TB) by 1000, as
// plans are sold in either; a number without a unit is GiB. Case and spaces do not matter.
// Less than one byte, more than 2^63 - 1 (what the store keeps) or anything else is not
// understood.
AllowanceEntry ReadAllowance(std::string_view text);

// The allowance in the unit that writes it shortest and exactly, so it reads back as stored:
// "20 GiB", "1.5 TB", "123456789 B"; empty for none.
std::string AllowanceText(std::optional<std::uint64_t> bytes);
