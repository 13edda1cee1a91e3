// render_job.cpp — starting, polling and ending one picture's render, on a warm renderer or a POV-Ray run of its own.
// Timeouts use the real clock: the child runs in real time whatever clock the program's backend keeps.
#include "render/render_job.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/process.h"
#include "render/warm_renderers.h"

namespace {
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

long FileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// True when the image is all there (and then it is in the job).
bool TakeImage(RenderJob& job, bool& bad) {
    bad = false;
    const std::string path = job.Settings.Folder + "/" + job.ImageFile;
    const long size = FileSize(path);
    const long expected = 3L * job.Settings.Width * job.Settings.Height;
    if (size < expected) return false;
    const std::string bytes = ReadAll(path);
    switch (ParsePpm(bytes, job.Settings.Width, job.Settings.Height, job.Image)) {
        case PpmState::Complete: return true;
        case PpmState::Bad: bad = true; return false;
        case PpmState::Incomplete: return false;
    }
    return false;
}

// A run of its own is ended; a warm renderer too, as it is in the middle of a picture nobody wants.
void EndJobProcess(RenderJob& job) {
    if (job.Process && job.Renderer) EndWarmRenderer(job.Renderer);
    else if (job.Process) EndProcess(job.Process);
    job.Process = 0;
}

void Fail(RenderJob& job, const std::string& status) {
    EndJobProcess(job);
    job.State = JobState::Failed;
    job.Status = status;
}

// POV-Ray's own words when it gives up before reading the scene: its threads were slow to start on a busy
// machine. Such a run says nothing about the texture, so it is run once more.
constexpr const char* NotStarted = "Timed out waiting for worker thread startup";
constexpr int NotStartedRetries = 1;

void Finish(RenderJob& job) {
    if (job.Renderer) {
        // The renderer goes on to wait for its next picture; the image moves to the name the settings gave it.
        const std::string& folder = job.Settings.Folder;
        if (std::rename((folder + "/" + job.ImageFile).c_str(), (folder + "/" + job.Settings.ImageFile).c_str()) == 0)
            job.ImageFile = job.Settings.ImageFile;
        FinishWarmPicture(job.Renderer);
        job.Process = 0;
    } else {
        // The image is complete: POV-Ray only tidies up from here, so it is ended rather than waited for.
        EndJobProcess(job);
    }
    job.State = JobState::Done;
}

// The job on a warm renderer of its kind; false when none can take it (one may be started for the next job).
bool StartWarm(RenderJob& job, const RenderSettings& settings) {
    const std::string scene = ReadAll(settings.Folder + "/" + settings.SceneFile);
    if (scene.empty()) return false;  // the run of its own says what is wrong with it
    job.Renderer = HandOverToWarmRenderer(settings, scene, job.Process, job.ImageFile);
    return job.Renderer != 0;
}
}  // namespace

void StartRenderJob(RenderJob& job, const RenderSettings& settings) {
    CancelRenderJob(job);
    job.Retries = 0;
    job.Settings = settings;
    job.Renderer = 0;
    job.ImageFile = settings.ImageFile;
    job.Image = RgbImage{};
    job.Status.clear();
    job.ErrorFile.clear();
    job.Messages.clear();
    if (RendererPath.empty() || !IsExecutableFile(RendererPath)) {
        Fail(job, "POV-Ray not found");
        return;
    }
    std::remove((settings.Folder + "/" + settings.ImageFile).c_str());
    job.Started = std::chrono::steady_clock::now();
    if (settings.Warm && StartWarm(job, settings)) {
        job.State = JobState::Running;
        return;
    }
    std::string error;
    job.Process = StartProcess(RendererLaunch(settings, settings.SceneFile, settings.ImageFile), error);
    if (!job.Process) {
        Fail(job, "Render failed: " + error);
        return;
    }
    job.Started = std::chrono::steady_clock::now();
    job.State = JobState::Running;
}

void PollRenderJob(RenderJob& job) {
    ServeWarmRenderers();
    if (job.State != JobState::Running) return;
    bool bad = false;
    if (TakeImage(job, bad)) return Finish(job);
    if (bad) return Fail(job, "Render failed: unreadable image");
    const ProcessReport report = PollProcess(job.Process);
    if (report.Status != ProcessStatus::Running) {
        // It may have finished the image between the two looks.
        if (TakeImage(job, bad)) return Finish(job);
        EndJobProcess(job);  // reaped already; a warm renderer that ended is forgotten
        // A renderer that ended without a word about the scene (killed, crashed) says nothing about the texture: the
        // picture is rendered by a run of its own instead.
        if (job.Renderer && FirstErrorLine(report.Stderr).empty()) {
            RenderSettings own = job.Settings;
            own.Warm = false;
            return StartRenderJob(job, own);
        }
        const bool notStarted = report.Stderr.find(NotStarted) != std::string::npos;
        if (notStarted && job.Retries < NotStartedRetries) {
            const int retries = job.Retries + 1;
            StartRenderJob(job, job.Settings);
            job.Retries = retries;
            return;
        }
        job.Messages = report.Stderr;
        std::string reason = FirstErrorLine(report.Stderr);
        // Only a run that ended by itself has read the scene to its error; one ended by a signal stopped anywhere.
        if (report.Status == ProcessStatus::Exited) job.ErrorFile = ParseErrorFile(report.Stderr);
        if (reason.empty() && notStarted) reason = NotStarted;
        if (reason.empty()) {
            if (report.Status == ProcessStatus::Exited && report.ExitCode == 0) reason = "incomplete image";
            else if (report.Status == ProcessStatus::Exited) reason = "exit code " + std::to_string(report.ExitCode);
            else reason = "ended by signal " + std::to_string(report.Signal);
        }
        return Fail(job, "Render failed: " + reason);
    }
    const auto elapsed = std::chrono::steady_clock::now() - job.Started;
    if (elapsed >= std::chrono::milliseconds(job.Settings.TimeoutMs)) Fail(job, "Too slow to preview");
}

void CancelRenderJob(RenderJob& job) {
    EndJobProcess(job);
    if (job.State == JobState::Running) job.State = JobState::Idle;
}
