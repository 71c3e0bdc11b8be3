/*
 * Empties the queue of waiting allowance notices, wording each and showing it, so that several
 * found at once are all told in one call.
 */
#include "window/allowance_notices.h"

#include "platform/desktop_notice.h"
#include "platform/usage.h"
#include "state/show_pm_error.h"
#include "window/allowance_words.h"

void ShowAllowanceNotices(HWND owner)
{
    while (const std::optional<usage::AllowanceNotice> notice = usage::TakeAllowanceNotice()) {
        const NoticeWords words = AllowanceNoticeWords(*notice);
        if (!desktop::ShowNotice(words.title, words.body))
            ShowPmMessage({words.body, MB_OK | MB_WARNING | MB_MOVEABLE}, owner);
    }
}
