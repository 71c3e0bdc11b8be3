// The modem pictures: the three bitmaps the About and Startup-objects dialogs animate, and
// the program icon. The XPM sources are drawn by scripts/draw_modem.py.
#include "dialogs/resource_ids.h"
#include "dialogs/resource_tables.h"

#include <array>

namespace {

#include "dialogs/images/icon_16_16c.xpm"
#include "dialogs/images/icon_20_16c.xpm"
#include "dialogs/images/icon_32_16c.xpm"
#include "dialogs/images/icon_40_16c.xpm"
#include "dialogs/images/icon_40_256c.xpm"
#include "dialogs/images/modem_both_dark_40.xpm"
#include "dialogs/images/modem_both_dark_50.xpm"
#include "dialogs/images/modem_both_lit_40.xpm"
#include "dialogs/images/modem_both_lit_50.xpm"
#include "dialogs/images/modem_left_lit_40.xpm"
#include "dialogs/images/modem_left_lit_50.xpm"

// Each bitmap at 40 x 40 in 16 colours for any display and 50 x 50 in 256 colours for large
// ones.
constexpr std::array<XpmImage, 2> kLampsLit = {modem_both_lit_40, modem_both_lit_50};
constexpr std::array<XpmImage, 2> kLampsDark = {modem_both_dark_40, modem_both_dark_50};
constexpr std::array<XpmImage, 2> kLeftLampLit = {modem_left_lit_40, modem_left_lit_50};

// The icon: 32 x 32 and 16 x 16 in 16 colours for any display; 40 x 40 in 256 and in 16
// colours and 20 x 20 in 16 colours for large ones. Transparent around the modem.
constexpr std::array<XpmImage, 5> kIcon = {icon_32_16c, icon_16_16c, icon_40_256c, icon_40_16c,
                                           icon_20_16c};

constexpr std::array kBitmaps = {
    ImageResource{kBmpLampsLit, kLampsLit},
    ImageResource{kBmpLampsDark, kLampsDark},
    ImageResource{kBmpLeftLampLit, kLeftLampLit},
};

constexpr std::array kIcons = {ImageResource{kProgramIcon, kIcon}};

} // namespace

std::span<const ImageResource> ProgramBitmaps()
{
    return kBitmaps;
}

std::span<const ImageResource> ProgramIcons()
{
    return kIcons;
}
