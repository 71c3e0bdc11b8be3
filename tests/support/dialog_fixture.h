// The dialog the platform's dialog tests load, in the window core without a display and on the
// Qt display alike: a red label, a picture, a list, a spin button, a default OK and a disabled
// Cancel; the bitmap its picture shows; what its procedure received; and the fixture that
// registers them on a thread of windows (support/window_fixture.h) whose class "MAIN" has the
// test's own procedure, for the dialogs' owners.
#pragma once

#include "platform/pmcontrols.h"
#include "platform/pmwin.h"
#include "platform/resources.h"
#include "support/window_fixture.h"

#include <array>
#include <bit>
#include <span>
#include <vector>

inline constexpr ULONG kDialog = 500;
inline constexpr ULONG kBitmap = 77;
inline constexpr ULONG kLabel = 10;
inline constexpr ULONG kPicture = 11;
inline constexpr ULONG kList = 12;
inline constexpr ULONG kSpin = 13;
inline constexpr ULONG kOk = 14;
inline constexpr ULONG kCancel = 15;

inline constexpr auto kRed = std::bit_cast<std::array<BYTE, 4>>(ULONG{0xC80000});
inline constexpr std::array kRedText = {PresParamTemplate{PP_FOREGROUNDCOLOR, kRed}};

inline constexpr std::array kControls = {
    ControlTemplate{WC_STATIC, kLabel, "Version", 4, 40, 60, 8,
                    WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER | WS_GROUP, kRedText},
    ControlTemplate{WC_STATIC, kPicture, "#77", 70, 40, 20, 20, WS_VISIBLE | SS_BITMAP, {}},
    ControlTemplate{WC_LISTBOX, kList, "", 4, 4, 60, 30, WS_VISIBLE | WS_TABSTOP, {}},
    ControlTemplate{WC_SPINBUTTON, kSpin, "", 70, 20, 30, 12,
                    WS_VISIBLE | SPBS_NUMERICONLY | SPBS_JUSTRIGHT | WS_TABSTOP, {}},
    ControlTemplate{WC_BUTTON, kOk, "~OK", 70, 4, 40, 14,
                    WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP, {}},
    ControlTemplate{WC_BUTTON, kCancel, "Cancel", 120, 4, 40, 14,
                    WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, {}},
};
inline constexpr DialogTemplate kTestDialog{kDialog, "Test dialog", 20, 30, 200, 60, WS_VISIBLE | FS_DLGBORDER,
                                            FCF_TITLEBAR | FCF_SYSMENU, "8.Helv", kControls};
inline constexpr std::array kTestDialogs = {kTestDialog};

inline constexpr std::array<const char*, 4> kRedSquare = {"2 2 1 1", "r c #FF0000", "rr", "rr"};
inline constexpr std::array kImages = {XpmImage{kRedSquare}};
inline constexpr std::array kBitmaps = {ImageResource{kBitmap, kImages}};

// A message a test's dialog procedure received.
struct Seen {
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    bool operator==(const Seen&) const = default;
};
inline std::vector<Seen> seen; // the dialog's thread only

class DialogFixture : public WindowFixture {
protected:
    // `dialogs` are the templates registered: the test dialog and any of the test's own.
    explicit DialogFixture(PFNWP procedure, std::span<const DialogTemplate> dialogs = kTestDialogs)
        : WindowFixture("MAIN", procedure), dialogs_(dialogs)
    {
    }

    void SetUp() override
    {
        seen.clear();
        WinRegisterResources({.menus = {}, .dialogs = dialogs_, .bitmaps = kBitmaps, .icons = {}});
        WindowFixture::SetUp();
    }

private:
    std::span<const DialogTemplate> dialogs_;
};
