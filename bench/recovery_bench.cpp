// The recovery file's costs, each printed as measured in this one run:
// - the pointer loop's pass rate (2 ms waits, as in the window) while the texture changes ten times a second with a
//   full history (1000 steps to undo, 1000 to redo), against the same loop without recovery (goal ≥ 98 %);
// - the time one change costs the pointer loop's thread to hand that state over (goal ≤ 1 ms);
// - the background writer's time for the whole file, synced to disk, and its size.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "bench_support.h"
#include "editor/history.h"
#include "editor/texture_params.h"
#include "platform/background_write.h"
#include "platform/system.h"
#include "recovery/recovery.h"
#include "recovery/recovery_file.h"


namespace {
using Clock = BenchClock;

// A state folder of its own for the run, removed at its end.
struct StateFolder {
    std::string Path;
    StateFolder() {
        char pattern[] = "/tmp/velmora-bench-XXXXXX";
        Path = mkdtemp(pattern);
        setenv("XDG_STATE_HOME", Path.c_str(), 1);
    }
    ~StateFolder() {
        RecoveryEnabled = false;
        StartRecovery();
        std::filesystem::remove_all(Path);
    }
};

// The editor's state as after a long session: a thousand steps to undo and a thousand undone.
void FillHistory() {
    std::vector<HistoryStep> steps(MaxHistorySteps);
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].Before = steps[i].After = CaptureEditState();
        steps[i].Before.Texture.Params.Diff = 0.001 * static_cast<double>(i);
        steps[i].After.Texture.Params.Diff = 0.001 * static_cast<double>(i + 1);
    }
    RestoreHistory(steps, steps);
}

// The pass rate while the texture changes every 100 ms, once the writer has caught up.
double PassesPerSecond() {
    auto changed = Clock::now();
    const double rate = PointerPassesPerSecond([&] {
        if (Clock::now() - changed < std::chrono::milliseconds(100)) return;
        changed = Clock::now();
        TextureParams.Diff = TextureParams.Diff > 0.5 ? 0.4 : 0.6;
    });
    FinishBackgroundWrites();
    return rate;
}

void BM_PointerLoopKeepingRecovery(benchmark::State& state) {
    StartPlatform();
    const StateFolder folder;
    FillHistory();
    for (auto _ : state) {
        double off = 0, on = 0;
        for (int round = 0; round < 4; ++round) {
            RecoveryEnabled = false;
            StartRecovery();
            off += PassesPerSecond();
            RecoveryEnabled = true;
            StartRecovery();
            on += PassesPerSecond();
        }
        state.counters["without_passes_per_s"] = off / 4;
        state.counters["with_passes_per_s"] = on / 4;
        state.counters["kept"] = on / off;
    }
}

// What the pointer loop's thread spends on one change: the state hook noticing it and handing it over.
void BM_HandOverAChangeWithAFullHistory(benchmark::State& state) {
    StartPlatform();
    const StateFolder folder;
    FillHistory();
    RecoveryEnabled = true;
    StartRecovery();
    for (auto _ : state) {
        TextureParams.Diff = TextureParams.Diff > 0.5 ? 0.4 : 0.6;
        RunIdleHook();
        state.PauseTiming();
        FinishBackgroundWrites();
        state.ResumeTiming();
    }
}

// The background writer's share: formatting the record and writing it whole, synced.
void BM_WriteTheWholeFile(benchmark::State& state) {
    StartPlatform();
    const StateFolder folder;
    FillHistory();
    RecoveryEnabled = true;
    StartRecovery();
    RecoveryRecord record;
    record.Current = CaptureEditState();
    CopyHistory(record.Undo, record.Redo);
    size_t bytes = 0;
    for (auto _ : state) {
        WriteInBackground(RecoveryFolder() + "/" + RecoveryFileName, [&] {
            std::string text = FormatRecoveryFile(record);
            bytes = text.size();
            return text;
        });
        FinishBackgroundWrites();
    }
    state.counters["file_kib"] = static_cast<double>(bytes) / 1024;
}
}  // namespace

BENCHMARK(BM_PointerLoopKeepingRecovery)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_HandOverAChangeWithAFullHistory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteTheWholeFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
