// The live preview's costs, each printed as a ratio or a time measured in this one run:
// - change to thumbnails drawn, against POV-Ray writing the image of an empty 16×16 scene (goal ≤ 1.3×);
// - the pointer loop's pass rate (2 ms waits, as in the window) while renders run back to back, against idle
//   (goal ≥ 90 %);
// - quantizing the two thumbnails (goal ≤ 10 ms) and the 640×480 view (goal ≤ 120 ms).
// Needs povray on PATH (or VELMORA_POVRAY).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <thread>

#include "editor/texture_params.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/process.h"
#include "platform/text.h"
#include "preview/preview.h"
#include "preview/render_texture.h"
#include "shell/startup.h"
#include "toolkit/mouse.h"
#include "toolkit/screens.h"

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void StartPlatform() {
    ResetHeadless();
    ResetGraphics();
    ResetFonts();
    InitScreens();
    LoadFonts();
    TextureParams = TextureParams_t{};
    NewTexture();
}

// The time POV-Ray takes to write the image of an empty 16×16 scene, started and watched the preview's way.
double EmptySceneSeconds() {
    std::string error;
    const std::string folder = MakeTempFolder(error);
    std::ofstream(folder + "/empty.pov") << "camera { location <0, 0, -5> look_at 0 }\n";
    WritePreviewIni(folder);
    RenderSettings settings;
    settings.Folder = folder, settings.SceneFile = "empty.pov", settings.ImageFile = "empty.ppm";
    settings.Width = settings.Height = 16;
    settings.Warm = false;
    RenderJob job;
    const auto start = Clock::now();
    StartRenderJob(job, settings);
    while (job.State == JobState::Running) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        PollRenderJob(job);
    }
    const double seconds = Seconds(Clock::now() - start);
    RemoveTempFolder(folder);
    return job.State == JobState::Done ? seconds : -1;
}

// From a change of the texture to both thumbnails drawn, polling every millisecond as the pointer loop does.
double ChangeToThumbnailsSeconds(int round) {
    TextureParams.Diff = 0.3 + 0.01 * (round % 50);
    const uint32_t shown = Preview.RendersShown;
    const auto start = Clock::now();
    for (;;) {
        PollPreview();
        if (Preview.RendersShown != shown) break;
        if (!Preview.Status.empty() && Preview.Status != "Rendering...") return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Seconds(Clock::now() - start);
}

void BM_ChangeToThumbnailsVsEmptyScene(benchmark::State& state) {
    StartPlatform();
    PreviewEnabled = true;
    StartPreview();
    SettlePreview();
    PollPreview();
    std::vector<double> preview, empty;
    int round = 0;
    for (auto _ : state) {
        empty.push_back(EmptySceneSeconds());
        preview.push_back(ChangeToThumbnailsSeconds(round++));
    }
    StopPreview();
    PreviewEnabled = false;
    if (std::getenv("VELMORA_BENCH_SAMPLES"))
        for (size_t i = 0; i < empty.size(); ++i) std::fprintf(stderr, "empty %.0f ms, preview %.0f ms\n", empty[i] * 1000, preview[i] * 1000);
    state.counters["empty_scene_ms"] = Median(empty) * 1000;
    state.counters["change_to_drawn_ms"] = Median(preview) * 1000;
    state.counters["ratio"] = Median(preview) / Median(empty);
}

// Passes of the pointer loop in a fixed time; each pass waits 2 ms in real time, as the window's loop does.
double PassesPerSecond(bool rendering) {
    const auto length = std::chrono::milliseconds(1000);
    HeadlessStep pass;
    pass.StepKind = HeadlessStep::Mouse;
    pass.Before = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
    Headless.Script.assign(2000, pass);
    long passes = 0;
    double rate = 0;
    RunHeadless([&] {
        SetPointerDrawing();
        const auto start = Clock::now();
        uint32_t shown = Preview.RendersShown;
        while (Clock::now() - start < length) {
            PointerStep();
            ++passes;
            // Renders back to back: the next change as soon as the last one is drawn.
            if (rendering && Preview.RendersShown != shown) {
                shown = Preview.RendersShown;
                TextureParams.Diff = TextureParams.Diff > 0.5 ? 0.4 : 0.6;
            }
        }
        rate = passes / Seconds(Clock::now() - start);
    });
    return rate;
}

// Idle and rendering phases alternate, so a change in the machine's other load touches both alike.
void BM_PointerLoopWhileRendering(benchmark::State& state) {
    StartPlatform();
    for (auto _ : state) {
        double idle = 0, busy = 0;
        uint32_t shown = 0;
        for (int round = 0; round < 4; ++round) {
            idle += PassesPerSecond(false);
            PreviewEnabled = true;
            StartPreview();
            TextureParams.Diff = 0.4;
            busy += PassesPerSecond(true);
            shown += Preview.RendersShown;
            StopPreview();
            PreviewEnabled = false;
        }
        state.counters["renders_shown"] = shown;
        state.counters["idle_passes_per_s"] = idle / 4;
        state.counters["rendering_passes_per_s"] = busy / 4;
        state.counters["kept"] = busy / idle;
    }
}

RgbImage Render(PreviewShape shape, int w, int h) {
    RenderRequest request;
    request.Shape = shape, request.Width = w, request.Height = h, request.Antialias = w > 200;
    RgbImage image;
    std::string error;
    if (!RenderTextureNow(request, image, error)) std::fprintf(stderr, "%s\n", error.c_str());
    return image;
}

void BM_QuantizeThumbnails(benchmark::State& state) {
    StartPlatform();
    TextureParams.Bump = 0.5;
    const RgbImage sphere = Render(PreviewShape::Sphere, ThumbnailSize, ThumbnailSize);
    const RgbImage cube = Render(PreviewShape::Cube, ThumbnailSize, ThumbnailSize);
    const std::vector<uint8_t> slots = ThumbnailSlots();
    for (auto _ : state) benchmark::DoNotOptimize(QuantizeImages({&sphere, &cube}, slots));
}

void BM_QuantizeLargeView(benchmark::State& state) {
    StartPlatform();
    TextureParams.Bump = 0.5;
    const RgbImage large = Render(PreviewShape::Both, 640, 480);
    const std::vector<uint8_t> slots = LargeViewSlots();
    for (auto _ : state) benchmark::DoNotOptimize(QuantizeImages({&large}, slots));
}
}  // namespace

BENCHMARK(BM_ChangeToThumbnailsVsEmptyScene)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
BENCHMARK(BM_PointerLoopWhileRendering)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_QuantizeThumbnails)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuantizeLargeView)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
