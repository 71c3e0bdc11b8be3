// Profile files that cannot be read whole, as a broken disk, a stray program or a careless
// edit leave them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct DamagedFileCase {
    const char* name;
    std::string bytes;

    friend void PrintTo(const DamagedFileCase& c, std::ostream* os) { *os << c.name; }
};

// Junk lines under a header cut short, binary bytes of every value (NUL and line ends among
// them), and the key of the section standing ten thousand times; the later line wins, so a key
// no caller reads leaves every other value unset.
inline std::vector<DamagedFileCase> DamagedFiles(const std::string& section, const std::string& key)
{
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary.push_back(static_cast<char>(i * 37 % 256));
    std::string repeated = "[" + section + "]\n";
    for (int i = 0; i < 10'000; ++i)
        repeated += key + " = \"v\"\n";
    return {{"Junk", "[" + section + "\n" + key + " = 7\n\x01\x02\x03 junk\n"},
            {"BinaryWithNuls", binary},
            {"KeyRepeated10000Times", repeated}};
}
