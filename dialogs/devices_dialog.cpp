/*
 * Lets the user choose which routers and SNMP agents are polled, and keeps that choice in the
 * profile. Router discovery and interface listing run on threads of their own, which put their
 * answer in asked under its mutex and post a message; the dialog procedure then copies the answer
 * into shown, which belongs to the main thread. A new device passes through AddDevice, and a
 * removed one through Remove; both refresh the list and call Apply, which saves the whole set and
 * restarts polling with it. WM_INITDLG sets up both structures, and WM_DESTROY waits for the
 * threads before it empties them.
 */
#include "dialogs/dialogs.h"
#include "dialogs/resource_ids.h"
#include "platform/devices.h"
#include "platform/pmcontrols.h"
#include "state/device_list.h"
#include "state/settings.h"
#include "state/thread_start.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

// Discovery and an agent's listing each run on a thread of their own, so the dialog answers
// keys while they wait; each posts one of these to the dialog when its answer is in.
constexpr ULONG UM_ROUTERSFOUND = WM_USER + 40;
constexpr ULONG UM_LINKSLISTED = WM_USER + 41;

// Long enough for a router on a busy network to answer, short enough to wait for on closing.
constexpr std::chrono::milliseconds kDiscoveryWait{1500};
// Closing the dialog waits for a running listing too, so a longer limit here can also make closing
// slower.
constexpr std::chrono::seconds kListingLimit{3};

// What the threads hand over, under the lock: the dialog they answer, the agent asked and the
// answers.
struct Asked {
    std::mutex mutex;
    HWND dialog = NULLHANDLE;
    std::vector<devices::FoundRouter> routers;
    devices::DeviceConfig agent;
    // No value means that the agent gave no answer, while an empty vector means that it answered
    // without interfaces; ShowLinks has a message for each case.
    std::optional<std::vector<devices::DeviceInterface>> links;
};
Asked asked;

// The threads running, waited for when the dialog goes. Main thread.
TID discoveryThread = 0;
TID listingThread = 0;

// What the dialog shows, on the main thread: the devices configured, the routers found and the
// interfaces of the agent listed last, each in its list's order.
struct DevicesShown {
    // An item's position in its list box is its index in the vector, which is how Chosen finds the
    // entry. Change a vector and its list box together, or a selection will stand for the wrong
    // device.
    std::vector<devices::DeviceConfig> configured;
    std::vector<devices::FoundRouter> routers;
    // The agent that links came from, which may no longer be the one in the fields; AddChosenLink
    // compares the two.
    devices::DeviceConfig agent;
    std::vector<devices::DeviceInterface> links;
};
DevicesShown shown;

void DiscoverApart(ULONG)
{
    // The search runs before the lock is taken, so the main thread can use asked in the meantime.
    std::vector<devices::FoundRouter> routers = devices::DiscoverRouters(kDiscoveryWait);
    const std::scoped_lock lock(asked.mutex);
    // The answer is stored before the message is posted, so ShowRouters finds it in place when it
    // runs.
    asked.routers = std::move(routers);
    WinPostMsg(asked.dialog, UM_ROUTERSFOUND, 0, 0);
}

void ListApart(ULONG)
{
    devices::DeviceConfig agent;
    {
        // The agent is copied so that the lock is free during the network request; holding it
        // would block the main thread wherever it takes the same lock.
        const std::scoped_lock lock(asked.mutex);
        agent = asked.agent;
    }
    std::optional<std::vector<devices::DeviceInterface>> links = devices::ListInterfaces(agent, kListingLimit);
    const std::scoped_lock lock(asked.mutex);
    asked.links = std::move(links);
    WinPostMsg(asked.dialog, UM_LINKSLISTED, 0, 0);
}

// Zero stands for no thread, so a second call returns at once. Do not call this while holding
// asked.mutex: the threads need that lock to hand over their answer and finish.
void WaitFor(TID& thread)
{
    if (thread != 0)
        DosWaitThread(&thread, DCWW_WAIT);
    thread = 0;
}

void Say(HWND dialog, ULONG id, const std::string& text)
{
    WinSetDlgItemText(dialog, id, text.c_str());
}

std::string FieldText(HWND dialog, ULONG id)
{
    // Holds at most 255 characters and the terminating zero; longer text is cut. The array starts
    // zeroed, so an empty field gives an empty string.
    std::array<char, 256> text{};
    WinQueryWindowText(WinWindowFromID(dialog, id), static_cast<LONG>(text.size()), text.data());
    return text.data();
}

// The item chosen in a list of the dialog, when it stands for one of count entries.
std::optional<std::size_t> Chosen(HWND dialog, ULONG list, std::size_t count)
{
    // The cast to a signed SHORT turns the list's "nothing selected" answer into -1, which the
    // test below rejects along with an index past the entries.
    const auto index = static_cast<SHORT>(LONGFROMMR(
        WinSendMsg(WinWindowFromID(dialog, list), LM_QUERYSELECTION, MPFROMSHORT(static_cast<USHORT>(LIT_FIRST)), 0)));
    if (index < 0 || static_cast<std::size_t>(index) >= count)
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

void FillList(HWND dialog, ULONG id, const std::vector<std::string>& items)
{
    const HWND list = WinWindowFromID(dialog, id);
    // Item 0 is deleted until none is left, since the remaining items move up after each deletion.
    while (LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)) > 0)
        WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(0), 0);
    for (const std::string& item : items)
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), MPFROMP(item.c_str()));
    // The first item is selected so that Add, Remove or Enter has an entry to work on without a
    // further choice.
    if (!items.empty())
        WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
}

std::string Dotted(const std::array<std::uint8_t, 4>& address)
{
    return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." + std::to_string(address[2]) + "." +
           std::to_string(address[3]);
}

std::string DeviceItem(const devices::DeviceConfig& device)
{
    if (device.protocol == devices::Protocol::Upnp)
        return "Router " + device.address;
    std::string item = device.version == devices::SnmpVersion::V3 ? "SNMPv3 " + device.user + "@" + device.address
                                                                  : "SNMPv2c " + device.address;
    for (std::size_t i = 0; i < device.links.size(); ++i)
        item += (i == 0 ? ": interface " : ", ") + std::to_string(device.links[i]);
    return item;
}

std::string LinkItem(const devices::DeviceInterface& link)
{
    std::string item = std::to_string(link.index) + ": " + link.description;
    if (!link.alias.empty() && link.alias != link.description)
        item += " (" + link.alias + ")";
    if (link.address != std::array<std::uint8_t, 4>{})
        item += " " + Dotted(link.address);
    if (link.state == devices::LinkState::Down)
        item += " down";
    return item;
}

// Makes one text for each entry and keeps their order, which Chosen relies on.
template <typename Entry, typename Text>
std::vector<std::string> Items(const std::vector<Entry>& entries, Text text)
{
    std::vector<std::string> items;
    std::ranges::transform(entries, std::back_inserter(items), text);
    return items;
}

void ShowConfigured(HWND dialog)
{
    FillList(dialog, kCtlDevShown, Items(shown.configured, DeviceItem));
    WinEnableWindow(WinWindowFromID(dialog, kCtlDevRemove), shown.configured.empty() ? FALSE : TRUE);
}

void ShowRouters(HWND dialog)
{
    {
        const std::scoped_lock lock(asked.mutex);
        shown.routers = asked.routers;
    }
    // The message is posted near the thread's end, so this wait is short; it also resets the
    // thread's id.
    WaitFor(discoveryThread);
    FillList(dialog, kCtlDevFound, Items(shown.routers, [](const devices::FoundRouter& router) {
                 return router.host.empty() ? router.address : router.host + " " + router.address;
             }));
    Say(dialog, kCtlDevFoundStatus, shown.routers.empty() ? "No router answered on the local network." : "");
}

// The SNMP agent the fields name, without interfaces.
devices::DeviceConfig AgentOfFields(HWND dialog)
{
    devices::DeviceConfig agent;
    agent.protocol = devices::Protocol::Snmp;
    agent.address = FieldText(dialog, kCtlDevHost);
    const bool v2c = LONGFROMMR(WinSendMsg(WinWindowFromID(dialog, kCtlDevV2c), BM_QUERYCHECK, 0, 0)) != 0;
    agent.version = v2c ? devices::SnmpVersion::V2c : devices::SnmpVersion::V3;
    // For v2c the user stays empty, so text left in that field cannot make SameAgent see two
    // different agents.
    if (!v2c)
        agent.user = FieldText(dialog, kCtlDevUser);
    agent.secret = FieldText(dialog, kCtlDevSecret);
    return agent;
}

// What is missing before the agent can be asked; empty when nothing is.
std::string AgentProblem(const devices::DeviceConfig& agent)
{
    // An empty string counts as blank too, because nothing other than a space is found in it.
    const auto blank = [](const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; };
    if (blank(agent.address))
        return "Give the SNMP host.";
    if (agent.address.find(' ') != std::string::npos)
        return "A host name has no spaces.";
    if (agent.version == devices::SnmpVersion::V3 && (blank(agent.user) || agent.user.find(' ') != std::string::npos))
        return "SNMPv3 asks for a user, one word.";
    if (agent.secret.empty())
        return agent.version == devices::SnmpVersion::V3 ? "SNMPv3 asks for the user's passphrase."
                                                         : "SNMP v2c asks for the community.";
    return {};
}

void ListLinks(HWND dialog)
{
    const devices::DeviceConfig agent = AgentOfFields(dialog);
    if (const std::string problem = AgentProblem(agent); !problem.empty()) {
        Say(dialog, kCtlDevMessage, problem);
        return;
    }
    {
        // The agent must be in place before the thread starts, as ListApart reads it first.
        const std::scoped_lock lock(asked.mutex);
        asked.agent = agent;
    }
    if (!StartThread(listingThread, ListApart, "interface listing"))
        return;
    // Disabled until ShowLinks runs, so that a second listing cannot overwrite the thread's id or
    // the agent being asked.
    WinEnableWindow(WinWindowFromID(dialog, kCtlDevListLinks), FALSE);
    Say(dialog, kCtlDevMessage, "Asking " + agent.address + " for its interfaces...");
}

void ShowLinks(HWND dialog)
{
    std::optional<std::vector<devices::DeviceInterface>> links;
    {
        const std::scoped_lock lock(asked.mutex);
        // Taken from what was asked and not from the fields, which the user may have edited during
        // the wait.
        shown.agent = asked.agent;
        links = std::move(asked.links);
    }
    // The old thread is waited for before the button is enabled again, so listingThread is free
    // for the next start.
    WaitFor(listingThread);
    WinEnableWindow(WinWindowFromID(dialog, kCtlDevListLinks), TRUE);
    // value_or copies here, so links can still be examined for the message below.
    shown.links = links.value_or(std::vector<devices::DeviceInterface>{});
    FillList(dialog, kCtlDevLinks, Items(shown.links, LinkItem));
    if (!links)
        Say(dialog, kCtlDevMessage, shown.agent.address + " did not answer, or refused the user or secret.");
    else if (links->empty())
        Say(dialog, kCtlDevMessage, shown.agent.address + " has no interfaces to show.");
    else
        Say(dialog, kCtlDevMessage, "Choose an interface and Add it; add more one by one.");
}

// Secret and interfaces are left out on purpose: another interface of the same agent, even with a
// new passphrase, joins the existing entry.
bool SameAgent(const devices::DeviceConfig& a, const devices::DeviceConfig& b)
{
    return a.protocol == b.protocol && a.address == b.address && a.version == b.version && a.user == b.user;
}

// Saves the devices and asks them from now on; what became of them, for the message line.
std::string Apply(bool withSecret)
{
    // No value means the profile was not written; otherwise the flag tells whether the secret
    // store took the secrets. Polling starts with the new set in either case, at an interval of at
    // least one second.
    const std::optional<bool> stored = SaveDevices(shown.configured);
    devices::StartPolling(shown.configured, std::chrono::seconds{std::max<LONG>(settings.winInt, 1)});
    if (!stored)
        return "The devices could not be saved: the profile cannot be written.";
    if (!withSecret)
        return "Saved.";
    return *stored ? "Saved; the secret is kept in the desktop's secret store."
                   : "Saved. No secret service answers: the secret is kept only while Tarnwick runs.";
}

// Adds the device, or the interface to a device already shown; the message line says how it went.
void AddDevice(HWND dialog, devices::DeviceConfig device)
{
    const bool withSecret = device.protocol == devices::Protocol::Snmp;
    const auto same = std::ranges::find_if(shown.configured, [&](const devices::DeviceConfig& configured) {
        return SameAgent(configured, device);
    });
    if (same == shown.configured.end()) {
        // Only this branch moves from device; the others still read its links and secret.
        shown.configured.push_back(std::move(device));
    } else if (device.links.empty() || std::ranges::find(same->links, device.links.front()) != same->links.end()) {
        Say(dialog, kCtlDevMessage, "It is shown already.");
        return;
    } else {
        // Adding interface 5 to an agent shown with 2 gives 2 and 5 in one entry, and the secret
        // typed last replaces the earlier one. Adding 2 again ends above, with nothing saved and
        // polling not restarted.
        same->links.push_back(device.links.front());
        same->secret = device.secret;
    }
    ShowConfigured(dialog);
    Say(dialog, kCtlDevMessage, Apply(withSecret));
}

void AddFoundRouter(HWND dialog)
{
    const std::optional<std::size_t> chosen = Chosen(dialog, kCtlDevFound, shown.routers.size());
    if (!chosen) {
        Say(dialog, kCtlDevMessage, "Choose a router found, give one by its address, or give an SNMP host.");
        return;
    }
    AddDevice(dialog, {devices::Protocol::Upnp, shown.routers[*chosen].address, {}, "", "", {}});
}

void AddRouterByAddress(HWND dialog)
{
    const std::string address = FieldText(dialog, kCtlDevRouter);
    // rfind from position 0 tests only the beginning of the text, and the match is case-sensitive.
    if (address.rfind("http://", 0) != 0 || address.find(' ') != std::string::npos) {
        Say(dialog, kCtlDevMessage, "A router's description address is as http://192.168.1.1:5000/rootDesc.xml.");
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, kCtlDevRouter));
        return;
    }
    if (!devices::MayAskRouterAt(address)) {
        Say(dialog, kCtlDevMessage,
            "A router is asked only at an address of a local network (10., 172.16-31., 192.168., 100.64-127., "
            "169.254.) or of this machine.");
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, kCtlDevRouter));
        return;
    }
    // Cleared once the address is accepted, because Add prefers this field and would otherwise
    // take the same router on the next press.
    Say(dialog, kCtlDevRouter, "");
    AddDevice(dialog, {devices::Protocol::Upnp, address, {}, "", "", {}});
}

void AddChosenLink(HWND dialog)
{
    const std::optional<std::size_t> chosen = Chosen(dialog, kCtlDevLinks, shown.links.size());
    // If the host, version or user was edited after the listing, the interfaces belong to another
    // agent and must be listed again.
    if (!chosen || !SameAgent(shown.agent, AgentOfFields(dialog))) {
        Say(dialog, kCtlDevMessage, "List the host's interfaces and choose one.");
        return;
    }
    // Carries the secret the listing was made with, not one typed since.
    devices::DeviceConfig device = shown.agent;
    device.links = {shown.links[*chosen].index};
    AddDevice(dialog, std::move(device));
}

// Add takes what the user gave: a router's address typed in, else an SNMP host, else the
// router chosen among those found.
void Add(HWND dialog)
{
    // A lone space counts as an address here, and AddRouterByAddress then rejects it with its
    // message.
    if (!FieldText(dialog, kCtlDevRouter).empty())
        AddRouterByAddress(dialog);
    else if (!FieldText(dialog, kCtlDevHost).empty())
        AddChosenLink(dialog);
    else
        AddFoundRouter(dialog);
}

void Remove(HWND dialog)
{
    const std::optional<std::size_t> chosen = Chosen(dialog, kCtlDevShown, shown.configured.size());
    if (!chosen)
        return;
    const auto gone = shown.configured.begin() + static_cast<std::ptrdiff_t>(*chosen);
    // The secret is forgotten before the erase, which destroys the entry that names it.
    if (gone->protocol == devices::Protocol::Snmp)
        devices::ForgetSecret(*gone);
    shown.configured.erase(gone);
    ShowConfigured(dialog);
    Say(dialog, kCtlDevMessage, Apply(false));
}

void Open(HWND dialog)
{
    shown = {};
    shown.configured = LoadDevices();
    ShowConfigured(dialog);
    {
        const std::scoped_lock lock(asked.mutex);
        // Set before discovery starts, since the thread posts its answer to this window.
        asked.dialog = dialog;
        asked.routers.clear();
    }
    if (StartThread(discoveryThread, DiscoverApart, "router discovery"))
        Say(dialog, kCtlDevFoundStatus, "Looking for routers...");
}

// The threads' answers go to no dialog once this one is gone.
void Close()
{
    // Both waits come before the lock. With the lock held, a thread still storing its answer would
    // wait for this one while this one waits for it.
    WaitFor(discoveryThread);
    WaitFor(listingThread);
    {
        const std::scoped_lock lock(asked.mutex);
        asked.dialog = NULLHANDLE;
        asked.routers.clear();
        asked.agent = {};
        asked.links.reset();
    }
    // The secrets typed stay with the devices configured only.
    shown = {};
}

} // namespace

MRESULT DevicesDialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        Open(dialog);
        break;
    case WM_DESTROY:
        Close();
        break;
    case UM_ROUTERSFOUND:
        ShowRouters(dialog);
        return 0;
    case UM_LINKSLISTED:
        ShowLinks(dialog);
        return 0;
    case WM_CONTROL:
        // Enter on a router found or on an interface adds it.
        if (SHORT2FROMMP(mp1) == LN_ENTER && SHORT1FROMMP(mp1) == kCtlDevFound)
            AddFoundRouter(dialog);
        else if (SHORT2FROMMP(mp1) == LN_ENTER && SHORT1FROMMP(mp1) == kCtlDevLinks)
            AddChosenLink(dialog);
        return 0;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case kCtlDevAdd:
            Add(dialog);
            return 0;
        case kCtlDevRemove:
            Remove(dialog);
            return 0;
        case kCtlDevListLinks:
            ListLinks(dialog);
            return 0;
        // OK and Close have no case here; they go on to WinDefDlgProc, which dismisses the dialog.
        default:
            break;
        }
        break;
    default:
        break;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
