/*
 * Converts an ID to the single-byte code page 850 before measuring and cutting it, so the cut
 * cannot split a character and the limit counts characters rather than UTF-8 bytes.
 */
#include "state/shown_object_id.h"

#include "platform/host_text.h"

namespace {

constexpr std::string_view kElision = "...";
constexpr std::size_t kShownHead = (kShownObjectIdLength - kElision.size()) / 2;
constexpr std::size_t kShownTail = kShownObjectIdLength - kElision.size() - kShownHead;

} // namespace

std::string ShownObjectId(std::string_view objectId)
{
    const std::string shown = platform::HostTextToCp850(objectId);
    if (shown.size() <= kShownObjectIdLength)
        return shown;
    std::string shortened = shown.substr(0, kShownHead);
    shortened += kElision;
    shortened += std::string_view(shown).substr(shown.size() - kShownTail);
    return shortened;
}
