/*
 * Answers profile reads by building the asked application's whole key list from a fresh catalogue
 * snapshot, then picking one value or joining the names. Nothing is kept between calls, so two
 * reads may differ when the host's objects change.
 */
#include "platform/objects/object_profile.h"

#include "platform/name_list.h"
#include "platform/objects/object_catalogue.h"
#include "platform/objects/object_records.h"

#include <string_view>

namespace platform {

namespace {

constexpr std::string_view kLocationApp = kObjectLocationApp;
constexpr std::string_view kAbstractApp = kAbstractObjectsApp;

// One application's keys and values, in catalogue order.
struct CatalogueKey {
    std::string name;
    std::string value;
};

// Any name other than kLocationApp is treated as kAbstractApp, so a name must have passed
// IsCatalogueApp before it gets here.
std::vector<CatalogueKey> Keys(std::string_view app)
{
    std::vector<CatalogueKey> keys;
    for (const CatalogueEntry& entry : CatalogueSnapshot()) {
        if (app == kLocationApp) {
            keys.push_back({entry.object.id, LocationBytes(entry.handle)});
        } else if (entry.object.kind == ObjectKind::Abstract) {
            // AbstractObjectRecord needs a title that is not empty, so the ID stands in for a
            // missing one.
            const std::string& title = entry.object.title.empty() ? entry.object.id : entry.object.title;
            keys.push_back({AbstractRecordKey(LocationNumber(entry.handle)),
                            AbstractObjectRecord(kApplicationClass, title)});
        }
    }
    return keys;
}

} // namespace

bool IsCatalogueApp(PCSZ app)
{
    return app != nullptr && (app == kLocationApp || app == kAbstractApp);
}

std::optional<std::string> CatalogueLookup(PCSZ app, PCSZ key)
{
    // app must not be null, as it becomes a string_view here; key may be.
    const std::vector<CatalogueKey> keys = Keys(app);
    if (key != nullptr) {
        for (const CatalogueKey& entry : keys) {
            if (entry.name == key)
                return entry.value;
        }
        return std::nullopt;
    }
    if (keys.empty())
        return std::nullopt;
    std::string names;
    for (const CatalogueKey& entry : keys)
        AppendToNameList(names, entry.name);
    return names;
}

std::vector<std::string> CatalogueAppNames()
{
    std::vector<std::string> names;
    for (const std::string_view app : {kLocationApp, kAbstractApp}) {
        // With folders but no applications, only kLocationApp is listed.
        if (!Keys(app).empty())
            names.emplace_back(app);
    }
    return names;
}

} // namespace platform
