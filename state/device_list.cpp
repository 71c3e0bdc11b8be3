/*
 * Devices are turned into lines of words told apart by position, and back. Saving writes the
 * complete list to the profile first and hands over the secrets only once that has succeeded.
 * Loading parses each key's line, then uses the parsed device to look up its secret.
 */
#include "state/device_list.h"

#include "platform/name_list.h"
#include "state/profile_bytes.h"

#include <charconv>

namespace {

// The words of a line, split at spaces; none holds a space, since neither an address nor a
// user name of these protocols does.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    // Runs of spaces count as one and trailing spaces add no word. The words are views into the
    // caller's text, so they are valid only as long as it is.
    while (!line.empty()) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        line.remove_prefix(start);
        const std::size_t end = std::min(line.find(' '), line.size());
        words.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return words;
}

// Reads link indexes separated by commas, refusing the whole list for one bad part: "2,5" gives 2
// and 5, while "2,,5", "0" and an empty list give nullopt. A comma at the very end is passed over,
// so "2," gives 2.
std::optional<std::vector<std::int32_t>> Indexes(std::string_view list)
{
    std::vector<std::int32_t> indexes;
    while (!list.empty()) {
        const std::size_t end = std::min(list.find(','), list.size());
        std::int32_t index = 0;
        const std::string_view part = list.substr(0, end);
        const auto [at, error] = std::from_chars(part.data(), part.data() + part.size(), index);
        // from_chars stops at the first character that is no digit and still reports success, so
        // the end is checked too; otherwise "5x" would pass as 5.
        if (error != std::errc{} || at != part.data() + part.size() || index <= 0)
            return std::nullopt;
        indexes.push_back(index);
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    if (indexes.empty())
        return std::nullopt;
    return indexes;
}

} // namespace

std::string DeviceLine(const devices::DeviceConfig& device)
{
    if (device.protocol == devices::Protocol::Upnp)
        return "upnp " + device.address;
    // An SNMP device needs at least one link here: the parser counts words, and a line that ends
    // after the address is refused.
    std::string line = device.version == devices::SnmpVersion::V3 ? "snmp v3 " + device.user + " " : "snmp v2c ";
    line += device.address + " ";
    for (std::size_t i = 0; i < device.links.size(); ++i)
        line += (i == 0 ? "" : ",") + std::to_string(device.links[i]);
    return line;
}

std::optional<devices::DeviceConfig> ParseDeviceLine(std::string_view line)
{
    const std::vector<std::string_view> words = Words(line);
    devices::DeviceConfig device;
    if (words.size() == 2 && words[0] == "upnp") {
        device.protocol = devices::Protocol::Upnp;
        device.address = words[1];
        return device;
    }
    device.protocol = devices::Protocol::Snmp;
    std::optional<std::vector<std::int32_t>> links;
    if (words.size() == 5 && words[0] == "snmp" && words[1] == "v3") {
        device.version = devices::SnmpVersion::V3;
        device.user = words[2];
        device.address = words[3];
        links = Indexes(words[4]);
    } else if (words.size() == 4 && words[0] == "snmp" && words[1] == "v2c") {
        device.version = devices::SnmpVersion::V2c;
        device.address = words[2];
        links = Indexes(words[3]);
    }
    // Still empty both when the words fit no SNMP form and when the index list was refused.
    if (!links)
        return std::nullopt;
    device.links = std::move(*links);
    return device;
}

std::vector<devices::DeviceConfig> LoadDevices()
{
    std::vector<devices::DeviceConfig> configured;
    const std::string keys = ReadProfileBytes(HINI_USERPROFILE, kDevicesApp, nullptr);
    for (const std::string_view key : SplitNameList(keys)) {
        const std::string name(key);
        // A line that does not parse is skipped, so the result can be shorter than the list of
        // keys.
        if (std::optional<devices::DeviceConfig> device =
                ParseDeviceLine(ReadProfileBytes(HINI_USERPROFILE, kDevicesApp, name.c_str()))) {
            device->secret = devices::FindSecret(*device);
            configured.push_back(std::move(*device));
        }
    }
    return configured;
}

std::optional<bool> SaveDevices(const std::vector<devices::DeviceConfig>& configured)
{
    std::vector<std::string> names;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < configured.size(); ++i) {
        names.push_back(std::to_string(i + 1));
        lines.push_back(DeviceLine(configured[i]));
    }
    // Pointers are taken only after both vectors are full, since growing them would move the
    // strings and leave earlier pointers dangling.
    std::vector<PRFKEYVALUE> keys;
    for (std::size_t i = 0; i < configured.size(); ++i)
        keys.push_back({names[i].c_str(), lines[i].data(), static_cast<ULONG>(lines[i].size())});
    // With no devices there are no keys to pass, so a null key removes the whole application
    // instead. Otherwise the old keys are replaced together, and going from three devices to two
    // leaves no "3" behind.
    const bool written =
        configured.empty() ? PrfWriteProfileData(HINI_USERPROFILE, kDevicesApp, nullptr, nullptr, 0) != FALSE
                           : PrfWriteProfileKeys(HINI_USERPROFILE, kDevicesApp, keys.data(),
                                                 static_cast<ULONG>(keys.size()), PRFWK_REPLACEAPP) != FALSE;
    if (!written)
        return std::nullopt;
    // The &= below does not short-circuit, so the remaining secrets are still kept after one has
    // missed the store.
    bool allStored = true;
    for (const devices::DeviceConfig& device : configured)
        if (device.protocol == devices::Protocol::Snmp)
            allStored &= devices::KeepSecret(device) == devices::SecretKept::InStore;
    return allStored;
}
