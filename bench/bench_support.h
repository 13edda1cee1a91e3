// bench_support.h — what the benchmark programs share: seconds of a steady-clock span, the median of samples, the
// platform started as the editor starts it (without a window), one render watched the preview's way, and the
// pointer loop's pass rate in real time.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "editor/new_texture.h"
#include "editor/texture_params.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/process.h"
#include "platform/text.h"
#include "preview/preview.h"
#include "render/render_job.h"
#include "shell/startup.h"
#include "toolkit/mouse.h"
#include "toolkit/screens.h"

using BenchClock = std::chrono::steady_clock;

inline double Seconds(BenchClock::duration d) { return std::chrono::duration<double>(d).count(); }

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Graphics, fonts and screens as start-up leaves them, and the texture "New" makes.
inline void StartPlatform() {
    ResetHeadless();
    ResetGraphics();
    ResetFonts();
    InitScreens();
    LoadFonts();
    TextureParams = TextureParams_t{};
    NewTexture();
}

// The platform started, the preview's rendering on and POV-Ray found; false (the benchmark skipped) without it.
inline bool StartWithPovray(benchmark::State& state) {
    StartPlatform();
    PreviewEnabled = true;
    FindRenderer();
    if (!RendererPath.empty()) return true;
    state.SkipWithError("povray is not installed");
    return false;
}

// Runs one render with these settings, polling every millisecond as the pointer loop does; answers its seconds
// (-1 when it failed). The settings' folder is removed afterwards.
inline double TimedRenderSeconds(const RenderSettings& settings) {
    RenderJob job;
    const auto start = BenchClock::now();
    StartRenderJob(job, settings);
    while (job.State == JobState::Running) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        PollRenderJob(job);
    }
    const double seconds = Seconds(BenchClock::now() - start);
    RemoveTempFolder(settings.Folder);
    return job.State == JobState::Done ? seconds : -1;
}

// Passes of the pointer loop per second over one second, each waiting 2 ms in real time as the window's loop does;
// afterPass runs after every pass (to change the texture, say).
inline double PointerPassesPerSecond(const std::function<void()>& afterPass) {
    const auto length = std::chrono::milliseconds(1000);
    HeadlessStep pass;
    pass.StepKind = HeadlessStep::Mouse;
    pass.Before = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
    Headless.Script.assign(2000, pass);
    long passes = 0;
    double rate = 0;
    RunHeadless([&] {
        SetPointerDrawing();
        const auto start = BenchClock::now();
        while (BenchClock::now() - start < length) {
            PointerStep();
            ++passes;
            afterPass();
        }
        rate = passes / Seconds(BenchClock::now() - start);
    });
    return rate;
}
