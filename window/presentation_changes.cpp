/*
 * Takes font and colour changes of the client into settings and refreshes what depends on them.
 * PresentationChanged sorts the parameter ids: a font change ends in new metrics and a refitted
 * frame, a colour change in an invalidated client, and both replace cachehps. ChooseClientFont
 * only sets the window's parameter; settings.font is written when FontChanged reads it back.
 */
#include "platform/pmgpi.h"
#include "state/globals.h"
#include "state/settings.h"
#include "window/behaviour.h"
#include "window/main_window.h"
#include "window/rows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <atomic>

namespace {

void FontChanged(HWND client)
{
    std::array<char, sizeof settings.font> font{};
    const ULONG copied =
        WinQueryPresParam(client, PP_FONTNAMESIZE, 0, nullptr, font.size(), font.data(), QPF_NOINHERIT);
    // A read that copies nothing keeps the font the window has: an empty font would be saved
    // and leave the next start without one.
    if (copied > 0) {
        // A count equal to the buffer size is cut to the last index, so the terminator stays
        // inside the array.
        font[std::min<size_t>(copied, font.size() - 1)] = '\0';
        std::copy(font.begin(), font.end(), settings.font);
    }
    // The metrics are read from the new space, and lineHeight and charWidth are set before
    // AutoSizeFrame runs.
    RecreateCachedPs();
    FONTMETRICS metrics{};
    GpiQueryFontMetrics(cachehps, sizeof metrics, &metrics);
    lineHeight = metrics.lMaxBaselineExt;
    charWidth = metrics.lAveCharWidth;
    AutoSizeFrame();
}

} // namespace

void ReadColour(HWND client, ULONG id, std::atomic<LONG>& setting, ColourForm form)
{
    // Starting from the current setting means a query that finds no such parameter leaves a Raw
    // colour unchanged.
    LONG value = setting;
    WinQueryPresParam(client, id, 0, nullptr, sizeof value, &value, QPF_NOINHERIT);
    setting = form == ColourForm::ResolvedIndex ? GpiQueryRGBColor(cachehps, 0, value) : value;
}

void ChooseClientFont(HWND client)
{
    std::array<char, sizeof settings.font> font{};
    std::copy(std::begin(settings.font), std::end(settings.font), font.begin());
    // Ends the text even when the setting fills its whole array; strlen below relies on it.
    font.back() = '\0';
    if (WinChooseFont(client, font.data(), font.size()))
        WinSetPresParam(client, PP_FONTNAMESIZE, static_cast<ULONG>(std::strlen(font.data()) + 1), font.data());
}

void PresentationChanged(HWND client, ULONG id)
{
    switch (id) {
    case PP_FONTNAMESIZE:
        FontChanged(client);
        return;
    case PP_BACKGROUNDCOLOR:
    case PP_BACKGROUNDCOLORINDEX:
        ReadColour(client, id, settings.backColour,
                   id == PP_BACKGROUNDCOLORINDEX ? ColourForm::ResolvedIndex : ColourForm::Raw);
        break;
    case PP_FOREGROUNDCOLOR:
    case PP_FOREGROUNDCOLORINDEX:
        ReadColour(client, id, settings.fontColour,
                   id == PP_FOREGROUNDCOLORINDEX ? ColourForm::ResolvedIndex : ColourForm::Raw);
        break;
    default:
        return;
    }
    RecreateCachedPs();
    InvalidateClient(client);
}
