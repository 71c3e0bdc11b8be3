// Devices' secrets in the desktop's secret store (the Secret Service over D-Bus, through
// libsecret); where no store answers, in this process alone until it ends.
#include "platform/devices.h"

#include <libsecret/secret.h>

#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace devices {

namespace {

// The schema is a function-local static, built once even when threads race to the first call, and
// the pointer stays valid for the life of the process. The entry with the null name ends the
// attribute list.
const SecretSchema* Schema()
{
    static const SecretSchema schema{"org.example.tarnwick.Device",
                                     SECRET_SCHEMA_NONE,
                                     {{"protocol", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      {"address", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                     0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

const char* ProtocolName(Protocol protocol)
{
    // These words are part of what a stored secret is found by, so changing one would leave the
    // secrets already in the store unreachable.
    return protocol == Protocol::Upnp ? "upnp" : "snmp";
}

using Key = std::tuple<Protocol, std::string, std::string>;

// The key takes the same three fields as the store's attributes, so the map and the store tell
// devices apart alike: the same address under another user is another entry.
Key KeyOf(const DeviceConfig& device)
{
    return {device.protocol, device.address, device.user};
}

// The secrets no store took, for this run.
std::mutex runSecretsMutex;
// Read and written only under runSecretsMutex.
std::map<Key, std::string> runSecrets;

} // namespace

// Tries the store first, and falls back to the map when it fails for whatever reason; the result
// tells the caller which of the two holds the secret.
SecretKept KeepSecret(const DeviceConfig& device)
{
    const std::string label = std::string("Tarnwick: ") + ProtocolName(device.protocol) + " " + device.address;
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       device.secret.c_str(), nullptr, &error, "protocol",
                                                       ProtocolName(device.protocol), "address", device.address.c_str(),
                                                       "user", device.user.c_str(), nullptr);
    // The error says which service failed, never the secret; it is not shown.
    if (error != nullptr)
        g_error_free(error);
    // Locked only now, so a store that is slow to answer does not hold up other threads at the
    // map.
    const std::scoped_lock lock(runSecretsMutex);
    if (stored) {
        // FindSecret looks in the map first, so an older secret left here would hide the one just
        // stored.
        runSecrets.erase(KeyOf(device));
        return SecretKept::InStore;
    }
    runSecrets[KeyOf(device)] = device.secret;
    return SecretKept::ForThisRun;
}

std::string FindSecret(const DeviceConfig& device)
{
    {
        const std::scoped_lock lock(runSecretsMutex);
        if (const auto kept = runSecrets.find(KeyOf(device)); kept != runSecrets.end())
            return kept->second;
    }
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "protocol", ProtocolName(device.protocol),
                                               "address", device.address.c_str(), "user", device.user.c_str(), nullptr);
    if (error != nullptr)
        g_error_free(error);
    // Null means either no matching entry or a failed lookup; the caller gets an empty string for
    // both.
    if (found == nullptr)
        return {};
    std::string secret(found);
    secret_password_free(found);
    return secret;
}

// Clears both places, since one device can have an older secret in the store and a newer one in
// the map, after a later store call failed.
void ForgetSecret(const DeviceConfig& device)
{
    {
        const std::scoped_lock lock(runSecretsMutex);
        runSecrets.erase(KeyOf(device));
    }
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "protocol", ProtocolName(device.protocol), "address",
                               device.address.c_str(), "user", device.user.c_str(), nullptr);
    if (error != nullptr)
        g_error_free(error);
}

} // namespace devices
