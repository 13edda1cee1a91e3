// scene_view.cpp — the steps of the user's scene as one job at a time on the scene's own warm renderers (a kind per
// step size), the texture watched as the thumbnails watch it, and the status line's words.
#include "preview/scene_view.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <future>
#include <thread>

#include "output/generate.h"
#include "platform/file_targets.h"
#include "platform/folders.h"
#include "platform/system.h"
#include "preview/preview.h"
#include "render/warm_renderers.h"

SceneViewState SceneView;

namespace {
using Clock = std::chrono::steady_clock;
// No wait a user would notice: the steps of a requested render run as long as they need.
constexpr uint32_t RequestedTimeoutMs = 24u * 3600u * 1000u;
const int StepDivisor[SceneSteps] = {8, 4, 2, 1};

// The shadow include for the texture as it is now.
std::string CurrentShadowText() {
    SceneViewState& v = SceneView;
    SeeTextureNow(v.Seen);
    return ShadowIncludeText(v.Run, CaptureTexture());
}

// Which texture stands in, when the scene has several.
std::string TexturePart() {
    const SceneViewState& v = SceneView;
    const SceneTexture& t = v.Scene.Textures[v.Texture];
    std::string text = t.Name + " in " + BaseName(t.Written);
    if (v.Scene.Textures.size() > 1)
        text += " (Tab: " + std::to_string(v.Texture + 1) + " of " + std::to_string(v.Scene.Textures.size()) + ")";
    return text;
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", s);
    return text;
}

void SetStepStatus() {
    SceneViewState& v = SceneView;
    std::string text = TexturePart() + " - ";
    if (v.Step >= 0) {
        text += "rendering " + SceneStepName(v.Step) + "...";
        if (v.LastFullSeconds >= 0) text += " Last full picture " + Seconds(v.LastFullSeconds);
    } else if (v.ShownStep == SceneSteps - 1) {
        text += "full size in " + Seconds(v.LastFullSeconds);
    }
    v.Status = text;
}

void SaySlow() {
    SceneView.Status = "Slow scene: its smallest picture takes over " + Seconds(SceneView.SlowMs / 1000.0) +
                       ". Press R or click Render.";
}

void StartStep() {
    SceneViewState& v = SceneView;
    const int divisor = StepDivisor[v.Step];
    const int width = std::max(1, (v.Width + divisor - 1) / divisor), height = std::max(1, (v.Height + divisor - 1) / divisor);
    RenderSettings settings = SceneRenderSettings(v.Scene, v.Run, width, height, v.Step == SceneSteps - 1);
    settings.ImageFile = "step" + std::to_string(v.Step) + ".ppm";
    settings.TimeoutMs = v.Step == 0 && !v.Requested ? v.SlowMs : RequestedTimeoutMs;
    StartRenderJob(v.Job, settings);
    if (v.Job.State == JobState::Failed) {
        v.Status = v.Job.Status;
        v.Step = -1;
        return;
    }
    if (v.Job.Renderer == 0 && v.Step == 0 && !v.Requested) v.Job.Settings.TimeoutMs += v.ColdAllowanceMs;
    SetStepStatus();
}

// From the smallest step, with the texture as it is now.
void StartSteps() {
    SceneViewState& v = SceneView;
    CancelRenderJob(v.Job);
    v.Step = -1;
    v.ShadowText = CurrentShadowText();
    if (!WriteShadowInclude(v.Run, v.ShadowText)) {
        v.Status = "Render failed: cannot write the scene";
        return;
    }
    v.ChangeAt = Clock::now();
    // As "Gen" refuses such a texture, the scene does not show it.
    if (!OnlyOneNormal()) {
        v.Status = "Only one Normal allowed!";
        return;
    }
    if (v.Slow && !v.Requested) return SaySlow();
    v.Step = 0;
    StartStep();
}

// The picture brought into the palette, when it is ready: it is shown at the view's next drawing.
bool TakeQuantizedPicture() {
    SceneViewState& v = SceneView;
    if (!v.Quantizing.valid() ||
        v.Quantizing.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
        return false;
    SceneViewState::Coming coming = v.Quantizing.get();
    v.Picture = std::move(coming.Image);
    v.PictureColors = std::move(coming.Colors);
    v.ShownStep = coming.Step;
    v.PicturePending = true;
    if (coming.Step == SceneSteps - 1 && v.Step < 0) {
        v.LastFullSeconds = std::chrono::duration<double>(Clock::now() - v.ChangeAt).count();
        SetStepStatus();
    }
    return true;
}

// The step's picture goes into the palette beside the pointer loop; one still on its way is waited for and taken
// first, so the steps are shown in order.
void StartQuantizing(RgbImage image, int step) {
    auto quantize = [step](RgbImage picture) {
        SceneViewState::Coming coming;
        coming.Colors = QuantizeImages({&picture}, LargeViewSlots());
        coming.Image = std::move(picture);
        coming.Step = step;
        return coming;
    };
    SceneViewState& v = SceneView;
    if (v.Quantizing.valid()) {
        v.Quantizing.wait();
        TakeQuantizedPicture();
    }
    // Without a thread to spare it runs when the poll takes it.
    v.Quantizing = std::async(v.QuantizeBeside ? std::launch::async | std::launch::deferred : std::launch::deferred,
                              quantize, std::move(image));
}

void FinishStep() {
    SceneViewState& v = SceneView;
    StartQuantizing(std::move(v.Job.Image), v.Step);
    v.Job.State = JobState::Idle;
    if (v.Step == 0) {
        // Slow or not, by what this smallest step took; POV-Ray's own start does not count.
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - v.Job.Started).count();
        v.Slow = ms > v.SlowMs + (v.Job.Renderer == 0 ? v.ColdAllowanceMs : 0);
    }
    if (v.Step == SceneSteps - 1) {
        v.Step = -1;
        v.Requested = false;
        return;
    }
    ++v.Step;
    StartStep();
}

void FailStep() {
    SceneViewState& v = SceneView;
    const bool slow = v.Step == 0 && !v.Requested && v.Job.Status == "Too slow to preview";
    v.Step = -1;
    v.Requested = false;
    v.Job.State = JobState::Idle;
    if (slow) {
        v.Slow = true;
        return SaySlow();
    }
    const std::string located = SceneErrorLine(v.Job.Messages, v.Run);
    v.Status = located.empty() ? v.Job.Status : located;
}

// The picture's size: the scene's aspect ratio, as large as the view holds.
void FitPicture() {
    SceneViewState& v = SceneView;
    const double aspect = v.Scene.Aspect;
    if (aspect >= double(v.MaxWidth) / v.MaxHeight) {
        v.Width = v.MaxWidth;
        v.Height = std::max(1, static_cast<int>(std::lround(v.MaxWidth / aspect)));
    } else {
        v.Height = v.MaxHeight;
        v.Width = std::max(1, static_cast<int>(std::lround(v.MaxHeight * aspect)));
    }
}

// The texture chosen before stays chosen while the scene still takes it.
int ChooseTexture(const UserScene& before, int chosen, const UserScene& scene) {
    if (chosen >= 0 && before.Path == scene.Path && chosen < static_cast<int>(before.Textures.size()))
        for (size_t i = 0; i < scene.Textures.size(); ++i)
            if (scene.Textures[i].File == before.Textures[chosen].File &&
                scene.Textures[i].Name == before.Textures[chosen].Name)
                return static_cast<int>(i);
    return DefaultSceneTexture(scene, LastIncludeFile, LastIncludeTexture);
}

// Writes the run's files for the chosen texture; the shadow of the texture chosen before goes.
bool PrepareRun(std::string& message) {
    SceneViewState& v = SceneView;
    if (!v.Run.ShadowFile.empty()) std::remove((v.Folder + "/" + v.Run.ShadowFile).c_str());
    std::string error;
    if (!PrepareSceneRun(v.Scene, v.Texture, v.Folder, v.Run, error)) {
        message = BaseName(v.Scene.Path) + ": " + error;
        return false;
    }
    return true;
}
}  // namespace

std::string SceneStepName(int step) {
    static const char* const names[SceneSteps] = {"1/8 size", "1/4 size", "1/2 size", "full size"};
    return step >= 0 && step < SceneSteps ? names[step] : "";
}

bool OpenSceneView(const std::string& path, std::string& message) {
    SceneViewState& v = SceneView;
    PauseSceneView();
    UserScene scene;
    std::string error;
    if (!ReadUserScene(path, scene, error)) {
        message = BaseName(path) + ": " + error;
        return false;
    }
    if (scene.Textures.empty()) {
        message = BaseName(scene.Path) + " includes no texture file Velmora reads";
        return false;
    }
    if (Preview.Folder.empty()) {
        message = "Render failed: no private folder";
        return false;
    }
    // Another scene gets a folder of its own: its renderers may read other folders than the last one's.
    // A preview started since has a folder of its own.
    const bool folderGone = v.Folder.rfind(Preview.Folder + "/", 0) != 0 || !IsFolderPath(v.Folder);
    if (scene.Path != v.Scene.Path || folderGone) {
        if (!v.Folder.empty() && !folderGone) EndWarmRenderers(v.Folder);
        v.Folder = Preview.Folder + "/scene" + std::to_string(++v.FolderNumber);
        v.Run = SceneRun{};
        v.Slow = false;
        v.LastFullSeconds = -1;
        v.ShownStep = -1;
        if (!MakeFolders(v.Folder, &error)) {
            message = "Render failed: " + error;
            return false;
        }
    }
    v.Texture = ChooseTexture(v.Scene, v.Texture, scene);
    v.Scene = std::move(scene);
    FitPicture();
    if (!PrepareRun(message)) return false;
    v.Requested = false;
    StartSteps();
    return true;
}

bool PollSceneView() {
    SceneViewState& v = SceneView;
    if (v.Scene.Path.empty()) return false;
    if (TextureMayHaveChanged(v.Seen) && CurrentShadowText() != v.ShadowText) {
        // A change ends what is on its way; a slow scene waits to be asked again.
        v.Requested = false;
        StartSteps();
    }
    // Looking at the child costs system calls; the view's loop may pass here far more often than that pays.
    static Clock::time_point lastLook;
    if (v.Job.State == JobState::Running && Clock::now() - lastLook >= std::chrono::milliseconds(1)) {
        lastLook = Clock::now();
        PollRenderJob(v.Job);
    }
    TakeQuantizedPicture();
    // The step may have ended at a poll of a waiting test as well.
    if (v.Step >= 0 && v.Job.State == JobState::Done) FinishStep();
    else if (v.Step >= 0 && v.Job.State == JobState::Failed) FailStep();
    if (!v.QuantizeBeside) TakeQuantizedPicture();
    ServeWarmRenderers();
    BackgroundWorkPending = v.Job.State == JobState::Running || v.Quantizing.valid();
    if (!v.PicturePending) return false;
    ++v.PicturesShown;
    return true;
}

void RequestSceneRender() {
    SceneViewState& v = SceneView;
    if (v.Scene.Path.empty()) return;
    v.Requested = true;
    StartSteps();
}

void NextSceneTexture() {
    SceneViewState& v = SceneView;
    if (v.Scene.Textures.size() < 2) return;
    PauseSceneView();
    v.Texture = (v.Texture + 1) % static_cast<int>(v.Scene.Textures.size());
    std::string message;
    if (!PrepareRun(message)) {
        v.Status = message;
        return;
    }
    StartSteps();
}

void PauseSceneView() {
    SceneViewState& v = SceneView;
    CancelRenderJob(v.Job);
    v.Step = -1;
    v.PicturePending = false;
    v.Quantizing = {};
    BackgroundWorkPending = false;
}

void SettleSceneStep() {
    SceneViewState& v = SceneView;
    while (v.Job.State == JobState::Running) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        PollRenderJob(v.Job);
    }
    if (v.Quantizing.valid()) v.Quantizing.wait();
}
