// render_texture.cpp — the waited-for render: the same scene, ini and job as the thumbnails, polled until done.
#include "preview/render_texture.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/process.h"
#include "preview/render_job.h"

namespace {
bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing first flushes the buffer, so a write that fails only then, as on a full disk, still
    // turns the result false; a failed open does too.
    out.close();
    return static_cast<bool>(out);
}
}  // namespace

bool RenderTextureNow(const RenderRequest& request, RgbImage& image, std::string& error) {
    if (RendererPath.empty()) FindRenderer();
    const std::string folder = MakeTempFolder(error);
    if (folder.empty()) {
        error = "Render failed: " + error;
        return false;
    }
    RenderJob job;
    // The first failed write skips the rest, and the job is marked Failed by hand so that this
    // case shares the clean-up and error return below.
    if (!WritePreviewIni(folder) || !WriteText(folder + "/" + PreviewTextureFile, PreviewTextureText()) ||
        !WriteText(folder + "/scene.pov", PreviewSceneText(request.Shape, request.Backdrop))) {
        job.State = JobState::Failed;
        job.Status = "Render failed: cannot write the scene";
    } else {
        RenderSpec spec;
        spec.Folder = folder;
        spec.SceneFile = "scene.pov";
        spec.ImageFile = "image.ppm";
        spec.Width = request.Width, spec.Height = request.Height;
        spec.Antialias = request.Antialias;
        spec.TimeoutMs = request.TimeoutMs;
        StartRenderJob(job, spec);
        // A job that could not start is not Running and skips the loop; otherwise a poll ends it
        // with an image, a failure or the timeout.
        while (job.State == JobState::Running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            PollRenderJob(job);
        }
    }
    // The renderer is ended before its folder is removed, whatever the outcome.
    CancelRenderJob(job);
    RemoveTempFolder(folder);
    if (job.State != JobState::Done) {
        error = job.Status;
        return false;
    }
    // Reached only when Done, so on failure the caller's image stays untouched.
    image = std::move(job.Image);
    return true;
}
