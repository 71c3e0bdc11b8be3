// A second process for the profile tests: writes a profile file over and over.
//
//   profile_writer FILE APP PREFIX COUNT   writes COUNT keys PREFIX-0 ... with their numbers
//   profile_writer FILE APP KEY 0 PAD      rewrites KEY with "<n>:" and PAD bytes 0x80 until
//                                          it is killed
//   profile_writer FILE APP PREFIX -COUNT  replaces APP by COUNT keys PREFIX-0 ... all holding
//                                          "<n>", in one write each round, until it is killed
#include "platform/prf.h"

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    const HINI hini = PrfOpenProfile(NULLHANDLE, argv[1]);
    if (hini == NULLHANDLE)
        return 3;
    const char* app = argv[2];
    const std::string prefix = argv[3];
    const long count = std::strtol(argv[4], nullptr, 10);
    const auto write = [&](const std::string& key, const std::string& value) {
        if (!PrfWriteProfileData(hini, app, key.c_str(), value.data(), static_cast<ULONG>(value.size())))
            std::exit(4);
    };

    if (count > 0) {
        for (long i = 0; i < count; ++i)
            write(prefix + "-" + std::to_string(i), std::to_string(i));
        return PrfCloseProfile(hini) ? 0 : 5;
    }
    if (count < 0) {
        std::vector<std::string> names;
        for (long i = 0; i < -count; ++i)
            names.push_back(prefix + "-" + std::to_string(i));
        for (unsigned long n = 0;; ++n) {
            const std::string value = std::to_string(n);
            std::vector<PRFKEYVALUE> keys;
            for (const std::string& name : names)
                keys.push_back({name.c_str(), value.data(), static_cast<ULONG>(value.size())});
            if (!PrfWriteProfileKeys(hini, app, keys.data(), static_cast<ULONG>(keys.size()), PRFWK_REPLACEAPP))
                std::exit(4);
        }
    }
    const std::string padding(argc > 5 ? std::strtoul(argv[5], nullptr, 10) : 0, '\x80');
    for (unsigned long n = 0;; ++n)
        write(prefix, std::to_string(n) + ":" + padding);
}
