// render_texture.cpp — the waited-for render: the same scene, ini and job as the thumbnails, polled until done.
#include "render/render_texture.h"

#include <chrono>
#include <thread>

#include "platform/files.h"
#include "platform/process.h"
#include "render/render_job.h"

namespace {
// Room POV-Ray needs in its folder beside the image: its scene, settings and messages.
constexpr long long TemporaryReserveBytes = 256 * 1024;
}  // namespace

bool RenderTextureNow(const RenderRequest& request, RgbImage& image, std::string& error) {
    if (RendererPath.empty()) FindRenderer();
    const std::string folder = MakeTempFolder(error);
    if (folder.empty()) {
        error = "Render failed: " + error;
        return false;
    }
    RenderJob job;
    if (!WritePreviewIni(folder) || !WriteRenderFile(folder, PreviewTextureFile, PreviewTextureText()) ||
        !WriteRenderFile(folder, "scene.pov", PreviewSceneText(request.Shape, request.Backdrop))) {
        job.State = JobState::Failed;
        job.Status = "Render failed: cannot write the scene";
    } else {
        RenderSettings settings;
        settings.Folder = folder;
        settings.SceneFile = "scene.pov";
        settings.ImageFile = "image.ppm";
        settings.Width = request.Width, settings.Height = request.Height;
        settings.Antialias = request.Antialias;
        settings.TimeoutMs = request.TimeoutMs;
        settings.Warm = false;  // one picture in a folder of its own: nothing would wait for a renderer
        StartRenderJob(job, settings);
        while (job.State == JobState::Running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            EndIfSignalled();
            PollRenderJob(job);
        }
    }
    CancelRenderJob(job);
    // POV-Ray gives up on a full disk with an abort or a write error that does not say so.
    const long long imageBytes = 3LL * request.Width * request.Height;
    const long long free = FreeBytes(folder);
    const bool diskFull = job.State == JobState::Failed && job.Status.rfind("Render failed", 0) == 0 && free >= 0 &&
                          free < imageBytes + TemporaryReserveBytes;
    RemoveTempFolder(folder);
    if (diskFull) job.Status = "Render failed: the disk of the temporary folder is full";
    if (job.State != JobState::Done) {
        error = job.Status;
        return false;
    }
    image = std::move(job.Image);
    return true;
}
