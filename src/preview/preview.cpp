// preview.cpp — the thumbnails' state machine: change detection by comparing the texture at each poll (so every
// action, undo and Load included, triggers it by itself), two renders at once. A change waits for the running
// render unless that has become hopeless, then the newest state is rendered: at most one state waits.
#include "preview/preview.h"

#include <chrono>
#include <thread>
#include <vector>

#include "editor/hand_motion.h"
#include "editor/texture_watch.h"
#include "output/generate.h"
#include "platform/files.h"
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
// A set of files per state on its way: a state rendered ahead while the hand moves must not change what another
// set is reading.
const char* const SceneFiles[ThumbnailSets][2] = {{"sphere.pov", "cube.pov"},
                                                   {"sphere1.pov", "cube1.pov"},
                                                   {"sphere2.pov", "cube2.pov"},
                                                   {"sphere3.pov", "cube3.pov"},
                                                   {"sphere4.pov", "cube4.pov"}};
const char* const ImageFiles[ThumbnailSets][2] = {{"sphere.ppm", "cube.ppm"},
                                                   {"sphere1.ppm", "cube1.ppm"},
                                                   {"sphere2.ppm", "cube2.ppm"},
                                                   {"sphere3.ppm", "cube3.ppm"},
                                                   {"sphere4.ppm", "cube4.ppm"}};
const char* const TextureFiles[ThumbnailSets] = {PreviewTextureFile, "texture1.inc", "texture2.inc", "texture3.inc", "texture4.inc"};
const PreviewShape Shapes[2] = {PreviewShape::Sphere, PreviewShape::Cube};
// Renderers for the half-size pictures of a drag: as many as the states on their way take.
constexpr int HalfRenderers = 2 * ThumbnailSets;

bool Running(const ThumbnailRenders& r) {
    return r.Jobs[0].State == JobState::Running || r.Jobs[1].State == JobState::Running;
}

int RunningSets() {
    int running = 0;
    for (const ThumbnailRenders& r : Preview.Sets) running += Running(r);
    return running;
}

bool AnyJobRunning() { return RunningSets() > 0; }

void CancelSet(ThumbnailRenders& r) {
    for (RenderJob& job : r.Jobs) CancelRenderJob(job);
}

void CancelJobs() {
    for (ThumbnailRenders& r : Preview.Sets) CancelSet(r);
}

// The texture as it is now becomes the one seen, in the text the renders read.
void SeeTexture() {
    PreviewState& p = Preview;
    SeeTextureNow(p.Seen);
    p.TextureText = PreviewTextureText();
}

using Clock = std::chrono::steady_clock;

bool RenderIsWarm(const ThumbnailRenders& r) { return r.Jobs[0].Renderer && r.Jobs[1].Renderer; }

uint32_t MsSince(Clock::time_point t) {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// A render older than two renders of its kind (started warm or cold) is not worth waiting for while a newer state
// waits. Its successor is waited for in any case, so a stream of changes cannot end every render it starts.
bool RenderIsHopeless() {
    const PreviewState& p = Preview;
    for (const ThumbnailRenders& r : p.Sets)
        if (Running(r)) return !p.Hurried && MsSince(r.Started) > 2 * p.LastRenderMs[RenderIsWarm(r)];
    return false;
}

bool WriteSceneFiles(const std::string& folder) {
    bool written = WritePreviewIni(folder);
    for (int set = 0; set < ThumbnailSets; ++set)
        for (int i = 0; written && i < 2; ++i)
            written = WriteRenderFile(folder, SceneFiles[set][i],
                                      PreviewSceneText(Shapes[i], PreviewBackdrop::Wall, TextureFiles[set]));
    return written;
}

bool SceneFilesExist(const std::string& folder) {
    for (int set = 0; set < ThumbnailSets; ++set)
        for (int i = 0; i < 2; ++i)
            if (!RegularFileExists(folder + "/" + SceneFiles[set][i])) return false;
    return true;
}

// The private folder with its settings and scenes, before each render. A temporary-file cleaner may have removed
// the folder, or the old files in it (its owner's marker too), while the editor ran: the folder is then made anew,
// and whatever ran or waited in the old one is ended (new renderers start with the next render).
bool PrepareFolder() {
    PreviewState& p = Preview;
    // The scenes and the settings are written together, so a cleaner that goes by age takes them together.
    if (!p.Folder.empty() && SceneFilesExist(p.Folder)) return true;
    if (!p.Folder.empty()) {
        CancelJobs();
        EndWarmRenderers(p.Folder);
        RemoveTempFolder(p.Folder);
        p.HalfRenderersStarted = false;
    }
    std::string error;
    p.Folder = MakeTempFolder(error);
    return !p.Folder.empty() && WriteSceneFiles(p.Folder);
}

RenderSettings ThumbnailSettings(int set, int shape, int size) {
    RenderSettings settings;
    settings.Folder = Preview.Folder;
    settings.SceneFile = SceneFiles[set][shape];
    settings.ImageFile = ImageFiles[set][shape];
    settings.Width = settings.Height = size;
    settings.TimeoutMs = Preview.TimeoutMs;
    return settings;
}

// The texture as it is now, in the given set of files; false (the status says why) when it cannot be rendered.
bool StartSet(int set) {
    PreviewState& p = Preview;
    ThumbnailRenders& r = p.Sets[set];
    p.AttemptedText = p.TextureText;
    p.AttemptedHalf = HandMoving();
    if (!OnlyOneNormal()) {
        p.Status = "Only one Normal allowed!";
        return false;
    }
    if (!PrepareFolder() || !WriteRenderFile(p.Folder, TextureFiles[set], p.TextureText)) {
        p.Status = "Render failed: cannot write the scene";
        return false;
    }
    // The first time the hand moves, renderers for its half-size pictures start: a pair for every state that may be
    // on its way, kept for the drags to come (the first pictures go to them as soon as they have started).
    if (p.AttemptedHalf && !p.HalfRenderersStarted) {
        StartWarmRenderers(ThumbnailSettings(0, 0, HalfThumbnailSize), HalfRenderers);
        p.HalfRenderersStarted = true;
    }
    ++p.RendersStarted;
    for (int i = 0; i < 2; ++i) {
        StartRenderJob(r.Jobs[i], ThumbnailSettings(set, i, p.AttemptedHalf ? HalfThumbnailSize : ThumbnailSize));
        if (r.Jobs[i].State == JobState::Failed) {
            p.Status = r.Jobs[i].Status;
            CancelJobs();
            return false;
        }
    }
    r.Text = p.AttemptedText;
    r.Half = p.AttemptedHalf;
    r.Serial = ++p.Serials;
    r.Started = Clock::now();
    p.Status = "Rendering...";
    return true;
}

// The newest state, in place of whatever runs.
void StartRenders() {
    PreviewState& p = Preview;
    const bool replacing = AnyJobRunning();
    CancelJobs();
    p.Hurried = false;
    if (StartSet(0)) p.Hurried = replacing;
}

// While the hand moves, the newest state starts beside the one rendering, on renderers that are ready for it: the
// pictures come as fast as POV-Ray's own pauses between pictures allow, not one state after the other.
bool CanRenderAhead() {
    return HandMoving() && RunningSets() < ThumbnailSets && OnlyOneNormal() &&
           ReadyWarmRenderers(ThumbnailSettings(0, 0, HalfThumbnailSize)) >= 2;
}

void StartAhead() {
    for (int set = 0; set < ThumbnailSets; ++set)
        if (!Running(Preview.Sets[set])) return void(StartSet(set));
}

// A set whose two pictures are there is shown, unless a newer state is on the screen already.
void FinishSet(ThumbnailRenders& r) {
    PreviewState& p = Preview;
    for (RenderJob& job : r.Jobs) PollRenderJob(job);
    for (RenderJob& job : r.Jobs)
        if (job.State == JobState::Failed) {
            p.Status = job.Status;
            CancelJobs();
            return;
        }
    if (r.Jobs[0].State != JobState::Done || r.Jobs[1].State != JobState::Done) return;
    for (RenderJob& job : r.Jobs) job.State = JobState::Idle;
    if (r.Serial < p.ShownSerial) return;
    // Half-size pictures come quicker: their time would make the next full-size render look hopeless too soon.
    if (!r.Half) p.LastRenderMs[RenderIsWarm(r)] = MsSince(r.Started);
    p.Hurried = false;
    p.Pictures = QuantizeImages({&r.Jobs[0].Image, &r.Jobs[1].Image}, ThumbnailSlots());
    p.PictureSize = r.Jobs[0].Image.Width;
    p.PicturesPending = true;
    p.ShownText = r.Text;
    p.ShownHalf = r.Half;
    p.ShownSphere = r.Half ? RgbImage{} : r.Jobs[0].Image;
    p.ShownSerial = r.Serial;
    p.Status = AnyJobRunning() ? "Rendering..." : "";
}

void FinishRenders() {
    for (ThumbnailRenders& r : Preview.Sets) {
        if (Running(r)) FinishSet(r);
        if (!Preview.Status.empty() && Preview.Status != "Rendering...") return;
    }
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
    if (TextureMayHaveChanged(Preview.Seen)) SeeTexture();
    // A state that cannot be rendered says so at once; the running render would only show an older one.
    const bool waits = NewerStateWaits();
    if (waits && (!AnyJobRunning() || !OnlyOneNormal())) StartRenders();
    else if (waits && CanRenderAhead()) StartAhead();
    else if (waits && RunningSets() == 1 && RenderIsHopeless()) StartRenders();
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
    const bool ready = !Preview.Folder.empty() && WriteSceneFiles(Preview.Folder);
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

bool PreviewSpherePicture(const std::string& textureText, RgbImage& image) {
    const PreviewState& p = Preview;
    if (p.ShownHalf || p.ShownText != textureText || p.ShownSphere.Width != ThumbnailSize) return false;
    image = p.ShownSphere;
    return true;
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
