// What assistive technology reads of a window that draws its own contents.
#include "platform/core/display_driver.h"
#include "platform/core/window_core.h"
#include "platform/pmwin.h"

#include <algorithm>
#include <span>

using namespace platform;

namespace {

// What holding new texts changed: the indexes whose words differ, and how many were held.
struct HeldChange {
    std::vector<std::size_t> changed;
    std::size_t previousCount = 0;
    bool None(std::size_t count) const { return changed.empty() && previousCount == count; }
};

HeldChange Hold(std::vector<std::string>& held, std::span<const PCSZ> texts)
{
    HeldChange change{{}, held.size()};
    for (std::size_t i = 0; i < std::min(change.previousCount, texts.size()); ++i)
        if (held[i] != texts[i]) {
            held[i] = texts[i];
            change.changed.push_back(i);
        }
    held.resize(texts.size());
    for (std::size_t i = change.previousCount; i < texts.size(); ++i)
        held[i] = texts[i];
    return change;
}

// A window repainted every cycle hands over the same texts again and again; only texts that
// differ are copied, and the display hears only of those.
template <typename Apply>
BOOL SetHeldTexts(HWND hwnd, ULONG cTexts, const PCSZ* apszTexts, std::vector<std::string> WindowRecord::*held,
                  Apply apply)
{
    const std::span<const PCSZ> texts(apszTexts, apszTexts != nullptr ? cTexts : 0);
    if (texts.size() != cTexts || std::ranges::find(texts, nullptr) != texts.end()) {
        SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    return OnWindowThread(hwnd, BOOL{FALSE}, [&](WindowRecord& window) {
        const HeldChange change = Hold(window.*held, texts);
        if (!change.None(texts.size()))
            apply(window, change);
        return BOOL{TRUE};
    });
}

} // namespace

BOOL WinSetAccessibleTexts(HWND hwnd, ULONG cTexts, const PCSZ* apszTexts)
{
    return SetHeldTexts(hwnd, cTexts, apszTexts, &WindowRecord::accessibleTexts,
                        [](WindowRecord& window, const HeldChange& change) {
                            HostDisplay().ApplyAccessibleTexts(window, change.changed, change.previousCount);
                        });
}

// A description that went with its item, or a new one, is a change too.
BOOL WinSetAccessibleDescriptions(HWND hwnd, ULONG cTexts, const PCSZ* apszTexts)
{
    return SetHeldTexts(hwnd, cTexts, apszTexts, &WindowRecord::accessibleDescriptions,
                        [](WindowRecord& window, HeldChange change) {
                            const std::size_t count = window.accessibleDescriptions.size();
                            for (std::size_t i = std::min(count, change.previousCount);
                                 i < std::max(count, change.previousCount); ++i)
                                change.changed.push_back(i);
                            HostDisplay().ApplyAccessibleDescriptions(window, change.changed);
                        });
}
