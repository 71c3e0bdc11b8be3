/*
 * Handles the command line in two steps that TarnwickMain calls in a fixed order.
 * AnswerInformationRequest runs first and needs no window system: it looks for the options that
 * print something and gives back the exit status, or nullopt to let the start go on. ParseOptions
 * comes after the message queue has been created, because it tells of an unknown argument in a
 * message box, and it leaves its results in flags of the shared globals. The printing options must
 * match exactly, while the slash options go through SameOption and may be in either case.
 */
#include "app/options.h"

#include "app/usage_report.h"
#include "dialogs/version_line.h"
#include "platform/host_text.h"
#include "state/globals.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

namespace {

bool SameOption(std::string_view arg, std::string_view option)
{
    // Only arg is folded, so the option passed in must be written in lower case. The folding
    // covers the letters A to Z alone and ignores the locale: 'L' (76) becomes 'l' (108), so
    // "/LAN" equals "/lan", while "/la" fails on its length.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return std::ranges::equal(arg, option, [&](char a, char b) { return lower(a) == b; });
}

void ReportUnknown(const char* arg)
{
    // The argument comes in the host's text; an argument too long for the box is cut to fit its
    // 100-character text.
    std::array<char, 100> text{};
    // The fixed words take 15 bytes and the closing null one, which leaves 84 of the 100 for the
    // converted argument.
    std::snprintf(text.data(), text.size(), "Unknown option %s", platform::HostTextToCp850(arg).c_str());
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.data(), "Error!!", 1,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
}

bool HasArgument(int argc, const char* const argv[], std::initializer_list<std::string_view> names)
{
    for (int i = 1; i < argc; ++i) {
        // The string_view makes this a comparison of text, not of pointers, and of the whole text:
        // "--usage=json" does not count as "--usage".
        if (std::ranges::find(names, std::string_view(argv[i])) != names.end())
            return true;
    }
    return false;
}

// Goes out through fputs, so a percent sign in it would be printed as it stands. Nothing ties this
// text to the code: an option added to ParseOptions needs its line here too.
constexpr char kUsage[] = R"(Usage: tarnwick [/lan] [/loopback] [/all] [/bits] [/vpn] [/cellular] [/defcolour]
       tarnwick --help | --version | --usage | --usage=json

Watches the machine's TCP/IP interfaces in a small window: kind, IPv4 address and MTU,
received and sent bytes, current and highest rate, and with the menu's Graph item a graph
of each link's recent traffic. Opens the chosen programs and folders when a dial-up link
comes up.

Options (compared without regard to case):
  /lan         show Ethernet and Wi-Fi interfaces too
  /loopback    show loopback interfaces too
  /all         both of the above
  /bits        show the rates in bits per second (kbit/s, Mbit/s ...) instead of
               bytes per second (KiB/s, MiB/s ...); the counters stay in bytes
  /vpn         count tunnel links (VPNs: tun, WireGuard ...) as dial-up connections:
               the title follows them and the chosen objects open when one comes up
  /cellular    count cellular modem links as dial-up connections likewise
  /defcolour   start with the default colours; they replace the saved ones on close
  -h, --help   print this help and exit
  --version    print the version line and exit
  --usage      print what each interface received and sent today, yesterday,
               this month and last month, as usage.db counted it, and exit;
               the status is 1 when nothing has been counted yet
  --usage=json the same as JSON, with every day since last month began
Without options every interface except Ethernet, Wi-Fi and loopback ones is shown.

Files:
  $TARNWICK_CONFIG_DIR/profile.ini, or else $XDG_CONFIG_HOME/tarnwick/profile.ini
  (~/.config/tarnwick/profile.ini)
               the settings (the Graph item's among them), written when the
               window closes
  QUARLOX.INI  beside profile.ini: the object IDs to open when a dial-up link
               comes up (<APP:desktop-file ID> or <FOLDER:NAME>)
  running.lock beside profile.ini: locked by the copy running on these settings,
  running.sock which answers there: a second start of the same user brings that
               copy to the front and exits
  $TARNWICK_STATE_DIR/usage.db, or else $XDG_STATE_HOME/tarnwick/usage.db
  (~/.local/state/tarnwick/usage.db)
               what each interface received and sent, by the hour, counted
               once a minute, at each hour's turn and when the program ends

Environment:
  TARNWICK_DEBUG=queue,net,profile,objects (or all)
               write a line per event of those services to standard error

Under a Wayland session tarnwick runs through XWayland unless QT_QPA_PLATFORM is set.
See tarnwick(1).
)";

} // namespace

std::optional<int> AnswerInformationRequest(int argc, const char* const argv[], std::FILE* out, std::FILE* err)
{
    if (HasArgument(argc, argv, {"--help", "-h"})) {
        std::fputs(kUsage, out);
        return EXIT_SUCCESS;
    }
    if (HasArgument(argc, argv, {"--version"})) {
        std::fprintf(out, "%s\n", VersionLine().data());
        return EXIT_SUCCESS;
    }
    // Looked for first, so that JSON wins when both forms of the option are given.
    const bool json = HasArgument(argc, argv, {"--usage=json"});
    if (json || HasArgument(argc, argv, {"--usage"})) {
        // The clock is read once, so the offset is the one asked for at the very moment reported.
        const std::int64_t now = usage::WallSeconds();
        return WriteUsageReport(json ? UsageFormat::Json : UsageFormat::Table, {now, usage::LocalUtcOffset(now)}, out,
                                err);
    }
    return std::nullopt;
}

// Flags are set to 1 here and not cleared, so order and repeats make no difference: "/all /lan"
// leaves the same state as "/all".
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
        } else if (SameOption(arg, "/bits")) {
            showBits = 1;
        } else if (SameOption(arg, "/vpn")) {
            vpnDialup = 1;
        } else if (SameOption(arg, "/cellular")) {
            cellularDialup = 1;
        } else {
            ReportUnknown(argv[i]);
        }
    }
}
