#include "dialogs/object_id_catalogue.h"

#include "dialogs/title_walk.h"
#include "platform/byte_order.h"
#include "platform/name_list.h"
#include "platform/wpobject.h"
#include "state/profile_bytes.h"
#include "state/shown_object_id.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

constexpr PCSZ kNoIdea = "No idea";

// The title of the abstract object with this handle, cut to the result buffer.
void FindTitle(USHORT handle, std::array<char, 261>& result)
{
    const std::string record =
        ReadProfileBytes(HINI_USERPROFILE, kAbstractObjectsApp, AbstractRecordKey(handle).c_str());
    const std::optional<std::string_view> title =
        FindRecordTitle({reinterpret_cast<const BYTE*>(record.data()), record.size()});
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
    // An empty name, which would be an empty list item, is left out.
    const std::string list = ReadProfileBytes(profile, application, nullptr);
    std::vector<std::string> names;
    for (const std::string_view name : SplitNameList(list)) {
        if (!name.empty())
            names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> ListObjectIds()
{
    return ReadKeyNames(HINI_USERPROFILE, kObjectLocationApp);
}

ObjectIdentification IdentifyObjectId(PCSZ objectId)
{
    // A location that cannot be read leaves kind 0, so the object is looked for by its ID.
    std::array<BYTE, 4> stored{};
    ULONG length = stored.size();
    PrfQueryProfileData(HINI_USERPROFILE, kObjectLocationApp, objectId, stored.data(), &length);
    const ULONG location = LoadLe<ULONG>(stored.data());

    std::array<char, 261> result{};
    std::array<char, 50> caption{};
    if (LocationKind(location) == kAbstractObjectKind) {
        std::snprintf(caption.data(), caption.size(), "Object title info");
        FindTitle(LocationNumber(location), result);
    } else {
        std::snprintf(caption.data(), caption.size(), "Object path info");
        FindPath(objectId, result);
    }
    std::array<char, 360> text{};
    std::snprintf(text.data(), text.size(), "Objectid %s is \n%s", ShownObjectId(objectId).c_str(), result.data());
    return {caption.data(), text.data()};
}
