// gallery_page.cpp — cells of a page and the render slots that fill them. Every render has scene, texture and image
// files of its own in the gallery's private folder, so no render ever reads a file rewritten under it.
#include "gallery/gallery_page.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "gallery/gallery_cache.h"
#include "output/generate.h"
#include "platform/machine.h"
#include "platform/process.h"
#include "platform/system.h"
#include "preview/preview.h"
#include "render/scene.h"

namespace {
const char* const Unrendered = "Unrendered";

void Place(GalleryCell& cell, const std::string& reason) {
    cell.State = CellState::Placeholder;
    cell.Reason = reason;
    cell.Changed = true;
}

void Cancel(GalleryPage& page, GalleryRender& render) {
    CancelRenderJob(render.Job);
    for (const char* ext : {".pov", ".inc", ".ppm"}) std::remove((page.Folder + "/" + render.Stem + ext).c_str());
    render.Cell = -1;
}

// Only POV-Ray's parse error in the texture's own file says the texture cannot be rendered, and is kept; a run
// that ended otherwise (a signal, a full disk, its folder gone, its threads slow to start, too slow) may go better
// next time. Cells waiting for the same picture take it too.
void Finish(GalleryPage& page, GalleryRender& render) {
    const std::string key = page.Cells[static_cast<size_t>(render.Cell)].Key;
    const RenderJob& job = render.Job;
    if (job.State == JobState::Done) page.Stored = StorePicture(key, job.Image) || page.Stored;
    else if (job.ErrorFile == render.Stem + ".inc") page.Stored = StoreFailure(key, "Error") || page.Stored;
    for (size_t i = 0; i < page.Cells.size(); ++i) {
        GalleryCell& cell = page.Cells[i];
        if (cell.Key != key || (static_cast<int>(i) != render.Cell && cell.State != CellState::Waiting)) continue;
        if (job.State == JobState::Done) {
            cell.State = CellState::Picture;
            cell.Image = job.Image;
            cell.Changed = true;
            page.PicturesChanged = true;
        } else {
            Place(cell, job.Status == "Too slow to preview" ? "Slow" : "Error");
        }
    }
    Cancel(page, render);
}

// The next cell to render: waiting, and not for a picture another render already makes.
int NextToRender(const GalleryPage& page) {
    for (size_t i = 0; i < page.Cells.size(); ++i) {
        if (page.Cells[i].State != CellState::Waiting) continue;
        bool made = false;
        for (const GalleryRender& render : page.Renders)
            made = made || (render.Cell >= 0 && page.Cells[static_cast<size_t>(render.Cell)].Key == page.Cells[i].Key);
        if (!made) return static_cast<int>(i);
    }
    return -1;
}

// As many renders at once as there are processors; beyond that, while every render runs on a warm renderer, as
// many again: a warm renderer takes its next picture before it is back at its gate, so its way back (about as long
// as a small picture) overlaps another's picture instead of leaving a processor idle.
bool MayStartAnother(const GalleryPage& page) {
    int running = 0, cold = 0;
    for (const GalleryRender& render : page.Renders) {
        running += render.Cell >= 0;
        cold += render.Cell >= 0 && render.Job.Renderer == 0;
    }
    return running < ProcessorCount() || cold == 0;
}

void Start(GalleryPage& page, GalleryRender& render, int index) {
    GalleryCell& cell = page.Cells[static_cast<size_t>(index)];
    render.Stem = "g" + std::to_string(page.NextRender++);
    render.Cell = index;
    cell.State = CellState::Rendering;
    if (!WriteRenderFile(page.Folder, render.Stem + ".inc", cell.TextureText) ||
        !WriteRenderFile(page.Folder, render.Stem + ".pov",
                         PreviewSceneText(PreviewShape::Sphere, PreviewBackdrop::Wall, render.Stem + ".inc"))) {
        Place(cell, Unrendered);
        Cancel(page, render);
        return;
    }
    RenderSettings settings;
    settings.Folder = page.Folder;
    settings.SceneFile = render.Stem + ".pov";
    settings.ImageFile = render.Stem + ".ppm";
    settings.Width = settings.Height = GalleryPictureSize;
    settings.TimeoutMs = page.TimeoutMs;
    StartRenderJob(render.Job, settings);
    if (render.Job.State == JobState::Failed) {
        // Nothing ran: the renderer is missing or cannot be started, which no texture can change.
        page.Problem = render.Job.Status;
        Place(cell, Unrendered);
        Cancel(page, render);
    }
}
}  // namespace

void StartGalleryRenders(GalleryPage& page) {
    page = GalleryPage{};
    if (!PreviewEnabled) {
        page.Problem = "Rendering is off";
        return;
    }
    if (RendererPath.empty()) FindRenderer();
    page.Stamp = RendererStamp();
    std::string error;
    page.Folder = MakeTempFolder(error);
    if (page.Folder.empty() || !WritePreviewIni(page.Folder))
        page.Problem = "Render failed: " + (error.empty() ? std::string("cannot write the scene") : error);
    page.Renders.resize(static_cast<size_t>(2 * ProcessorCount()));
}

void StopGalleryRenders(GalleryPage& page) {
    for (GalleryRender& render : page.Renders)
        if (render.Cell >= 0) Cancel(page, render);
    if (!page.Folder.empty()) RemoveTempFolder(page.Folder);
    page.Folder.clear();
    if (page.Stored) TrimCache();
    BackgroundWorkPending = false;
}

void ShowPageEntries(GalleryPage& page, int source, int first, const std::vector<GalleryEntry>& entries, int count) {
    for (GalleryRender& render : page.Renders)
        if (render.Cell >= 0) Cancel(page, render);
    page.Source = source, page.First = first;
    page.Cells.assign(static_cast<size_t>(count), GalleryCell{});
    page.PicturesChanged = true;
    for (int i = 0; i < count; ++i) {
        GalleryCell& cell = page.Cells[static_cast<size_t>(i)];
        cell.Entry = first + i;
        const TextureSnapshot& texture = entries[static_cast<size_t>(cell.Entry)].Texture;
        if (!OnlyOneNormal(texture.Params)) {
            Place(cell, "Normals");
            continue;
        }
        cell.TextureText = PreviewTextureText(texture);
        cell.Key = PictureKey(cell.TextureText, page.Stamp);
        std::string reason;
        switch (LookUpPicture(cell.Key, cell.Image, reason)) {
            case CacheLookup::Picture: cell.State = CellState::Picture; break;
            case CacheLookup::Failed: Place(cell, reason); break;
            case CacheLookup::Miss:
                // The texture on the thumbnails (a parent of variations, most often) has its picture already.
                if (PreviewSpherePicture(cell.TextureText, cell.Image)) {
                    cell.State = CellState::Picture;
                    page.Stored = StorePicture(cell.Key, cell.Image) || page.Stored;
                }
                break;
        }
    }
}

void AdvanceGalleryRenders(GalleryPage& page) {
    // Looking at the children costs system calls; the pointer loop may pass here far more often than that pays.
    static std::chrono::steady_clock::time_point lastLook;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastLook >= std::chrono::milliseconds(1)) {
        lastLook = now;
        for (GalleryRender& render : page.Renders) {
            if (render.Cell < 0) continue;
            PollRenderJob(render.Job);
            if (render.Job.State != JobState::Running) Finish(page, render);
        }
    }
    for (GalleryRender& render : page.Renders) {
        if (!page.Problem.empty() || !MayStartAnother(page)) break;
        const int next = render.Cell < 0 ? NextToRender(page) : -1;
        if (next >= 0) Start(page, render, next);
    }
    if (!page.Problem.empty())
        for (GalleryCell& cell : page.Cells)
            if (cell.State == CellState::Waiting) Place(cell, Unrendered);
    BackgroundWorkPending = false;
    for (const GalleryRender& render : page.Renders) BackgroundWorkPending = BackgroundWorkPending || render.Cell >= 0;
}

void SettleGalleryRenders(GalleryPage& page) {
    for (;;) {
        AdvanceGalleryRenders(page);
        bool running = false;
        for (const GalleryRender& render : page.Renders) running = running || render.Cell >= 0;
        if (!running) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool PicturesPending(const GalleryPage& page) {
    for (const GalleryCell& cell : page.Cells)
        if (cell.State == CellState::Waiting || cell.State == CellState::Rendering) return true;
    return false;
}

int CellsDone(const GalleryPage& page) {
    int done = 0;
    for (const GalleryCell& cell : page.Cells)
        done += cell.State == CellState::Picture || cell.State == CellState::Placeholder;
    return done;
}
