// The profile operations over the profile files. Each call finds the profile its handle names,
// then reads or changes it; the user profile is found by its path, which the environment may
// move between calls.
#include "platform/prf.h"

#include "platform/base/codepage.h"
#include "platform/core/process/last_error.h"
#include "platform/name_list.h"
#include "platform/objects/object_profile.h"
#include "platform/profile/damage_notices.h"
#include "platform/profile/profile_file.h"
#include "platform/profile/profile_handles.h"
#include "platform/base/profile_paths.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace {

using platform::ProfileData;
using platform::ProfileFile;

// Values larger than this are refused: no caller stores more than a few hundred bytes, and the
// whole profile is rewritten on every write.
constexpr ULONG kMaxValueSize = 1 << 20;

BOOL Fail(USHORT code)
{
    platform::SetLastError(code);
    return FALSE;
}

std::shared_ptr<ProfileFile> UserProfile()
{
    static std::mutex mutex;
    static std::shared_ptr<ProfileFile> file;
    const std::string path = platform::UserProfilePath();
    const std::lock_guard lock(mutex);
    if (file == nullptr || file->Path() != path)
        file = std::make_shared<ProfileFile>(path, platform::ProfileDirectory::CreatedOnWrite);
    return file;
}

std::shared_ptr<ProfileFile> Resolve(HINI hini)
{
    return hini == HINI_USERPROFILE ? UserProfile() : platform::OpenProfiles().Find(hini);
}

// Names, each followed by its NUL, and no empty name after the last.
template <typename Map>
std::string NameList(const Map& map)
{
    std::string list;
    for (const auto& entry : map.Entries())
        AppendToNameList(list, entry.name);
    return list;
}

// The user profile's applications: the file's, less those the catalogue stands for, then the
// catalogue's own.
std::string UserAppNames(const ProfileData& data)
{
    std::string list;
    for (const auto& entry : data.Apps().Entries()) {
        if (!platform::IsCatalogueApp(entry.name.c_str()))
            AppendToNameList(list, entry.name);
    }
    for (const std::string& name : platform::CatalogueAppNames())
        AppendToNameList(list, name);
    return list;
}

// The bytes a query delivers: a value, the key names of an application, or the application
// names. nullopt when the application or key does not exist.
std::optional<std::string> Lookup(HINI hini, const ProfileData& data, PCSZ app, PCSZ key)
{
    if (app == nullptr)
        return hini == HINI_USERPROFILE ? UserAppNames(data) : NameList(data.Apps());
    const platform::ProfileApp* keys = data.Apps().Find(app);
    if (keys == nullptr)
        return std::nullopt;
    if (key == nullptr)
        return NameList(*keys);
    const std::string* value = keys->Find(key);
    return value == nullptr ? std::nullopt : std::optional<std::string>(*value);
}

// Shared start of both queries: the bytes the query names, or the error that stops it.
std::optional<std::string> Query(HINI hini, PCSZ app, PCSZ key)
{
    // The desktop objects' catalogue is served from the host's objects, whatever the user's
    // file holds under the same names and even when that file cannot be read.
    if (hini == HINI_USERPROFILE && platform::IsCatalogueApp(app)) {
        auto bytes = platform::CatalogueLookup(app, key);
        if (!bytes)
            Fail(PMERR_NOT_FOUND);
        return bytes;
    }
    const auto file = Resolve(hini);
    if (file == nullptr) {
        Fail(PMERR_INVALID_INI_FILE_HANDLE);
        return std::nullopt;
    }
    const auto data = file->Read();
    if (data == nullptr) {
        Fail(PMERR_OPEN_INI_FILE);
        return std::nullopt;
    }
    auto bytes = Lookup(hini, *data, app, key);
    if (!bytes)
        Fail(PMERR_NOT_FOUND);
    return bytes;
}

} // namespace

HINI PrfOpenProfile(HAB /*hab*/, PCSZ pszFileName)
{
    if (pszFileName == nullptr || *pszFileName == '\0') {
        Fail(PMERR_INVALID_PARAMETERS);
        return NULLHANDLE;
    }
    auto file = std::make_shared<ProfileFile>(pszFileName, platform::ProfileDirectory::Existing);
    if (!file->Create()) {
        Fail(PMERR_OPEN_INI_FILE);
        return NULLHANDLE;
    }
    const HINI hini = platform::OpenProfiles().Add(std::move(file));
    if (hini == NULLHANDLE)
        Fail(PMERR_OPEN_INI_FILE);
    return hini;
}

BOOL PrfQueryProfile(HAB /*hab*/, PRFPROFILE* pPrfProfile)
{
    if (pPrfProfile == nullptr)
        return Fail(PMERR_INVALID_PARAMETERS);
    const std::string user = platform::UserProfilePath();
    const auto fits = [](const std::string& path, ULONG room, PSZ buffer) {
        return buffer != nullptr && path.size() < room;
    };
    const bool copied = fits(user, pPrfProfile->cchUserName, pPrfProfile->pszUserName) &&
                        fits({}, pPrfProfile->cchSysName, pPrfProfile->pszSysName);
    if (copied) {
        std::memcpy(pPrfProfile->pszUserName, user.c_str(), user.size() + 1);
        pPrfProfile->pszSysName[0] = '\0';
    }
    pPrfProfile->cchUserName = static_cast<ULONG>(user.size() + 1);
    pPrfProfile->cchSysName = 1;
    return copied ? TRUE : Fail(PMERR_BUFFER_TOO_SMALL);
}

BOOL PrfCloseProfile(HINI hini)
{
    return platform::OpenProfiles().Remove(hini) != nullptr ? TRUE : Fail(PMERR_INVALID_INI_FILE_HANDLE);
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, ULONG* pulReqLen)
{
    if (pulReqLen == nullptr)
        return Fail(PMERR_INVALID_PARAMETERS);
    const auto bytes = Query(hini, pszApp, pszKey);
    if (!bytes)
        return FALSE;
    *pulReqLen = static_cast<ULONG>(bytes->size());
    return TRUE;
}

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, void* pBuffer, ULONG* pulBufferMax)
{
    if (pBuffer == nullptr || pulBufferMax == nullptr)
        return Fail(PMERR_INVALID_PARAMETERS);
    const auto bytes = Query(hini, pszApp, pszKey);
    if (!bytes)
        return FALSE;
    const std::size_t delivered = std::min<std::size_t>(*pulBufferMax, bytes->size());
    std::memcpy(pBuffer, bytes->data(), delivered);
    *pulBufferMax = static_cast<ULONG>(delivered);
    return TRUE;
}

namespace {

// Empty names are refused: an empty key would read back as a lone NUL in the key list, where
// callers take it for the end of the list.
bool ValidKey(PCSZ key)
{
    return key != nullptr && *key != '\0';
}

bool ValidValue(const void* data, ULONG length)
{
    return data == nullptr || length <= kMaxValueSize;
}

// Applies change to the profile in one replacement of its file.
BOOL UpdateProfile(HINI hini, PCSZ app, const std::function<bool(ProfileData&)>& change)
{
    // The catalogue is the host's, computed on every read; it is never written to the file.
    if (hini == HINI_USERPROFILE && platform::IsCatalogueApp(app))
        return Fail(PMERR_INI_WRITE_FAIL);
    const auto file = Resolve(hini);
    if (file == nullptr)
        return Fail(PMERR_INVALID_INI_FILE_HANDLE);
    return file->Update(change) ? TRUE : Fail(PMERR_INI_WRITE_FAIL);
}

// Sets the value; false when it is already the stored one, so an unchanged file is not
// rewritten.
bool SetValue(ProfileData& data, const std::string& app, PCSZ key, const void* value, ULONG length)
{
    const std::string_view bytes(static_cast<const char*>(value), length);
    if (const std::string* old = data.Find(app, key); old != nullptr && *old == bytes)
        return false;
    data.Set(app, key, bytes);
    return true;
}

} // namespace

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG cchDataLen)
{
    if (!ValidKey(pszApp) || (pszKey != nullptr && !ValidKey(pszKey)) || (pszKey == nullptr && pData != nullptr) ||
        !ValidValue(pData, cchDataLen))
        return Fail(PMERR_INVALID_PARAMETERS);
    const std::string app(pszApp);
    return UpdateProfile(hini, pszApp, [&](ProfileData& data) {
        if (pszKey == nullptr)
            return data.EraseApp(app);
        if (pData == nullptr)
            return data.EraseKey(app, pszKey);
        return SetValue(data, app, pszKey, pData, cchDataLen);
    });
}

BOOL PrfWriteProfileKeys(HINI hini, PCSZ pszApp, const PRFKEYVALUE* keys, ULONG count, ULONG flOptions)
{
    if (!ValidKey(pszApp) || (keys == nullptr && count > 0))
        return Fail(PMERR_INVALID_PARAMETERS);
    const std::span<const PRFKEYVALUE> given(keys, count);
    const auto valid = [](const PRFKEYVALUE& k) {
        return ValidKey(k.pszKey) && k.pData != nullptr && ValidValue(k.pData, k.cbData);
    };
    if (!std::ranges::all_of(given, valid))
        return Fail(PMERR_INVALID_PARAMETERS);
    const std::string app(pszApp);
    return UpdateProfile(hini, pszApp, [&](ProfileData& data) {
        if (flOptions & PRFWK_REPLACEAPP) {
            // Compared as a whole, so a list written again unchanged leaves the file alone.
            ProfileData wanted = data;
            wanted.EraseApp(app);
            for (const PRFKEYVALUE& k : given)
                wanted.Set(app, k.pszKey, std::string_view(static_cast<const char*>(k.pData), k.cbData));
            if (wanted == data)
                return false;
            data = std::move(wanted);
            return true;
        }
        bool changed = false;
        for (const PRFKEYVALUE& k : given)
            changed = SetValue(data, app, k.pszKey, k.pData, k.cbData) || changed;
        return changed;
    });
}

BOOL PrfQueryWriteFailure(PSZ pszReason, ULONG cbReason)
{
    if (!platform::CopyAsCp850(platform::LatestWriteFailure(), pszReason, cbReason)) {
        platform::SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    return TRUE;
}

BOOL PrfTakeDamageNotice(PSZ pszNotice, ULONG cbNotice)
{
    // Checked before the notice is taken, so a call that cannot deliver it loses none.
    if (pszNotice == nullptr || cbNotice == 0) {
        platform::SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    platform::CopyAsCp850(platform::TakeDamageNotice().value_or(""), pszNotice, cbNotice);
    return TRUE;
}
