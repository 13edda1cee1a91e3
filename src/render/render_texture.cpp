// render_texture.cpp — the waited-for render: the same scene, ini and job as the thumbnails, polled until done.
#include "render/render_texture.h"

#include <chrono>
#include <thread>

#include "platform/files.h"
#include "platform/process.h"
#include "render/render_job.h"
#include "render/scene_run.h"

namespace {
// Room POV-Ray needs in its folder beside the image: its scene, settings and messages.
constexpr long long TemporaryReserveBytes = 256 * 1024;

// Renders with settings in its folder until done, then removes the folder; the status of a failure in error.
bool WaitForPicture(RenderJob& job, RenderSettings settings, const RenderRequest& request, RgbImage& image,
                    std::string& error) {
    settings.ImageFile = "image.ppm";
    settings.Width = request.Width, settings.Height = request.Height;
    settings.Antialias = request.Antialias;
    settings.TimeoutMs = request.TimeoutMs;
    settings.Warm = false;  // one picture in a folder of its own: nothing would wait for a renderer
    const std::string folder = settings.Folder;
    if (job.State != JobState::Failed) {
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

// A private folder for one waited-for render; "" with the status in error.
std::string MakeRenderFolder(std::string& error) {
    if (RendererPath.empty()) FindRenderer();
    const std::string folder = MakeTempFolder(error);
    if (folder.empty()) error = "Render failed: " + error;
    return folder;
}

void CannotWrite(RenderJob& job, const std::string& what) {
    job.State = JobState::Failed;
    job.Status = "Render failed: " + what;
}
}  // namespace

bool RenderTextureNow(const RenderRequest& request, RgbImage& image, std::string& error) {
    RenderSettings settings;
    settings.Folder = MakeRenderFolder(error);
    if (settings.Folder.empty()) return false;
    settings.SceneFile = "scene.pov";
    RenderJob job;
    if (!WritePreviewIni(settings.Folder) || !WriteRenderFile(settings.Folder, PreviewTextureFile, PreviewTextureText()) ||
        !WriteRenderFile(settings.Folder, settings.SceneFile, PreviewSceneText(request.Shape, request.Backdrop)))
        CannotWrite(job, "cannot write the scene");
    return WaitForPicture(job, settings, request, image, error);
}

bool RenderSceneNow(const UserScene& scene, int texture, const RenderRequest& request, RgbImage& image,
                    std::string& error) {
    const std::string folder = MakeRenderFolder(error);
    if (folder.empty()) return false;
    SceneRun run;
    RenderJob job;
    std::string why;
    if (!PrepareSceneRun(scene, texture, folder, run, why)) CannotWrite(job, why);
    else if (!WriteShadowInclude(run, ShadowIncludeText(run, CaptureTexture()))) CannotWrite(job, "cannot write the scene");
    const RenderSettings settings = SceneRenderSettings(scene, run, request.Width, request.Height, request.Antialias);
    if (WaitForPicture(job, settings, request, image, error)) return true;
    // POV-Ray's error in the scene's own terms, with its file and line.
    const std::string located = SceneErrorLine(job.Messages, run);
    if (!located.empty()) error = "Render failed: " + located;
    return false;
}
