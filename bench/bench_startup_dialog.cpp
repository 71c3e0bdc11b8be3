// How long the Startup-objects dialog takes to open with a long list of object IDs: from the
// load, through the filling of both lists in WM_INITDLG and the first turn of the event loop,
// to a drawing of the whole dialog, on Qt's offscreen display. The argument is the number of
// IDs stored in the list; the available list holds the desktop's objects, from desktop entries
// the benchmark writes into a private desktop of its own.
//   bench_startup_dialog               a handful of desktop entries
//   bench_startup_dialog --entries=N   N desktop entries, so the available list is long too
#include "dialogs/animation.h"
#include "dialogs/dialogs.h"
#include "dialogs/resource_ids.h"
#include "dialogs/resources.h"
#include "platform/pmcontrols.h"
#include "platform/pmwin.h"
#include "platform/prf.h"
#include "state/globals.h"
#include "state/object_list.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kEntriesOption = "--entries=";

std::string Stem(long number)
{
    std::array<char, 32> stem{};
    std::snprintf(stem.data(), stem.size(), "bench-%05ld", number);
    return stem.data();
}

// The desktop of the benchmark: only its own entries, no session bus, the user profile and
// the list beside it in its own folder. Set before GIO is first used.
void MakePrivateDesktop(const std::filesystem::path& dir, long entries)
{
    const auto set = [&](const char* name, const std::filesystem::path& path) {
        std::filesystem::create_directories(path);
        ::setenv(name, path.c_str(), 1);
    };
    set("HOME", dir / "home");
    set("XDG_DATA_HOME", dir / "data");
    set("XDG_DATA_DIRS", dir / "system-data");
    set("XDG_CONFIG_HOME", dir / "xdg-config");
    set("XDG_CONFIG_DIRS", dir / "system-config");
    set("TARNWICK_CONFIG_DIR", dir / "config");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir / "no-bus").string()).c_str(), 1);
    const std::filesystem::path applications = dir / "data" / "applications";
    std::filesystem::create_directories(applications);
    for (long entry = 0; entry < entries; ++entry)
        std::ofstream(applications / (Stem(entry) + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=" << Stem(entry) << "\nExec=/usr/bin/true\n";
}

// Replaces the stored list by count IDs in one write.
bool StoreList(long count)
{
    std::vector<std::string> ids;
    for (long number = 0; number < count; ++number)
        ids.push_back((number % 2 == 0 ? "<APP:" : "<FOLDER:") + Stem(number) + ">");
    constexpr LONG kColour = 0;
    std::vector<PRFKEYVALUE> keys;
    for (const std::string& id : ids)
        keys.push_back({id.c_str(), &kColour, sizeof kColour});
    const HINI profile = PrfOpenProfile(mainHab, ObjectListToWrite().c_str());
    if (profile == NULLHANDLE)
        return false;
    const bool written =
        PrfWriteProfileKeys(profile, kObjectApp, keys.data(), static_cast<ULONG>(keys.size()), PRFWK_REPLACEAPP);
    return PrfCloseProfile(profile) && written;
}

LONG ItemCount(HWND dialog, ULONG list)
{
    return static_cast<LONG>(LONGFROMMR(WinSendMsg(WinWindowFromID(dialog, list), LM_QUERYITEMCOUNT, 0, 0)));
}

void BM_OpenStartupDialog(benchmark::State& state)
{
    if (!StoreList(state.range(0))) {
        state.SkipWithError("the list cannot be stored");
        return;
    }
    LONG chosen = 0;
    LONG available = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const HWND dialog =
            WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, StartupObjectsDialog, NULLHANDLE, kStartupDialog, nullptr);
        QApplication::processEvents();
        if (QWidget* shown = QApplication::activeModalWidget())
            shown->repaint();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        chosen = ItemCount(dialog, kCtlChosenList);
        available = ItemCount(dialog, kCtlAvailableList);
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(kCtlCancel)), 0);
        WinDestroyWindow(dialog);
        QApplication::processEvents();
    }
    state.counters["chosen"] = chosen;
    state.counters["available"] = available;
}
BENCHMARK(BM_OpenStartupDialog)->Arg(0)->Arg(2000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    long entries = 3;
    std::vector<char*> arguments;
    for (char* argument : std::span(argv, static_cast<std::size_t>(argc))) {
        if (std::string_view(argument).starts_with(kEntriesOption))
            entries = std::strtol(argument + kEntriesOption.size(), nullptr, 10);
        else
            arguments.push_back(argument);
    }
    auto count = static_cast<int>(arguments.size());

    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return 1;
    const std::filesystem::path dir = pattern;
    MakePrivateDesktop(dir, entries);

    RegisterProgramResources();
    mainHab = WinInitialize(0);
    mainHmq = WinCreateMsgQueue(mainHab, 0);
    benchmark::Initialize(&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EndAnimation();
    WinDestroyMsgQueue(mainHmq);
    WinTerminate(mainHab);
    std::filesystem::remove_all(dir);
    return 0;
}
