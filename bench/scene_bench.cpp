// The user's own scene in the large view, each figure measured in this one run with a typical scene: the preview's
// stage (floor, wall, lights, camera) with 50 objects wearing the texture of STONE.INC, in a folder of its own.
// - change → first (1/8 size) picture drawn, the scene's renderers waiting (goal ≤ 0.15 s);
// - change → full-size picture drawn, against POV-Ray rendering the same scene at that size from the command line,
//   started for it and waited for until it exits (goal ≤ 1.1×);
// - the pointer loop's pass rate while the scene renders back to back (each full picture followed by a change),
//   against idle (goal ≥ 90 %).
// Needs povray on PATH (or VELMORA_POVRAY). VELMORA_BENCH_SAMPLES=1 prints every sample.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "output/declaration_writer.h"
#include "platform/files.h"
#include "platform/process.h"
#include "preview/large_view.h"
#include "preview/preview.h"
#include "preview/scene_view.h"
#include "render/renderer.h"
#include "render/scene.h"
#include "render/warm_renderers.h"

namespace {
using Clock = BenchClock;

// The typical scene: the preview's own stage, with 50 textured objects in rows on the floor.
std::string TypicalScene() {
    std::string stage = PreviewSceneText(PreviewShape::Sphere, PreviewBackdrop::Wall, "STONE.INC");
    stage = stage.substr(0, stage.rfind("sphere { 0, 1"));  // the stage without its one sphere
    for (size_t at; (at = stage.find(PreviewTextureName)) != std::string::npos;)
        stage.replace(at, std::string(PreviewTextureName).size(), "STONE");
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 10; ++column) {
            const double x = -1.8 + 0.4 * column, z = -0.6 + 0.5 * row;
            char object[160];
            if ((row + column) % 2 == 0)
                std::snprintf(object, sizeof object, "sphere { <%.2f, -0.82, %.2f>, 0.18 texture { STONE } }\n", x, z);
            else
                std::snprintf(object, sizeof object,
                              "superellipsoid { <0.3, 0.3> scale 0.16 translate <%.2f, -0.84, %.2f> texture { STONE } }\n",
                              x, z);
            stage += object;
        }
    return stage;
}

struct Typical {
    std::string Folder, Scene;
};

Typical WriteTypicalScene() {
    std::string error;
    Typical t;
    t.Folder = MakeTempFolder(error);
    t.Scene = t.Folder + "/typical.pov";
    std::string stone;
    WriteTextureDeclaration(stone, "STONE");
    WriteRenderFile(t.Folder, "STONE.INC", stone);
    WriteRenderFile(t.Folder, "typical.pov", TypicalScene());
    return t;
}

// Polls the scene as the large view does, every millisecond, until done() holds (false after 60 s).
bool PollUntil(const std::function<bool()>& done) {
    const auto start = Clock::now();
    while (!done()) {
        if (Clock::now() - start > std::chrono::seconds(60)) return false;
        if (PollSceneView()) SceneView.PicturePending = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Lets the scene's renderers come back to their gates, as they do while a user looks at the picture.
void LetRenderersWait() {
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::milliseconds(1500)) {
        ServeWarmRenderers();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// POV-Ray started from the command line for the same scene at the view's full size, waited for until it exits.
double CommandLineSeconds(const Typical& t) {
    ProcessLaunch launch;
    launch.Program = RendererPath;
    launch.Folder = t.Folder;
    launch.Args = {"+Itypical.pov", "+Ocommand.ppm", "+FP", "+W" + std::to_string(SceneView.Width),
                   "+H" + std::to_string(SceneView.Height), "+A0.2", "-D"};
    std::string error;
    const auto start = Clock::now();
    const int id = StartProcess(launch, error);
    if (!id) return -1;
    ProcessReport report;
    while ((report = PollProcess(id)).Status == ProcessStatus::Running)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double seconds = Seconds(Clock::now() - start);
    EndProcess(id);
    return report.Status == ProcessStatus::Exited && report.ExitCode == 0 ? seconds : -1;
}

void StartSceneBench(Typical& t) {
    StartPlatform();
    FindRenderer();
    PreviewEnabled = true;
    StartPreview();
    SettlePreview();
    t = WriteTypicalScene();
    std::string message;
    if (!OpenSceneView(t.Scene, message)) std::fprintf(stderr, "%s\n", message.c_str());
    PollUntil([] { return SceneView.ShownStep == SceneSteps - 1 && SceneView.Step < 0; });
}

void StopSceneBench(const Typical& t) {
    PauseSceneView();
    StopPreview();
    PreviewEnabled = false;
    RemoveTempFolder(t.Folder);
}

void BM_SceneChangeToPictures(benchmark::State& state) {
    Typical t;
    StartSceneBench(t);
    std::vector<double> first, full, command;
    int round = 0;
    for (auto _ : state) {
        command.push_back(CommandLineSeconds(t));
        LetRenderersWait();
        TextureParams.Diff = 0.3 + 0.01 * (round++ % 50);
        const uint32_t shown = SceneView.PicturesShown;
        const auto start = Clock::now();
        PollUntil([&] { return SceneView.PicturesShown > shown; });
        first.push_back(SceneView.ShownStep == 0 ? Seconds(Clock::now() - start) : -1);
        PollUntil([] { return SceneView.ShownStep == SceneSteps - 1 && SceneView.Step < 0; });
        full.push_back(Seconds(Clock::now() - start));
    }
    if (std::getenv("VELMORA_BENCH_SAMPLES"))
        for (size_t i = 0; i < first.size(); ++i)
            std::fprintf(stderr, "first %.0f ms, full %.0f ms, command line %.0f ms\n", first[i] * 1000, full[i] * 1000,
                         command[i] * 1000);
    state.counters["first_picture_ms"] = Median(first) * 1000;
    state.counters["full_picture_ms"] = Median(full) * 1000;
    state.counters["command_line_ms"] = Median(command) * 1000;
    state.counters["full_vs_command_line"] = Median(full) / Median(command);
    StopSceneBench(t);
}

// The pointer loop's pass rate, idle or while the scene renders back to back; the large view's own pass draws.
double ScenePassesPerSecond(bool rendering) {
    return PointerPassesPerSecond([&] {
        if (!rendering) return;
        PollLargeView();
        if (SceneView.ShownStep == SceneSteps - 1 && SceneView.Step < 0)
            TextureParams.Diff = TextureParams.Diff > 0.5 ? 0.4 : 0.6;
    });
}

void BM_PointerLoopWhileSceneRenders(benchmark::State& state) {
    Typical t;
    StartSceneBench(t);
    LargeView.ShowScene = true;
    for (auto _ : state) {
        double idle = 0, busy = 0;
        uint32_t shown = SceneView.PicturesShown;
        for (int round = 0; round < 4; ++round) {
            idle += ScenePassesPerSecond(false);
            busy += ScenePassesPerSecond(true);
        }
        state.counters["pictures_shown"] = SceneView.PicturesShown - shown;
        state.counters["idle_passes_per_s"] = idle / 4;
        state.counters["rendering_passes_per_s"] = busy / 4;
        state.counters["kept"] = busy / idle;
    }
    LargeView.ShowScene = false;
    StopSceneBench(t);
}
}  // namespace

BENCHMARK(BM_SceneChangeToPictures)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
BENCHMARK(BM_PointerLoopWhileSceneRenders)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
