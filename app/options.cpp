#include "app/options.h"

#include "state/globals.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace {

bool SameOption(std::string_view arg, std::string_view option)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return std::ranges::equal(arg, option, [&](char a, char b) { return lower(a) == b; });
}

void ReportUnknown(const char* arg)
{
    // An argument too long for the box is cut to fit its 100-character text.
    std::array<char, 100> text{};
    std::snprintf(text.data(), text.size(), "Unknown option %s", arg);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.data(), "Error!!", 1,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
}

} // namespace

void ParseOptions(int argc, const char* const argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (SameOption(arg, "/lan")) {
            showLan = 1;
        } else if (SameOption(arg, "/loopback")) {
            showLoopback = 1;
        } else if (SameOption(arg, "/defcolour")) {
            keepDefaultColours = 1;
        } else if (SameOption(arg, "/all")) {
            showLan = 1;
            showLoopback = 1;
        } else {
            ReportUnknown(argv[i]);
        }
    }
}
