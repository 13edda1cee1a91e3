// The live preview's costs, each printed as a ratio or a time measured in this one run:
// - change to both thumbnails drawn (warm renderers waiting), against a POV-Ray started cold for one 105×105
//   picture of the preview scene (goal ≤ 0.4×);
// - a colour knob dragged for 2 s at 60 motion events a second: new thumbnail pictures a second (goal ≥ 12; they
//   come at half size while the knob is held), for the first drag of a session and a later one, and whether the
//   last, full-size picture shows the final level;
// - the pointer loop's pass rate (2 ms waits, as in the window) while renderers start and renders run back to
//   back, against idle (goal ≥ 90 %);
// - quantizing the two thumbnails (goal ≤ 10 ms) and the 640×480 view (goal ≤ 120 ms).
// The memory and idle CPU of waiting renderers come from the real program: bench/live_idle_bench.sh.
// Needs povray on PATH (or VELMORA_POVRAY).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <thread>

#include "bench_support.h"
#include "editor/color_map.h"
#include "editor/hand_motion.h"
#include "editor/texture_params.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/process.h"
#include "platform/text.h"
#include "preview/preview.h"
#include "render/render_texture.h"
#include "render/scene.h"
#include "render/warm_renderers.h"
#include "shell/dispatch.h"
#include "shell/event_loop.h"
#include "shell/startup.h"
#include "toolkit/mouse.h"
#include "toolkit/screens.h"

namespace {
using Clock = BenchClock;

// The time a POV-Ray started cold takes to write one thumbnail of the preview scene (the sphere), watched the
// preview's way.
double ColdThumbnailSeconds() {
    std::string error;
    const std::string folder = MakeTempFolder(error);
    WritePreviewIni(folder);
    WriteRenderFile(folder, PreviewTextureFile, PreviewTextureText());
    WriteRenderFile(folder, "sphere.pov", PreviewSceneText(PreviewShape::Sphere, PreviewBackdrop::Wall));
    RenderSettings settings;
    settings.Folder = folder, settings.SceneFile = "sphere.pov", settings.ImageFile = "sphere.ppm";
    settings.Width = settings.Height = ThumbnailSize;
    settings.Warm = false;
    return TimedRenderSeconds(settings);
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

// Polls the preview as the idle editor would until its renderers wait at their gates (stopped or not).
void WaitForWarmRenderers(int wanted) {
    const auto start = Clock::now();
    while (WaitingWarmRenderers() < wanted && Clock::now() - start < std::chrono::seconds(10)) {
        PollPreview();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void BM_ChangeToThumbnailsVsColdThumbnail(benchmark::State& state) {
    StartPlatform();
    PreviewEnabled = true;
    StartPreview();
    SettlePreview();
    PollPreview();
    std::vector<double> preview, cold;
    int round = 0;
    for (auto _ : state) {
        cold.push_back(ColdThumbnailSeconds());
        // A user takes longer than this between two changes; the renderers are back at their gates.
        WaitForWarmRenderers(2);
        preview.push_back(ChangeToThumbnailsSeconds(round++));
    }
    StopPreview();
    PreviewEnabled = false;
    if (std::getenv("VELMORA_BENCH_SAMPLES"))
        for (size_t i = 0; i < cold.size(); ++i)
            std::fprintf(stderr, "cold %.0f ms, preview %.0f ms\n", cold[i] * 1000, preview[i] * 1000);
    state.counters["cold_thumbnail_ms"] = Median(cold) * 1000;
    state.counters["change_to_drawn_ms"] = Median(preview) * 1000;
    state.counters["ratio"] = Median(preview) / Median(cold);
}

// A knob dragged up and down the green bar for DragSeconds, the pointer moving at 60 events a second; the editor's
// own event loop runs, one pass per event as in the window, where the loop wakes with the mouse.
constexpr double DragSeconds = 2.0;
constexpr int DragX = 498;

int DragY(double seconds) { return 121 - static_cast<int>(31.5 + 31.5 * std::sin(seconds * 5.0)); }

void BM_DragStream(benchmark::State& state) {
    StartPlatform();
    PreviewEnabled = true;
    for (auto _ : state) {
        StartPreview();
        SettlePreview();
        PollPreview();
        WaitForWarmRenderers(2);
        if (state.range(0) == 1) {
            // A drag after the first of the session: the renderers for half-size pictures, which the first move of
            // the hand starts, wait too.
            NoteKnobHeld(true);
            TextureParams.Diff = TextureParams.Diff == 0.55 ? 0.56 : 0.55;
            SettlePreview();
            NoteKnobHeld(false);
            SettlePreview();
            WaitForWarmRenderers(2 * ThumbnailSets);
        }
        WarmRendererStats = WarmRendererCounts{};
        Preview.RendersStarted = 0;
        const uint32_t shownBefore = Preview.RendersShown;
        uint32_t shownDuringDrag = 0;
        double releaseToFinal = -1;
        Clock::time_point start, release;
        int finalY = DragY(DragSeconds);
        // Steps are made as the loop asks for them: the press, held moves until the drag time is over, the release,
        // then idle passes until the final level is on the screen.
        enum { Press, Moving, Settling } phase = Press;
        QuitRequested = false;
        Headless.Script.clear();
        Headless.Refill = [&](HeadlessStep::Kind) {
            HeadlessStep step;
            step.StepKind = HeadlessStep::Mouse;
            if (phase == Press) {
                start = Clock::now();
                step.Presses = {{DragX, DragY(0)}};
                step.HoldLast = true;
                phase = Moving;
            } else if (phase == Moving) {
                // The loop wakes with the next motion event.
                const double now = Seconds(Clock::now() - start);
                const double next = (std::floor(now * 60) + 1) / 60;
                std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
                if (next < DragSeconds) {
                    step.MoveTo = {DragX, DragY(next)};
                } else {
                    step.MoveTo = {DragX, finalY};
                    step.Release = true;
                    release = Clock::now();
                    shownDuringDrag = Preview.RendersShown - shownBefore;
                    phase = Settling;
                }
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                step.Before = [&] {
                    if (Preview.ShownText == Preview.TextureText && !Preview.ShownHalf &&
                        Preview.RendersShown > shownBefore) {
                        releaseToFinal = Seconds(Clock::now() - release);
                        QuitRequested = true;
                    }
                    if (Clock::now() - release > std::chrono::seconds(5)) QuitRequested = true;
                };
            }
            Headless.Script.push_back(step);
        };
        RunHeadless([] { EventLoop(); });
        Headless.Refill = nullptr;
        state.counters["pictures_per_s"] = shownDuringDrag / DragSeconds;
        state.counters["renders_started"] = Preview.RendersStarted;
        state.counters["handed_over"] = WarmRendererStats.HandedOver;
        state.counters["renderers_started"] = WarmRendererStats.Started;
        state.counters["release_to_final_ms"] = releaseToFinal * 1000;
        state.counters["final_level_last"] = releaseToFinal >= 0 && TextureParams.ColorMap[CurrentEntry].G ==
                                                                         121 - std::clamp(finalY, 58, 121);
        StopPreview();
    }
    PreviewEnabled = false;
}

// The pointer loop's pass rate, idle or with renders back to back: the next change as soon as the last one is drawn.
double PassesPerSecond(bool rendering) {
    uint32_t shown = Preview.RendersShown;
    return PointerPassesPerSecond([&] {
        if (rendering && Preview.RendersShown != shown) {
            shown = Preview.RendersShown;
            TextureParams.Diff = TextureParams.Diff > 0.5 ? 0.4 : 0.6;
        }
    });
}

// Idle and rendering phases alternate, so a change in the machine's other load touches both alike.
void BM_PointerLoopWhileRendering(benchmark::State& state) {
    StartPlatform();
    for (auto _ : state) {
        double idle = 0, busy = 0;
        uint32_t shown = 0;
        WarmRendererStats = WarmRendererCounts{};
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
        state.counters["renderers_started"] = WarmRendererStats.Started;
        state.counters["pictures_on_renderers"] = WarmRendererStats.HandedOver;
        state.counters["renderers_failed"] = WarmRendererStats.Failed;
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

BENCHMARK(BM_ChangeToThumbnailsVsColdThumbnail)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
// Argument 0: the first drag of a session; 1: a later one.
BENCHMARK(BM_DragStream)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PointerLoopWhileRendering)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_QuantizeThumbnails)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuantizeLargeView)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
