/*
 * Checks, edits and matches the list of links the user has hidden, and converts it to and from
 * text. AddHiddenName admits only faultless names not yet present, and ParseHiddenNames adds
 * through it too. Edits work on a caller's own HiddenNames; ChangeHiddenNames then replaces the
 * shared list under the lock that CurrentHiddenNames takes to copy it.
 */
#include "state/hidden_links.h"

#include "platform/name_pattern.h"

#include <algorithm>
#include <mutex>

using namespace std::string_view_literals;

std::atomic<ULONG> hiddenNamesGeneration{0};

namespace {

std::mutex hiddenNamesLock;
HiddenNames hiddenNames;

} // namespace

NameFault HiddenNameFault(std::string_view name)
{
    if (name.empty())
        return NameFault::Empty;
    if (name.size() >= kHiddenNameSize)
        return NameFault::TooLong;
    // The sv suffix keeps the final \0 in the set; a plain C string would end before it.
    if (name.find_first_of("/: \t\n\v\f\r\0"sv) != std::string_view::npos)
        return NameFault::Character;
    // One trailing star comes off: "veth*" leaves "veth", while "**" leaves "*" and is reported as
    // StarInside.
    const std::string_view stem = name.ends_with('*') ? name.substr(0, name.size() - 1) : name;
    if (stem.find('*') != std::string_view::npos)
        return NameFault::StarInside;
    // A family of every name would leave no row at all.
    if (stem.empty())
        return NameFault::LoneStar;
    if (name == "." || name == "..")
        return NameFault::Dots;
    return NameFault::None;
}

std::string_view NameAt(const HiddenNames& hidden, std::size_t at)
{
    // The view ends at the first NUL and points into hidden, so it must not be kept across a
    // change to that list.
    return hidden.names.at(at).data();
}

bool IsHidden(const HiddenNames& hidden, std::string_view linkName)
{
    for (std::size_t i = 0; i < hidden.count; ++i)
        if (NameMatches(NameAt(hidden, i), linkName))
            return true;
    return false;
}

bool AddHiddenName(HiddenNames& hidden, std::string_view name)
{
    const auto present = [&] {
        for (std::size_t i = 0; i < hidden.count; ++i)
            if (NameAt(hidden, i) == name)
                return true;
        return false;
    };
    if (HiddenNameFault(name) != NameFault::None || hidden.count == kMaxHiddenNames || present())
        return false;
    HiddenName& slot = hidden.names[hidden.count++];
    slot = {};
    std::ranges::copy(name, slot.begin());
    return true;
}

bool RemoveHiddenName(HiddenNames& hidden, std::string_view name)
{
    for (std::size_t i = 0; i < hidden.count; ++i) {
        if (NameAt(hidden, i) != name)
            continue;
        std::move(hidden.names.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                  hidden.names.begin() + static_cast<std::ptrdiff_t>(hidden.count), hidden.names.begin() + static_cast<std::ptrdiff_t>(i));
        // The vacated slot is cleared because the defaulted comparison covers all the slots, not
        // just the first count.
        hidden.names[--hidden.count] = {};
        return true;
    }
    return false;
}

std::string HiddenNamesText(const HiddenNames& hidden)
{
    std::string text;
    for (std::size_t i = 0; i < hidden.count; ++i) {
        if (i != 0)
            text += ' ';
        text += NameAt(hidden, i);
    }
    return text;
}

HiddenNames ParseHiddenNames(std::string_view text)
{
    HiddenNames hidden;
    while (!text.empty()) {
        const std::size_t start = text.find_first_not_of(" \t\n");
        if (start == std::string_view::npos)
            break;
        text.remove_prefix(start);
        const std::string_view name = text.substr(0, text.find_first_of(" \t\n"));
        AddHiddenName(hidden, name);
        // The name has at least one byte here, so the loop always advances, even past a rejected
        // name.
        text.remove_prefix(name.size());
    }
    return hidden;
}

HiddenNames CurrentHiddenNames()
{
    const std::scoped_lock hold(hiddenNamesLock);
    return hiddenNames;
}

void ChangeHiddenNames(const HiddenNames& hidden)
{
    const std::scoped_lock hold(hiddenNamesLock);
    hiddenNames = hidden;
    // Raised while the lock is held, so a reader that sees the new number and then copies the list
    // gets this change or a later one.
    hiddenNamesGeneration.fetch_add(1, std::memory_order_relaxed);
}
