// What the window costs the main thread per monitor cycle: the UM_REPAINT a cycle posts and
// the paint it brings about, with all 21 rows' figures changing and with none changing, with
// the rows' graphs off and on, beside a minimal Qt window that repaints three lines of text per
// cycle. The window is the real monitor window on Qt's offscreen display, whose backing store
// is a raster image, as on X. Each benchmark also counts the pixels a cycle invalidates.
#include "per_call_counts.h"
#include "three_lines.h"

#include "dialogs/resources.h"
#include "monitor/interface_table.h"
#include "monitor/rate_history.h"
#include "platform/testing/invalidation_hook.h"
#include "state/globals.h"
#include "state/settings.h"
#include "window/client_window.h"
#include "window/main_window.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr LONG kRows = 21;

// One cycle's figures for every row; each call moves every counter on and adds a sample to
// every row's history, as a cycle does.
void WriteFigures(ULONG cycle)
{
    const TableTextsLock lock = LockTableTexts();
    for (size_t slot = 0; slot < kRows; ++slot) {
        interfaceTable[slot].shown = 1;
        SetOctetTexts(lock, slot, 1'000'000 + 1500 * cycle + slot, 2'000'000 + 700 * cycle);
        SetRateText(lock, slot, 1500 + cycle % 100, 40'000, FigureUnit::Bytes);
        AppendSample(lock, slot, {static_cast<float>(1000 + cycle % 100), 700, 1});
        interfaceTable[slot].changed = static_cast<LONG>(slot + 1);
    }
}

// An idle cycle: every row's history takes a sample of nothing moved, no figure changes.
void WriteIdle()
{
    const TableTextsLock lock = LockTableTexts();
    for (size_t slot = 0; slot < kRows; ++slot) {
        AppendSample(lock, slot, {0, 0, 1});
        interfaceTable[slot].changed = 0;
    }
}

// Lays the window out with the rows' graphs on or off, as the Graph item does.
void ShowGraphs(benchmark::State& state)
{
    settings.winGraph = static_cast<LONG>(state.range(0));
    WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
    QApplication::processEvents();
}

// The pixels the window invalidates, summed over the cycles measured.
double invalidatedPixels = 0;

void CountInvalidatedPixels()
{
    invalidatedPixels = 0;
    platform::SetInvalidationHook([](HWND hwnd, const RECTL& r) {
        if (hwnd == hwndClient)
            invalidatedPixels += static_cast<double>(r.xRight - r.xLeft) * (r.yTop - r.yBottom);
    });
}

void ReportInvalidatedPixels(benchmark::State& state)
{
    platform::SetInvalidationHook(nullptr);
    // The warm-up calls count too; they are three of the calls.
    state.counters["invalidated_px_per_call"] = invalidatedPixels / static_cast<double>(state.iterations() + 3);
    state.counters["rows"] = kRows;
}

bool open = false;

void OpenWindow()
{
    if (open)
        return;
    open = true;
    RegisterProgramResources();
    mainHab = WinInitialize(0);
    mainHmq = WinCreateMsgQueue(mainHab, 0);
    WinRegisterClass(mainHab, kClientClass, ClientWindowProc, CS_SIZEREDRAW, 0);
    WinQueryWindowRect(HWND_DESKTOP, &desktopRect);
    LoadSettings();
    {
        const TableTextsLock lock = LockTableTexts();
        for (size_t slot = 0; slot < kRows; ++slot)
            SetLineText(lock, slot, slot == 0 ? "Loopback" : "Ethernet",
                        {10, 0, static_cast<BYTE>(slot / 256), static_cast<BYTE>(slot)}, 1500);
    }
    WriteFigures(0);
    shownCount = kRows;
    CreateMainWindow();
    WinSendMsg(hwndFrame, UM_RELAYOUT, 0, 0);
    QApplication::processEvents();
}

// The cycle's repaint message and the paint the display then runs.
void RepaintCycle()
{
    WinSendMsg(hwndClient, UM_REPAINT, 0, 0);
    QApplication::processEvents();
}

void BM_WindowCycleAllRowsChanging(benchmark::State& state)
{
    OpenWindow();
    ShowGraphs(state);
    ULONG cycle = 0;
    CountInvalidatedPixels();
    CountPerCall(state, [&] {
        WriteFigures(++cycle);
        RepaintCycle();
    });
    ReportInvalidatedPixels(state);
}
BENCHMARK(BM_WindowCycleAllRowsChanging)->ArgName("graph")->Arg(0)->Arg(1);

void BM_WindowCycleIdle(benchmark::State& state)
{
    OpenWindow();
    ShowGraphs(state);
    CountInvalidatedPixels();
    CountPerCall(state, [] {
        WriteIdle();
        RepaintCycle();
    });
    ReportInvalidatedPixels(state);
}
BENCHMARK(BM_WindowCycleIdle)->ArgName("graph")->Arg(0)->Arg(1);

void BM_MinimalQtWindowThreeLines(benchmark::State& state)
{
    OpenWindow(); // the same application and display
    ThreeLines widget;
    widget.show();
    QApplication::processEvents();
    CountPerCall(state, [&] {
        widget.Tick();
        QApplication::processEvents();
    });
}
BENCHMARK(BM_MinimalQtWindowThreeLines);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static std::array<char, 64> config{};
    std::snprintf(config.data(), config.size(), "/tmp/tarnwick-bench-%d", getpid());
    setenv("TARNWICK_CONFIG_DIR", config.data(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (open) {
        WinDestroyWindow(hwndFrame);
        WinDestroyMsgQueue(mainHmq);
        WinTerminate(mainHab);
    }
    std::filesystem::remove_all(config.data());
    return 0;
}
