/*
 * Copies the table's title text to the frame, skipping the window call while the text matches the
 * last one applied.
 */
#include "monitor/interface_table.h"
#include "state/globals.h"
#include "state/settings.h"
#include "window/behaviour.h"

#include <cstring>

TitleBuffer appliedTitleText{"Tarnwick"};

void ApplyTitleText()
{
    if (settings.winList == 0)
        return;
    // The lock temporary ends with this statement, so the window call below runs without it.
    const TitleBuffer title = CopyTitleText(LockTableTexts());
    if (std::strcmp(title.data(), appliedTitleText.data()) == 0)
        return;
    WinSetWindowText(hwndFrame, title.data());
    appliedTitleText = title;
}
