#include "app/globals.h"
#include "app/settings.h"
#include "monitor/interface_table.h"
#include "window/behaviour.h"

#include <cstring>

void ApplyTitleText()
{
    if (settings.winList == 0)
        return;
    const TitleBuffer title = CopyTitleText(LockTableTexts());
    if (std::strcmp(title.data(), appliedTitleText) == 0)
        return;
    WinSetWindowText(hwndFrame, title.data());
    std::memcpy(appliedTitleText, title.data(), sizeof appliedTitleText);
}
