// Cost of drawing a whole screen against one full-screen clear; the ratio is printed as a counter.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/text.h"
#include "shell/layouts.h"
#include "shell/startup.h"
#include "toolkit/drawing.h"
#include "toolkit/screens.h"

namespace {
// Times ShowScreen on two screens and divides its mean by that of ClearDevice, measured just
// before in the same process, so the figure depends less on the machine's speed. Each screen
// benchmark resets graphics and fonts and builds the screens before either measurement. A third
// benchmark times the clear alone.
void SetUpScreens() {
    ResetGraphics();
    ResetFonts();
    InitScreens();
    LoadFonts();
    BuildScreens();
}

double ClearSeconds() {
    constexpr int rounds = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        ClearDevice();
        // Makes the compiler assume memory is read here, so it cannot drop writes that the next
        // clear overwrites.
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void ShowScreenAgainstClear(benchmark::State& state, const char* name) {
    SetUpScreens();
    const double clear = ClearSeconds();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ShowScreen(name, true);
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Mean draw time over mean clear time: 0.5 s in 1000 iterations is 0.0005 s, which against a
    // 0.0001 s clear gives 5.
    state.counters["clears_per_screen"] = total / static_cast<double>(state.iterations()) / clear;
}

void BM_ShowTitle(benchmark::State& state) { ShowScreenAgainstClear(state, "Title"); }
void BM_ShowMain(benchmark::State& state) { ShowScreenAgainstClear(state, "Main"); }
void BM_ClearDevice(benchmark::State& state) {
    for (auto _ : state) {
        ClearDevice();
        benchmark::ClobberMemory();
    }
}
}  // namespace

BENCHMARK(BM_ShowTitle);
BENCHMARK(BM_ShowMain);
BENCHMARK(BM_ClearDevice);
BENCHMARK_MAIN();
