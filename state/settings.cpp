#include "state/settings.h"

#include "platform/byte_order.h"
#include "platform/pmgpi.h"
#include "platform/prf.h"
#include "state/globals.h"
#include "state/hidden_links.h"
#include "state/profile_bytes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

Settings settings;

namespace {

constexpr PCSZ kApp = "zelquorbit";
constexpr char kDefaultFont[] = "10.System VIO";
// The frame's size before the first auto-size fits it to its rows.
constexpr LONG kDefaultWidth = 248;
constexpr LONG kDefaultHeight = 44;

// The stored "Winpos" record: fl, cy, cx, y, x, hwndInsertBehind, hwnd and two reserved words.
using SwpBytes = std::array<BYTE, 36>;

SwpBytes EncodeSwp(const SWP& swp)
{
    SwpBytes bytes{};
    const std::array<ULONG, 9> words = {swp.fl,
                                        static_cast<ULONG>(swp.cy),
                                        static_cast<ULONG>(swp.cx),
                                        static_cast<ULONG>(swp.y),
                                        static_cast<ULONG>(swp.x),
                                        swp.hwndInsertBehind,
                                        swp.hwnd,
                                        swp.ulReserved1,
                                        swp.ulReserved2};
    for (std::size_t i = 0; i < words.size(); ++i)
        StoreLe(&bytes[4 * i], words[i]);
    return bytes;
}

// Only the position and size are taken; the state flags and handles of an earlier run mean
// nothing now.
SWP DecodeSwp(const SwpBytes& bytes)
{
    SWP swp{};
    swp.cy = LoadLe<LONG>(&bytes[4]);
    swp.cx = LoadLe<LONG>(&bytes[8]);
    swp.y = LoadLe<LONG>(&bytes[12]);
    swp.x = LoadLe<LONG>(&bytes[16]);
    return swp;
}

// A saved place is in the screen's own pixels, so it means the same spot whatever scale the
// desktop runs at (a HiDPI desktop scaled to double size, then not); in memory it is in
// desktop pixels, as the window calls take it. The scale is in hundredths.
LONG DeviceScale()
{
    const LONG scale = WinQuerySysValue(HWND_DESKTOP, SV_DEVICESCALE);
    return scale > 0 ? scale : 100;
}

SWP ScaledPlace(SWP swp, LONG numerator, LONG denominator)
{
    for (LONG* value : {&swp.x, &swp.y, &swp.cx, &swp.cy})
        *value = static_cast<LONG>(std::int64_t{*value} * numerator / denominator);
    return swp;
}

// The value of key when the profile delivers all of the size asked; a shorter value would
// leave part of the field unset, so it counts as missing.
template <std::size_t N>
std::optional<std::array<BYTE, N>> Read(PCSZ key)
{
    std::array<BYTE, N> bytes{};
    ULONG length = N;
    if (!PrfQueryProfileData(HINI_USERPROFILE, kApp, key, bytes.data(), &length) || length < N)
        return std::nullopt;
    return bytes;
}

std::optional<LONG> ReadLong(PCSZ key)
{
    const auto bytes = Read<4>(key);
    return bytes ? std::optional<LONG>(LoadLe<LONG>(bytes->data())) : std::nullopt;
}

// Any non-zero flag counts as set, as the toggles read it, and is kept as 1.
LONG ReadFlag(PCSZ key, LONG fallback)
{
    const auto value = ReadLong(key);
    return value ? static_cast<LONG>(*value != 0) : fallback;
}

// A font name must end within the field and not be empty; anything else gives the default.
void ReadFont()
{
    std::array<char, sizeof settings.font> name{};
    ULONG length = name.size();
    const bool usable = PrfQueryProfileData(HINI_USERPROFILE, kApp, "font", name.data(), &length) &&
                        std::memchr(name.data(), '\0', length) != nullptr && name[0] != '\0';
    std::strcpy(settings.font, usable ? name.data() : kDefaultFont);
}

// One axis of a stored place, in 64-bit arithmetic: a size larger than the desktop's (less
// the margins) is cut to it, and a place wholly off the desktop on this axis is moved to the
// margin of the side it left by. A place partly on the desktop is kept for the placement to
// fit; after this no sum of place and size can overflow.
void BringAxisInside(LONG& place, LONG& size, LONG low, LONG high)
{
    const std::int64_t room = std::max<std::int64_t>(std::int64_t{high} - low - 2 * kDesktopMargin, 1);
    size = static_cast<LONG>(std::min<std::int64_t>(size, room));
    if (std::int64_t{place} + size <= low)
        place = low + kDesktopMargin;
    else if (place >= high)
        place = static_cast<LONG>(std::int64_t{high} - size - kDesktopMargin);
}

// A position with no width or height would give an invisible window: use the default.
SWP ReadWinPos()
{
    if (const auto bytes = Read<36>("Winpos")) {
        SWP swp = ScaledPlace(DecodeSwp(*bytes), 100, DeviceScale());
        if (swp.cx > 0 && swp.cy > 0) {
            BringAxisInside(swp.x, swp.cx, desktopRect.xLeft, desktopRect.xRight);
            BringAxisInside(swp.y, swp.cy, desktopRect.yBottom, desktopRect.yTop);
            return swp;
        }
    }
    // A first start puts the window on the primary monitor, whatever others stand around it;
    // without a display there is only the desktop.
    RECTL primary{};
    if (!WinQueryMonitorRect(HWND_DESKTOP, nullptr, &primary) || primary.xRight <= primary.xLeft)
        primary = desktopRect;
    SWP swp{};
    swp.cx = kDefaultWidth;
    swp.cy = kDefaultHeight;
    swp.x = primary.xLeft + kDesktopMargin;
    swp.y = primary.yTop - kDefaultHeight - kDesktopMargin;
    return swp;
}

// How a key's bytes stand for its field.
enum class KeyKind {
    Flag,     // a 32-bit word, any non-zero value loading as 1
    Interval, // a 32-bit word of seconds, loaded within 1 to 30
    Colour,   // a 32-bit word, not loaded with "/defcolour"
    Font,     // the text with its NUL
    Place,    // the 36-byte "Winpos" record
    Names,    // the hidden links' text with its NUL, nothing when none is hidden
};

struct SettingsKey {
    PCSZ name;
    KeyKind kind;
    std::atomic<LONG> Settings::*word = nullptr; // the field of a 32-bit key
    LONG fallback = 0;                           // its value when the key cannot be read
};

// Every key, in the order a save writes them: this table alone drives the load, the save and
// the comparison that picks the keys a save writes.
const std::array kKeys = {
    SettingsKey{"Winpos", KeyKind::Place},
    SettingsKey{"Winint", KeyKind::Interval, &Settings::winInt, kMinInterval},
    SettingsKey{"Winfloat", KeyKind::Flag, &Settings::winFloat, 0},
    SettingsKey{"WinFramed", KeyKind::Flag, &Settings::winFramed, 0},
    SettingsKey{"Winlist", KeyKind::Flag, &Settings::winList, 1},
    SettingsKey{"font", KeyKind::Font},
    SettingsKey{"backcolour", KeyKind::Colour, &Settings::backColour, SYSCLR_ENTRYFIELD},
    SettingsKey{"fontcolour", KeyKind::Colour, &Settings::fontColour, CLR_BLACK},
    // Profiles written before the graph existed have no key for it: it starts off.
    SettingsKey{"Wingraph", KeyKind::Flag, &Settings::winGraph, 0},
    // Nor for these: rates combined, every link shown.
    SettingsKey{"Wineachway", KeyKind::Flag, &Settings::winEachWay, 0},
    // Nor for the status icon: off.
    SettingsKey{"Winicon", KeyKind::Flag, &Settings::winIcon, 0},
    SettingsKey{"Winnotices", KeyKind::Flag, &Settings::winNotices, 0},
    SettingsKey{"Hidden", KeyKind::Names},
};

// What each key held when the settings were loaded (empty when it was missing). A save writes
// only the keys whose values differ from it, so two copies of the program on one profile, or
// an older and a newer one, never undo each other's changes. Main thread only.
std::array<std::string, kKeys.size()> loadedBytes;

void Load(const SettingsKey& key, std::string_view bytes)
{
    switch (key.kind) {
    case KeyKind::Names:
        ChangeHiddenNames(ParseHiddenNames(bytes.substr(0, bytes.find('\0'))));
        break;
    case KeyKind::Flag:
        settings.*key.word = ReadFlag(key.name, key.fallback);
        break;
    case KeyKind::Interval: {
        // The monitor sleeps for the interval: keep it within what the Interval dialog offers.
        const auto value = ReadLong(key.name);
        settings.*key.word = value ? ClampedInterval(*value) : key.fallback;
        break;
    }
    case KeyKind::Colour:
        if (!keepDefaultColours)
            settings.*key.word = ReadLong(key.name).value_or(key.fallback);
        break;
    case KeyKind::Font:
        ReadFont();
        break;
    case KeyKind::Place:
        settings.winPos = ReadWinPos();
        break;
    }
}

// The bytes a save writes for key.
std::string Stored(const SettingsKey& key)
{
    const auto bytes = [](const auto& array) {
        return std::string(reinterpret_cast<const char*>(array.data()), array.size());
    };
    switch (key.kind) {
    case KeyKind::Flag:
    case KeyKind::Interval:
    case KeyKind::Colour: {
        std::array<BYTE, 4> word{};
        StoreLe(word.data(), (settings.*key.word).load());
        return bytes(word);
    }
    case KeyKind::Font: {
        // The text with its NUL; a field filled to the end is cut so that it still has one.
        const char* const end = std::find(settings.font, settings.font + sizeof settings.font - 1, '\0');
        return std::string(static_cast<const char*>(settings.font), end) + '\0';
    }
    case KeyKind::Place:
        return bytes(EncodeSwp(ScaledPlace(settings.winPos, DeviceScale(), 100)));
    case KeyKind::Names: {
        const std::string text = HiddenNamesText(CurrentHiddenNames());
        return text.empty() ? text : text + '\0';
    }
    }
    return {};
}

} // namespace

void LoadSettings()
{
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        loadedBytes[i] = ReadProfileBytes(HINI_USERPROFILE, kApp, kKeys[i].name);
        Load(kKeys[i], loadedBytes[i]);
    }
}

bool WriteSettings()
{
    std::array<std::string, kKeys.size()> stored;
    std::vector<PRFKEYVALUE> changed;
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        stored[i] = Stored(kKeys[i]);
        if (stored[i] != loadedBytes[i])
            changed.push_back({kKeys[i].name, stored[i].data(), static_cast<ULONG>(stored[i].size())});
    }
    if (changed.empty())
        return true;
    // One replacement of the profile: an end in the middle of a save leaves the earlier
    // settings whole, never a mix of two saves.
    if (!PrfWriteProfileKeys(HINI_USERPROFILE, kApp, changed.data(), static_cast<ULONG>(changed.size()), 0))
        return false;
    loadedBytes = std::move(stored);
    return true;
}
