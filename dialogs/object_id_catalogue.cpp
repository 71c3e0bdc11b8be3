#include "dialogs/object_id_catalogue.h"

#include "dialogs/title_walk.h"
#include "platform/wpobject.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>
#include <string_view>

namespace {

constexpr PCSZ kLocationApp = "PM_Workplace:Location";
constexpr PCSZ kAbstractApp = "PM_Abstract:Objects";
constexpr PCSZ kNoIdea = "No idea";

// A value of the user profile, or no bytes when it cannot be read.
std::vector<BYTE> ReadValue(PCSZ application, PCSZ key)
{
    ULONG size = 0;
    if (!PrfQueryProfileSize(HINI_USERPROFILE, application, key, &size) || size == 0)
        return {};
    std::vector<BYTE> value(size);
    if (!PrfQueryProfileData(HINI_USERPROFILE, application, key, value.data(), &size))
        return {};
    value.resize(std::min<std::size_t>(size, value.size()));
    return value;
}

// The title of the abstract object with this handle, cut to the result buffer.
void FindTitle(USHORT handle, std::array<char, 261>& result)
{
    std::array<char, 8> key{};
    std::snprintf(key.data(), key.size(), "%X", static_cast<unsigned>(handle));
    const std::vector<BYTE> record = ReadValue(kAbstractApp, key.data());
    const std::optional<std::string_view> title = FindRecordTitle(record);
    if (title)
        std::snprintf(result.data(), result.size(), "%.*s", static_cast<int>(title->size()), title->data());
    else
        std::snprintf(result.data(), result.size(), "%s", kNoIdea);
}

// The full path of the object, cut to the result buffer when it is longer.
void FindPath(PCSZ objectId, std::array<char, 261>& result)
{
    const HOBJECT object = WinQueryObject(objectId);
    if (object == NULLHANDLE ||
        (!WinQueryObjectPath(object, result.data(), static_cast<ULONG>(result.size())) && result[0] == '\0'))
        std::snprintf(result.data(), result.size(), "%s", kNoIdea);
}

} // namespace

std::vector<std::string> ReadKeyNames(HINI profile, PCSZ application)
{
    ULONG size = 0;
    if (!PrfQueryProfileSize(profile, application, nullptr, &size) || size == 0)
        return {};
    std::vector<char> buffer;
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (!PrfQueryProfileData(profile, application, nullptr, buffer.data(), &size))
        return {};

    // The walk consumes exactly the bytes delivered; a last name without its NUL ends there,
    // and an empty name, which would be an empty list item, is left out.
    std::vector<std::string> names;
    std::string_view rest(buffer.data(), std::min<std::size_t>(size, buffer.size()));
    while (!rest.empty()) {
        const std::string_view name = rest.substr(0, rest.find('\0'));
        if (!name.empty())
            names.emplace_back(name);
        rest.remove_prefix(std::min(rest.size(), name.size() + 1));
    }
    return names;
}

std::vector<std::string> ListObjectIds()
{
    return ReadKeyNames(HINI_USERPROFILE, kLocationApp);
}

ObjectIdentification IdentifyObjectId(PCSZ objectId)
{
    // A location that cannot be read leaves kind 0, so the object is looked for by its ID.
    std::array<BYTE, 4> location{};
    ULONG length = location.size();
    PrfQueryProfileData(HINI_USERPROFILE, kLocationApp, objectId, location.data(), &length);
    const auto handle = static_cast<USHORT>(location[0] | (location[1] << 8));
    const auto kind = static_cast<USHORT>(location[2] | (location[3] << 8));

    std::array<char, 261> result{};
    std::array<char, 50> caption{};
    if (kind == kAbstractObjectKind) {
        std::snprintf(caption.data(), caption.size(), "Object title info");
        FindTitle(handle, result);
    } else {
        std::snprintf(caption.data(), caption.size(), "Object path info");
        FindPath(objectId, result);
    }
    std::array<char, 360> text{};
    std::snprintf(text.data(), text.size(), "Objectid %s is \n%s", objectId, result.data());
    return {caption.data(), text.data()};
}
