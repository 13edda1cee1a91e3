// preview.cpp — the thumbnails' state machine: change detection by comparing the texture at each poll (so every
// action, undo and Load included, triggers it by itself), two renders at once. A change waits for the running
// render unless that has become hopeless, then the newest state is rendered: at most one state waits.
#include "preview/preview.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "editor/hand_motion.h"
#include "editor/patterns.h"
#include "output/generate.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "platform/system.h"
#include "platform/text.h"
#include "render/scene.h"
#include "render/warm_renderers.h"
#include "toolkit/drawing.h"

bool PreviewEnabled = false;
PreviewState Preview;

namespace {
const char* const SceneFiles[2] = {"sphere.pov", "cube.pov"};
const char* const ImageFiles[2] = {"sphere.ppm", "cube.ppm"};
const PreviewShape Shapes[2] = {PreviewShape::Sphere, PreviewShape::Cube};

bool AnyJobRunning() {
    return Preview.Jobs[0].State == JobState::Running || Preview.Jobs[1].State == JobState::Running;
}

void CancelJobs() {
    for (RenderJob& job : Preview.Jobs) CancelRenderJob(job);
}

// True when the texture may differ from the last poll's; the raw bytes are a cheap first look.
bool TextureMayHaveChanged() {
    return std::memcmp(&Preview.SeenParams, &TextureParams, sizeof TextureParams) != 0 ||
           Preview.SeenPattern != PatternIndex || Preview.SeenMandel != MandelValue;
}

// The texture as it is now becomes the one seen, in the text the renders read.
void SeeTexture() {
    PreviewState& p = Preview;
    std::memcpy(&p.SeenParams, &TextureParams, sizeof TextureParams);
    p.SeenPattern = PatternIndex, p.SeenMandel = MandelValue;
    p.TextureText = PreviewTextureText();
}

using Clock = std::chrono::steady_clock;

bool RenderIsWarm() { return Preview.Jobs[0].Renderer && Preview.Jobs[1].Renderer; }

uint32_t MsSince(Clock::time_point t) {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// A render older than two renders of its kind (started warm or cold) is not worth waiting for while a newer state
// waits. Its successor is waited for in any case, so a stream of changes cannot end every render it starts.
bool RenderIsHopeless() {
    const PreviewState& p = Preview;
    return !p.Hurried && MsSince(p.RenderStarted) > 2 * p.LastRenderMs[RenderIsWarm()];
}

void StartRenders() {
    PreviewState& p = Preview;
    const bool replacing = AnyJobRunning();
    CancelJobs();
    p.Hurried = false;
    p.AttemptedText = p.TextureText;
    p.AttemptedHalf = HandMoving();
    const int size = p.AttemptedHalf ? HalfThumbnailSize : ThumbnailSize;
    if (!OnlyOneNormal()) {
        p.Status = "Only one Normal allowed!";
        return;
    }
    if (p.Folder.empty() || !WriteRenderFile(p.Folder, PreviewTextureFile, p.TextureText)) {
        p.Status = "Render failed: cannot write the scene";
        return;
    }
    ++p.RendersStarted;
    for (int i = 0; i < 2; ++i) {
        RenderSettings settings;
        settings.Folder = p.Folder;
        settings.SceneFile = SceneFiles[i];
        settings.ImageFile = ImageFiles[i];
        settings.Width = settings.Height = size;
        settings.TimeoutMs = p.TimeoutMs;
        StartRenderJob(p.Jobs[i], settings);
        if (p.Jobs[i].State == JobState::Failed) {
            p.Status = p.Jobs[i].Status;
            CancelJobs();
            return;
        }
    }
    p.RenderStarted = Clock::now();
    p.Hurried = replacing;
    p.Status = "Rendering...";
}

void FinishRenders() {
    PreviewState& p = Preview;
    for (RenderJob& job : p.Jobs) PollRenderJob(job);
    for (RenderJob& job : p.Jobs)
        if (job.State == JobState::Failed) {
            p.Status = job.Status;
            CancelJobs();
            return;
        }
    if (p.Jobs[0].State != JobState::Done || p.Jobs[1].State != JobState::Done) return;
    // Half-size pictures come quicker: their time would make the next full-size render look hopeless too soon.
    if (!p.AttemptedHalf) p.LastRenderMs[RenderIsWarm()] = MsSince(p.RenderStarted);
    p.Hurried = false;
    p.Pictures = QuantizeImages({&p.Jobs[0].Image, &p.Jobs[1].Image}, ThumbnailSlots());
    p.PictureSize = p.Jobs[0].Image.Width;
    p.PicturesPending = true;
    p.ShownText = p.AttemptedText;
    p.ShownHalf = p.AttemptedHalf;
    p.Status = "";
    for (RenderJob& job : p.Jobs) job.State = JobState::Idle;
}

// A newer texture, or the full-size pictures of this one once the hand rests.
bool NewerStateWaits() {
    return Preview.TextureText != Preview.AttemptedText || (Preview.AttemptedHalf && !HandMoving());
}

// Running renders looked at; when they are over, the state that waited is rendered next.
void LookAtRenders() {
    FinishRenders();
    if (!AnyJobRunning() && NewerStateWaits()) StartRenders();
}

// Everything but drawing: notices a change, starts or finishes renders.
void AdvancePreview() {
    if (TextureMayHaveChanged()) SeeTexture();
    // A state that cannot be rendered says so at once; the running render would only show an older one.
    if (NewerStateWaits() && (!AnyJobRunning() || RenderIsHopeless() || !OnlyOneNormal())) StartRenders();
    // Looking at the children costs system calls; the pointer loop may pass here far more often than that pays.
    static Clock::time_point lastLook;
    const auto now = Clock::now();
    if (AnyJobRunning() && now - lastLook >= std::chrono::milliseconds(1)) {
        lastLook = now;
        LookAtRenders();
    }
    ServeWarmRenderers();
    BackgroundWorkPending = AnyJobRunning();
}

// A long message (POV-Ray's error) goes on over a second line, broken at a blank; what is left over is cut.
void SplitStatus(const std::string& text, int width, std::string& first, std::string& second) {
    first = text, second.clear();
    if (TextWidth(text) <= width) return;
    size_t split = text.rfind(' ');
    while (split != std::string::npos && split > 0 && TextWidth(text.substr(0, split)) > width)
        split = text.rfind(' ', split - 1);
    if (split == std::string::npos || split == 0) {
        first = FitTextWidth(text, width);
        return;
    }
    first = text.substr(0, split);
    second = FitTextWidth(text.substr(split + 1), width);
}

void DrawStatus() {
    SetViewPort(0, 0, ScreenWidth - 1, ScreenHeight - 1, true);
    SetFillStyleSolid(7);
    FillBar(StatusX1, StatusY1, StatusX2, StatusY2);
    SetColor(0);
    SetWriteMode(CopyPut);
    // One size for every message: the one at which "Rendering..." fills a line's height.
    const int lineHeight = (StatusY2 - StatusY1 + 1) / 2;
    SetTextStyle(2, 0, FitTextSize(1, StatusX1, StatusY1, StatusX2, StatusY1 + lineHeight, 2, "Rendering..."));
    SetTextJustify(CenterText, VCenterText);
    std::string first, second;
    SplitStatus(Preview.Status, StatusX2 - StatusX1 - 4, first, second);
    const int x = (StatusX1 + StatusX2) / 2, y = StatusY1 + lineHeight / 2;
    OutTextXY(x, y, first);
    OutTextXY(x, y + lineHeight, second);
    Preview.DrawnStatus = Preview.Status;
    Preview.StatusDrawn = true;
}

void DrawPictures() {
    const QuantizedImages& q = Preview.Pictures;
    // Colours and pixels change between two presents of the frame: no wait lies between these calls.
    SetQuantizedPalette(q);
    const int size = Preview.PictureSize;
    std::vector<uint8_t> enlarged(size_t(ThumbnailSize) * ThumbnailSize);
    for (int k = 0; k < 2 && k < static_cast<int>(q.Indices.size()); ++k) {
        const uint8_t* indices = q.Indices[k].data();
        if (size != ThumbnailSize) {
            for (int y = 0; y < ThumbnailSize; ++y)
                for (int x = 0; x < ThumbnailSize; ++x)
                    enlarged[size_t(y) * ThumbnailSize + x] =
                        indices[size_t(y * size / ThumbnailSize) * size + x * size / ThumbnailSize];
            indices = enlarged.data();
        }
        PutImage(ThumbnailX[k], ThumbnailY, ThumbnailSize, ThumbnailSize, indices);
    }
    Preview.PicturesPending = false;
    ++Preview.RendersShown;
}

void DrawChanges() {
    if (Preview.Suspended) return;
    const bool status = !Preview.StatusDrawn || Preview.Status != Preview.DrawnStatus;
    if (!status && !Preview.PicturesPending) return;
    const GraphState saved = Graph;
    if (Preview.PicturesPending) DrawPictures();
    if (status) DrawStatus();
    Graph = saved;
}
}  // namespace

void StartPreview() {
    if (!PreviewEnabled) return;
    StopPreview();
    const uint32_t timeout = Preview.TimeoutMs;
    Preview = PreviewState{};
    Preview.TimeoutMs = timeout;
    if (RendererPath.empty()) FindRenderer();
    std::string error;
    Preview.Folder = MakeTempFolder(error);
    Preview.Running = true;
    bool ready = !Preview.Folder.empty() && WritePreviewIni(Preview.Folder);
    for (int i = 0; ready && i < 2; ++i)
        ready = WriteRenderFile(Preview.Folder, SceneFiles[i], PreviewSceneText(Shapes[i], PreviewBackdrop::Wall));
    const GraphState saved = Graph;
    SetViewPort(0, 0, ScreenWidth - 1, ScreenHeight - 1, true);
    for (int x : ThumbnailX) DrawPictureFrame(x, ThumbnailY, ThumbnailSize);
    Graph = saved;
    if (!ready) {
        // Nothing can be rendered; the editor goes on without pictures.
        SeeTexture();
        Preview.AttemptedText = Preview.TextureText;
        Preview.Status = "Render failed: " + (error.empty() ? std::string("cannot write the scene") : error);
    }
    SetIdleHook(PollPreview);
    PollPreview();
}

void PollPreview() {
    if (!Preview.Running) return;
    AdvancePreview();
    DrawChanges();
}

void StopPreview() {
    if (!Preview.Running) return;
    CancelJobs();
    EndWarmRenderers(Preview.Folder);
    if (!Preview.Folder.empty()) RemoveTempFolder(Preview.Folder);
    Preview.Folder.clear();
    Preview.Running = false;
    BackgroundWorkPending = false;
    SetIdleHook(nullptr);
}

void SettlePreview() {
    if (!Preview.Running) return;
    AdvancePreview();
    while (AnyJobRunning()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        LookAtRenders();
    }
    BackgroundWorkPending = false;
}

int ThumbnailAt(int x, int y) {
    if (!Preview.Running) return -1;
    for (int k = 0; k < 2; ++k)
        if (x >= ThumbnailX[k] - 1 && x <= ThumbnailX[k] + ThumbnailSize && y >= ThumbnailY - 1 &&
            y <= ThumbnailY + ThumbnailSize)
            return k;
    return -1;
}

void RedrawPreview() {
    if (!Preview.Running) return;
    Preview.StatusDrawn = false;
    DrawChanges();
}
