// The gallery's speed goals, each printed as a ratio or a time measured in this one run:
// - a page of 20 kept pictures drawn after Ctrl+O (goal ≤ 100 ms), POV-Ray not run;
// - cold, 60 textures and an empty cache: the first page's 20 pictures all drawn, against (20 / processors) × one
//   thumbnail render × 1.3 (goal: ratio ≤ 1), one thumbnail render being the same textures rendered one at a time
//   through the same render jobs.
// The cold case needs povray on PATH (or VELMORA_POVRAY). The folder and the cache are private temporary folders.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "bench_support.h"
#include "editor/texture_params.h"
#include "gallery/gallery.h"
#include "gallery/gallery_cache.h"
#include "output/include_reader.h"
#include "output/texture_file.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/machine.h"
#include "platform/process.h"
#include "platform/text.h"
#include "preview/preview.h"
#include "render/render_job.h"
#include "render/scene.h"
#include "shell/startup.h"
#include "toolkit/screens.h"

namespace {
using Clock = BenchClock;
namespace fs = std::filesystem;

// count textures of the shipped collection, as texture files; beyond its size, the same again with another diffuse.
std::vector<TextureSnapshot> Textures(size_t count) {
    std::vector<TextureSnapshot> shipped;
    for (const auto& entry : fs::directory_iterator(CollectionFolder())) {
        std::string text;
        ReadWholeFile(entry.path(), MaxIncludeFileBytes, text);
        for (const IncludeTexture& t : ReadIncludeTextures(text).Textures) shipped.push_back(t.Texture);
    }
    std::vector<TextureSnapshot> textures;
    for (size_t i = 0; i < count && !shipped.empty(); ++i) {
        TextureSnapshot t = shipped[i % shipped.size()];
        if (i >= shipped.size()) t.Params.Diff = 0.5 + 0.01 * static_cast<double>(i % 40);
        textures.push_back(t);
    }
    return textures;
}

struct Workspace {
    std::string Folder, Previous;
    explicit Workspace(const std::vector<TextureSnapshot>& textures) {
        std::string error;
        Folder = MakeTempFolder(error);
        fs::create_directories(Folder + "/textures");
        for (size_t i = 0; i < textures.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/textures/T%03zu.VTX", i);
            WriteFileAtomic(Folder + name, FormatTextureFile(textures[i]));
        }
        Previous = CurrentFolder();
        ChangeFolder(Folder + "/textures");
        setenv("XDG_CACHE_HOME", (Folder + "/cache").c_str(), 1);
    }
    ~Workspace() {
        ChangeFolder(Previous);
        unsetenv("XDG_CACHE_HOME");
        RemoveTempFolder(Folder);
    }
};

bool PageDrawn() {
    if (Gallery.Page.Cells.size() != GalleryPageSize || Gallery.Page.PicturesChanged) return false;
    for (const GalleryCell& c : Gallery.Page.Cells)
        if ((c.State != CellState::Picture && c.State != CellState::Placeholder) || c.Changed) return false;
    return true;
}

// Opens the gallery and answers the time from the opening to the first page drawn whole; each pass waits 2 ms in
// real time, as the window's loop does. Escape closes it then.
double OpenUntilDrawn() {
    HeadlessStep pass;
    pass.StepKind = HeadlessStep::Mouse;
    Clock::time_point start, drawn;
    bool done = false;
    pass.Before = [&] {
        if (!done && PageDrawn()) drawn = Clock::now(), done = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (done) {
            HeadlessStep escape;
            escape.Code = 27;
            Headless.Script.push_front(escape);
        }
    };
    Headless.Script.assign(100000, pass);
    RunHeadless([&] {
        start = Clock::now();
        ShowGallery();
    });
    Headless.Script.clear();
    return done ? Seconds(drawn - start) : -1;
}

void BM_CachedPageAfterCtrlO(benchmark::State& state) {
    StartPlatform();
    PreviewEnabled = true;
    FindRenderer();
    const std::vector<TextureSnapshot> textures = Textures(20);
    Workspace work(textures);
    // The cache holds every picture; their pixels are noise, the hardest case for the quantizer.
    RgbImage noise;
    noise.Width = noise.Height = GalleryPictureSize;
    for (int i = 0; i < GalleryPictureSize * GalleryPictureSize * 3; ++i)
        noise.Pixels.push_back(static_cast<uint8_t>((i * 2654435761u) >> 24));
    for (const TextureSnapshot& t : textures) StorePicture(PictureKey(PreviewTextureText(t), RendererStamp()), noise);
    std::vector<double> times;
    for (auto _ : state) times.push_back(OpenUntilDrawn());
    PreviewEnabled = false;
    state.counters["ctrl_o_to_page_ms"] = Median(times) * 1000;
    state.counters["goal_ms"] = 100;
}

// One thumbnail render: the same render job, its settings and the scene the gallery uses, one at a time.
double OneRenderSeconds(const TextureSnapshot& texture) {
    std::string error;
    const std::string folder = MakeTempFolder(error);
    WritePreviewIni(folder);
    WriteRenderFile(folder, "one.inc", PreviewTextureText(texture));
    WriteRenderFile(folder, "one.pov", PreviewSceneText(PreviewShape::Sphere, PreviewBackdrop::Wall, "one.inc"));
    RenderSettings settings;
    settings.Folder = folder, settings.SceneFile = "one.pov", settings.ImageFile = "one.ppm";
    settings.Width = settings.Height = GalleryPictureSize;
    settings.TimeoutMs = 60000;
    return TimedRenderSeconds(settings);
}

void BM_ColdFirstPageOfSixty(benchmark::State& state) {
    if (!StartWithPovray(state)) return;
    const std::vector<TextureSnapshot> textures = Textures(60);
    std::vector<double> cold, single;
    for (auto _ : state) {
        {
            Workspace work(textures);
            cold.push_back(OpenUntilDrawn());
        }
        // The first page's textures rendered one at a time, between the cold runs so load changes touch both.
        double sum = 0;
        for (int i = 0; i < GalleryPageSize; ++i) sum += OneRenderSeconds(textures[static_cast<size_t>(i)]);
        single.push_back(sum / GalleryPageSize);
    }
    PreviewEnabled = false;
    const double goal = double(GalleryPageSize) / ProcessorCount() * Median(single) * 1.3;
    state.counters["processors"] = ProcessorCount();
    state.counters["one_render_ms"] = Median(single) * 1000;
    state.counters["first_page_ms"] = Median(cold) * 1000;
    state.counters["goal_ms"] = goal * 1000;
    state.counters["ratio"] = Median(cold) / goal;
}
}  // namespace

BENCHMARK(BM_CachedPageAfterCtrlO)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();
BENCHMARK(BM_ColdFirstPageOfSixty)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
