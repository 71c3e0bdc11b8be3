#include "window/allowance_notices.h"

#include "platform/desktop_notice.h"
#include "platform/usage.h"
#include "state/show_pm_error.h"
#include "window/allowance_words.h"

#include <string>

void ShowAllowanceNotices(HWND owner)
{
    while (const std::optional<usage::AllowanceNotice> notice = usage::TakeAllowanceNotice()) {
        const NoticeWords words = AllowanceNoticeWords(*notice);
        desktop::ShowNotice(words.title, words.body, [owner, body = words.body](bool taken) {
            if (!taken)
                ShowPmMessage({body, MB_OK | MB_WARNING | MB_MOVEABLE}, owner);
        });
    }
}
