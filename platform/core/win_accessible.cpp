// What assistive technology reads of a window that draws its own contents.
#include "platform/core/display_driver.h"
#include "platform/core/window_core.h"
#include "platform/pmwin.h"

#include <algorithm>
#include <span>

using namespace platform;

// A window repainted every cycle hands over the same texts again and again; only texts that
// differ are copied, and the display hears only of those.
BOOL WinSetAccessibleTexts(HWND hwnd, ULONG cTexts, const PCSZ* apszTexts)
{
    const std::span<const PCSZ> texts(apszTexts, apszTexts != nullptr ? cTexts : 0);
    if (texts.size() != cTexts || std::ranges::find(texts, nullptr) != texts.end()) {
        SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    return OnWindowThread(hwnd, BOOL{FALSE}, [&](WindowRecord& window) {
        std::vector<std::string>& held = window.accessibleTexts;
        const std::size_t previousCount = held.size();
        std::vector<std::size_t> renamed;
        for (std::size_t i = 0; i < std::min(previousCount, texts.size()); ++i)
            if (held[i] != texts[i]) {
                held[i] = texts[i];
                renamed.push_back(i);
            }
        if (renamed.empty() && previousCount == texts.size())
            return BOOL{TRUE};
        held.resize(texts.size());
        for (std::size_t i = previousCount; i < texts.size(); ++i)
            held[i] = texts[i];
        HostDisplay().ApplyAccessibleTexts(window, renamed, previousCount);
        return BOOL{TRUE};
    });
}
