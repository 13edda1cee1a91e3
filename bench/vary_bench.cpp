// The variations' speed goals, each printed as a ratio or a time measured in this one run:
// - Ctrl+R to all 20 pictures drawn (empty cache; as in the editor, the thumbnails show the parent), against the 19
//   variations rendered by POV-Ray started cold for each, as many at once as there are processors (goal ≤ 0.35×);
// - breeding one page of 19, no rendering, over every shipped texture and strength (goal ≤ 1 ms);
// - after a pick, the next generation's first bred picture drawn (goal ≤ 0.3 s), the parent's kept one aside.
// The first and last need povray on PATH (or VELMORA_POVRAY). The cache is a private temporary folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "bench_support.h"
#include "editor/texture_snapshot.h"
#include "editor/vary.h"
#include "gallery/gallery.h"
#include "gallery/gallery_cache.h"
#include "gallery/variations.h"
#include "output/declaration_writer.h"
#include "platform/headless/headless.h"
#include "platform/machine.h"
#include "platform/process.h"
#include "preview/preview.h"
#include "render/render_job.h"
#include "render/scene.h"
#include "render/warm_renderers.h"

namespace {
using Clock = BenchClock;
constexpr const char* Seed = "20240";

std::vector<VaryDonor> Shipped() {
    std::vector<VaryDonor> textures;
    GalleryListing listing;
    StartListing(listing, CollectionFolder());
    while (!listing.Done) ContinueListing(listing, 1000);
    for (const GalleryEntry& e : listing.Entries) textures.push_back({e.Name, e.Texture});
    return textures;
}

// A cache of its own for each measure, so every picture is rendered.
struct FreshCache {
    std::string Folder;
    FreshCache() {
        std::string error;
        Folder = MakeTempFolder(error);
        setenv("XDG_CACHE_HOME", Folder.c_str(), 1);
    }
    ~FreshCache() {
        unsetenv("XDG_CACHE_HOME");
        RemoveTempFolder(Folder);
    }
};

bool CellDrawn(const GalleryCell& c) {
    return (c.State == CellState::Picture || c.State == CellState::Placeholder) && !c.Changed;
}

bool PageDrawn() {
    if (Gallery.Page.Cells.size() != GalleryPageSize || Gallery.Page.PicturesChanged) return false;
    for (const GalleryCell& c : Gallery.Page.Cells)
        if (!CellDrawn(c)) return false;
    return true;
}

struct Timings {
    double AllDrawn = -1, FirstAfterPick = -1;
};

// Opens the variations as Ctrl+R does and times the whole first page; then Enter on the first variation and the
// time to the first of the new variations' pictures drawn. Each pass waits 2 ms in real time, as the window's loop.
Timings RunVariations() {
    Timings t;
    HeadlessStep pass;
    pass.StepKind = HeadlessStep::Mouse;
    Clock::time_point start, picked;
    int phase = 0;  // 0: first page coming, 1: picked, 2: done
    pass.Before = [&] {
        if (phase == 0 && PageDrawn()) {
            t.AllDrawn = Seconds(Clock::now() - start);
            phase = 1;
            HeadlessStep enter;
            enter.Code = 13;
            Headless.Script.push_front(enter);
            picked = Clock::now();
            return;
        }
        if (phase == 1 && Vary.Generations.size() == 2 && !Gallery.Page.PicturesChanged) {
            for (size_t i = 1; i < Gallery.Page.Cells.size(); ++i)
                if (Gallery.Page.Cells[i].State == CellState::Picture && CellDrawn(Gallery.Page.Cells[i])) {
                    t.FirstAfterPick = Seconds(Clock::now() - picked);
                    phase = 2;
                    HeadlessStep escape;
                    escape.Code = 27;
                    Headless.Script.push_front(escape);
                    return;
                }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    Headless.Script.assign(200000, pass);
    RunHeadless([&] {
        // As in the editor: the thumbnails show the parent, and their renderers have come to wait, before Ctrl+R.
        StartPreview();
        SettlePreview();
        PollPreview();
        start = Clock::now();
        ShowGallery(VariationsSource);
        StopPreview();
    });
    Headless.Script.clear();
    return t;
}

// The same 19 variations rendered by POV-Ray started cold for each, as many at once as there are processors.
double ColdRendersSeconds(const std::vector<TextureSnapshot>& textures) {
    std::string error;
    const std::string folder = MakeTempFolder(error);
    WritePreviewIni(folder);
    std::vector<RenderJob> jobs(static_cast<size_t>(ProcessorCount()));
    size_t next = 0, done = 0;
    const auto start = Clock::now();
    while (done < textures.size()) {
        for (RenderJob& job : jobs) {
            if (job.State == JobState::Running) PollRenderJob(job);
            if (job.State == JobState::Running) continue;
            if (job.State == JobState::Done || job.State == JobState::Failed) ++done, job.State = JobState::Idle;
            if (next >= textures.size()) continue;
            const std::string stem = "c" + std::to_string(next);
            WriteRenderFile(folder, stem + ".inc", PreviewTextureText(textures[next]));
            WriteRenderFile(folder, stem + ".pov", PreviewSceneText(PreviewShape::Sphere, PreviewBackdrop::Wall, stem + ".inc"));
            RenderSettings settings;
            settings.Folder = folder, settings.SceneFile = stem + ".pov", settings.ImageFile = stem + ".ppm";
            settings.Width = settings.Height = GalleryPictureSize;
            settings.TimeoutMs = 60000;
            settings.Warm = false;
            StartRenderJob(job, settings);
            ++next;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double seconds = Seconds(Clock::now() - start);
    RemoveTempFolder(folder);
    return seconds;
}

TextureSnapshot Parent() {
    for (const VaryDonor& d : Shipped())
        if (d.Name == "MARBLE") return d.Texture;
    return CaptureTexture();
}

void BM_CtrlRAndAPick(benchmark::State& state) {
    if (!StartWithPovray(state)) return;
    setenv("VELMORA_SEED", Seed, 1);
    std::vector<double> ours, cold, pick;
    for (auto _ : state) {
        ApplyTexture(Parent());
        {
            FreshCache cache;
            const Timings t = RunVariations();
            ours.push_back(t.AllDrawn);
            pick.push_back(t.FirstAfterPick);
        }
        std::vector<TextureSnapshot> bred;
        for (const Variation& v : BreedVariations(Parent(), VarySettings{}, static_cast<uint32_t>(std::atoi(Seed)), 19, {},
                                                  WrittenTexture))
            bred.push_back(v.Texture);
        cold.push_back(ColdRendersSeconds(bred));
    }
    PreviewEnabled = false;
    unsetenv("VELMORA_SEED");
    state.counters["processors"] = ProcessorCount();
    state.counters["ctrl_r_to_20_drawn_ms"] = Median(ours) * 1000;
    state.counters["cold_19_renders_ms"] = Median(cold) * 1000;
    state.counters["ratio"] = Median(ours) / Median(cold);
    state.counters["ratio_goal"] = 0.35;
    state.counters["first_after_pick_ms"] = Median(pick) * 1000;
    state.counters["first_after_pick_goal_ms"] = 300;
}

void BM_BreedOnePage(benchmark::State& state) {
    const std::vector<VaryDonor> shipped = Shipped();
    if (shipped.empty()) {
        state.SkipWithError("the collection is not beside the program: build the collection target");
        return;
    }
    uint32_t seed = 1;
    size_t i = 0;
    for (auto _ : state) {
        const VaryDonor& parent = shipped[i++ % shipped.size()];
        const VarySettings s{static_cast<VaryStrength>(seed % 3), 0, false};
        benchmark::DoNotOptimize(BreedVariations(parent.Texture, s, seed++, 19, shipped, WrittenTexture));
    }
    state.counters["goal_ms"] = 1;
}
}  // namespace

BENCHMARK(BM_CtrlRAndAPick)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_BreedOnePage)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
