// large_view.cpp — the large preview screen. It keeps a copy of the whole framebuffer and palette and puts both
// back on return, so "Main" comes back to the pixel. Pictures may use every palette entry but the 16 standard ones.
// With "Scene" the picture is the user's own scene (scene_view.h), letterboxed to its camera's shape.
#include "preview/large_view.h"

#include <chrono>
#include <thread>
#include <vector>

#include "output/generate.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "platform/text.h"
#include "preview/preview.h"
#include "preview/scene_view.h"
#include "render/quantizer.h"
#include "toolkit/drawing.h"
#include "toolkit/input.h"
#include "toolkit/mouse.h"
#include "toolkit/screen_copy.h"
#include "toolkit/screens.h"

LargeViewState LargeView;

namespace {
const char* const ViewScreen = "Preview";
const char* const SceneField = "SceneFile";
constexpr int StatusY1 = 556, StatusY2 = 590;
constexpr int ButtonY1 = 510, ButtonY2 = 540;
constexpr int16_t ScenePathLength = 255;
constexpr int TabKey = 9;

enum class ChoiceKind { Shape, Backdrop, Scene };

struct Choice {
    const char* Caption;
    ChoiceKind Kind;
    PreviewShape Shape;
    PreviewBackdrop Backdrop;
    int X1, X2;
};
const Choice Choices[] = {
    {"Sphere", ChoiceKind::Shape, PreviewShape::Sphere, PreviewBackdrop::Wall, 80, 143},
    {"Cube", ChoiceKind::Shape, PreviewShape::Cube, PreviewBackdrop::Wall, 148, 211},
    {"Tile", ChoiceKind::Shape, PreviewShape::Tile, PreviewBackdrop::Wall, 216, 279},
    {"Both", ChoiceKind::Shape, PreviewShape::Both, PreviewBackdrop::Wall, 284, 347},
    {"Scene", ChoiceKind::Scene, PreviewShape::Sphere, PreviewBackdrop::Wall, 352, 415},
    {"Wall", ChoiceKind::Backdrop, PreviewShape::Sphere, PreviewBackdrop::Wall, 428, 491},
    {"Sky", ChoiceKind::Backdrop, PreviewShape::Sphere, PreviewBackdrop::Sky, 496, 559},
};

void BuildViewScreen() {
    if (FindScreen(ViewScreen)) return;
    AddPanel(ViewScreen, 0, 0, 799, 599, 15, 7, 8);
    for (const Choice& c : Choices) AddButton(ViewScreen, c.X1, ButtonY1, c.X2, ButtonY2, 15, 7, 8, 0, 2, c.Caption);
    AddButton(ViewScreen, 572, ButtonY1, 643, ButtonY2, 15, 7, 8, 0, 2, "Render");
    AddButton(ViewScreen, 648, ButtonY1, 720, ButtonY2, 15, 7, 8, 4, 6, "Back");
    // The prompt for the scene file lies over the status line.
    FieldFlags flags;
    flags.AllowLetters = flags.AllowDigits = flags.AllowPeriod = flags.AllowOther = flags.AllowSpace = true;
    AddField(ViewScreen, SceneField, LargeX, StatusY1, LargeX + LargeWidth - 1, StatusY2, 15, 7, 8, 0, 14, 2, flags);
}

bool IsChosen(const Choice& c) {
    switch (c.Kind) {
        case ChoiceKind::Shape: return !LargeView.ShowScene && c.Shape == LargeView.Shape;
        case ChoiceKind::Scene: return LargeView.ShowScene;
        case ChoiceKind::Backdrop: return !LargeView.ShowScene && c.Backdrop == LargeView.Backdrop;
    }
    return false;
}

// The chosen shape and backdrop look pressed; with the user's scene, only "Scene" does (it has its own backdrop).
void DrawChoices() {
    Screen* screen = FindScreen(ViewScreen);
    for (Button& b : screen->Buttons)
        for (const Choice& c : Choices)
            if (b.Caption == c.Caption) {
                const bool chosen = IsChosen(c);
                DrawButton(b.X1, b.Y1, b.X2, b.Y2, chosen ? b.DarkColor : b.LightColor, b.FaceColor,
                           chosen ? b.LightColor : b.DarkColor, b.TextColor, b.Font, b.Caption);
            }
}

void ClearPicture() {
    SetFillStyleSolid(0);
    FillBar(LargeX, LargeY, LargeX + LargeWidth - 1, LargeY + LargeHeight - 1);
}

void CancelShapeRenders() {
    CancelRenderJob(LargeView.Coarse);
    CancelRenderJob(LargeView.Full);
}

void StartLargeRenders() {
    LargeViewState& v = LargeView;
    CancelShapeRenders();
    v.CoarseShown = v.FullShown = false;
    if (!OnlyOneNormal()) {
        v.Status = "Only one Normal allowed!";
        return;
    }
    // A texture file of its own: a thumbnail render may still be reading texture.inc.
    const std::string& folder = Preview.Folder;
    if (folder.empty() || !WriteRenderFile(folder, "large.pov", PreviewSceneText(v.Shape, v.Backdrop, "large.inc")) ||
        !WriteRenderFile(folder, "large.inc", PreviewTextureText())) {
        v.Status = "Render failed: cannot write the scene";
        return;
    }
    RenderSettings settings;
    settings.Folder = folder;
    settings.SceneFile = "large.pov";
    settings.TimeoutMs = v.TimeoutMs;
    settings.ImageFile = "coarse.ppm";
    settings.Width = LargeWidth / CoarseScale, settings.Height = LargeHeight / CoarseScale;
    StartRenderJob(v.Coarse, settings);
    settings.ImageFile = "large.ppm";
    settings.Width = LargeWidth, settings.Height = LargeHeight;
    settings.Antialias = true;
    StartRenderJob(v.Full, settings);
    v.Status = v.Full.State == JobState::Failed ? v.Full.Status : "Rendering...";
    if (v.Full.State == JobState::Failed) CancelRenderJob(v.Coarse);
}

// The picture enlarged (nearest pixel) into width×height at the view's middle, the rest of the view black.
void ShowQuantizedPicture(const RgbImage& image, const QuantizedImages& q, int width, int height) {
    std::vector<uint8_t> indices(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            indices[size_t(y) * width + x] =
                q.Indices[0][size_t(y * image.Height / height) * image.Width + x * image.Width / width];
    SetQuantizedPalette(q);
    if (width != LargeWidth || height != LargeHeight) ClearPicture();
    PutImage(LargeX + (LargeWidth - width) / 2, LargeY + (LargeHeight - height) / 2, width, height, indices.data());
}

void ShowPicture(const RgbImage& image, int width, int height) {
    ShowQuantizedPicture(image, QuantizeImages({&image}, LargeViewSlots()), width, height);
}

void DrawViewStatus() {
    SetFillStyleSolid(7);
    FillBar(LargeX, StatusY1, LargeX + LargeWidth - 1, StatusY2);
    SetColor(0);
    // The size at which "Rendering..." fills the line, smaller for a long message (POV-Ray's error) so it fits.
    const std::string& status = LargeView.Status;
    const int x2 = LargeX + LargeWidth - 1;
    SetTextStyle(2, 0, std::min(FitTextSize(1, LargeX, StatusY1, x2, StatusY2, 2, "Rendering..."),
                                FitTextSize(1, LargeX, StatusY1, x2, StatusY2, 2, status)));
    SetTextJustify(CenterText, VCenterText);
    OutTextXY(LargeX + LargeWidth / 2, (StatusY1 + StatusY2) / 2, FitTextWidth(status, LargeWidth - 8));
    LargeView.DrawnStatus = status;
}

// Everything but drawing for the shapes: finished renders become pictures to show, failures a status.
void AdvanceShapeRenders(bool& showCoarse, bool& showFull) {
    LargeViewState& v = LargeView;
    showCoarse = showFull = false;
    PollRenderJob(v.Coarse);
    PollRenderJob(v.Full);
    if (v.Full.State == JobState::Done && !v.FullShown) {
        CancelRenderJob(v.Coarse);
        showFull = true;
        v.FullShown = true;
        v.Status = v.Note;
    } else if (v.Full.State == JobState::Failed) {
        CancelRenderJob(v.Coarse);
        v.Status = v.Full.Status;
    } else if (v.Coarse.State == JobState::Done && !v.CoarseShown && !v.FullShown) {
        showCoarse = true;
        v.CoarseShown = true;
    }
    BackgroundWorkPending = v.Coarse.State == JobState::Running || v.Full.State == JobState::Running;
}

void DrawViewScreen() {
    SetViewPort(0, 0, ScreenWidth - 1, ScreenHeight - 1, true);
    SetWriteMode(CopyPut);
    SetLineThickness(1);
    ShowScreen(ViewScreen, true);
    // The picture's place, sunken by one pixel, dark until the first picture arrives.
    SetFillStyleSolid(8);
    FillBar(LargeX - 1, LargeY - 1, LargeX + LargeWidth, LargeY + LargeHeight);
    SetFillStyleSolid(15);
    FillBar(LargeX, LargeY + LargeHeight, LargeX + LargeWidth, LargeY + LargeHeight);
    FillBar(LargeX + LargeWidth, LargeY, LargeX + LargeWidth, LargeY + LargeHeight);
    ClearPicture();
    DrawChoices();
    LargeView.DrawnStatus = "\x01";  // drawn at the first poll, whatever the status
}

void KeepChoices() { SaveViewChoices(CurrentViewChoices()); }

// The scene at path on the screen; false (and the reason in the status line) when it cannot be shown.
bool ShowScene(const std::string& path) {
    std::string message;
    if (!OpenSceneView(path, message)) {
        LargeView.Status = LargeView.Note = message;
        return false;
    }
    LargeView.Note.clear();
    CancelShapeRenders();
    LargeView.ShowScene = true;
    LargeView.ScenePath = SceneView.Scene.Path;
    ClearPicture();
    return true;
}

// Asks for a scene file on the view's own prompt line; Enter alone keeps what is shown.
void AskForScene(const std::string& why) {
    const std::string prompt = (why.empty() ? "" : why + " - ") + "Scene file (.pov), Enter alone cancels:";
    const std::string answer = PromptField(ViewScreen, SceneField, prompt, ScenePathLength);
    LargeView.DrawnStatus = "\x01";  // the status line comes back at the next poll
    if (answer.empty()) return;
    const bool wasScene = LargeView.ShowScene;
    if (ShowScene(answer)) return KeepChoices();
    // The scene shown before stays on the screen, with the reason the new one is not there.
    if (wasScene) SceneView.Status = LargeView.Status;
}

// "Scene": the scene chosen before, or one asked for (the first time, when that one cannot be read, and when the
// scene already shows: another one).
void ChooseScene() {
    if (!LargeView.ShowScene && !LargeView.ScenePath.empty() && ShowScene(LargeView.ScenePath)) return KeepChoices();
    AskForScene(LargeView.ShowScene || LargeView.ScenePath.empty() ? "" : LargeView.Status);
    DrawChoices();
}

// A click on the view: true when it asks to return.
bool ClickView(int x, int y) {
    Button* b = ButtonAt(ViewScreen, x, y);
    if (!b) return false;
    SetWriteMode(CopyPut);
    SetLineThickness(1);
    FlashButton(*b, 150);
    if (b->Caption == "Back") return true;
    LargeView.Note.clear();
    if (b->Caption == "Render" && LargeView.ShowScene) RequestSceneRender();
    for (const Choice& c : Choices) {
        if (b->Caption != c.Caption) continue;
        if (c.Kind == ChoiceKind::Scene) return ChooseScene(), false;
        if (IsChosen(c)) continue;
        if (c.Kind == ChoiceKind::Shape) LargeView.Shape = c.Shape;
        else LargeView.Backdrop = c.Backdrop;
        // A shape or a backdrop is our own stage again, in place of the user's scene.
        LargeView.ShowScene = false;
        KeepChoices();
        PauseSceneView();
        DrawChoices();
        ClearPicture();
        StartLargeRenders();
    }
    return false;
}

// The first picture: the user's scene when it was the last choice and can still be read, else the shapes'.
void StartView() {
    LargeView.Note.clear();
    if (LargeView.ShowScene && !ShowScene(LargeView.ScenePath)) {
        LargeView.ShowScene = false;
        DrawChoices();
        StartLargeRenders();
        LargeView.Status = LargeView.Note;
        return;
    }
    if (!LargeView.ShowScene) StartLargeRenders();
}
}  // namespace

void PollLargeView() {
    bool showCoarse = false, showFull = false, showScene = false;
    if (LargeView.ShowScene) {
        showScene = PollSceneView();
        LargeView.Status = SceneView.Status;
    } else {
        AdvanceShapeRenders(showCoarse, showFull);
    }
    if (!showCoarse && !showFull && !showScene && LargeView.Status == LargeView.DrawnStatus) return;
    const GraphState saved = Graph;
    SetViewPort(0, 0, ScreenWidth - 1, ScreenHeight - 1, true);
    SetWriteMode(CopyPut);
    SetLineThickness(1);
    if (showScene) {
        ShowQuantizedPicture(SceneView.Picture, SceneView.PictureColors, SceneView.Width, SceneView.Height);
        SceneView.PicturePending = false;
    } else if (showFull) {
        ShowPicture(LargeView.Full.Image, LargeWidth, LargeHeight);
    } else if (showCoarse) {
        ShowPicture(LargeView.Coarse.Image, LargeWidth, LargeHeight);
    }
    DrawViewStatus();
    Graph = saved;
}

void ShowLargePreview(PreviewShape shape) {
    if (!Preview.Running || LargeView.Open) return;
    if (LargeView.Shape != PreviewShape::Tile && LargeView.Shape != PreviewShape::Both) LargeView.Shape = shape;
    const ScreenCopy main = CopyScreen();
    LargeView.Open = true;
    Preview.Suspended = true;

    BuildViewScreen();
    DrawViewScreen();
    StartView();
    SetPointerDrawing();
    for (;;) {
        if (KeyPressed()) {
            const int key = ReadKey();
            if (key == 13 || key == 27) break;
            if (key == 0) ReadKey();  // an extended key's scan code
            if (key == TabKey && LargeView.ShowScene) NextSceneTexture();
            if ((key == 'r' || key == 'R') && LargeView.ShowScene) RequestSceneRender();
            continue;
        }
        PointerStep();
        PollLargeView();
        if (LastPress.Count > 0 && ClickView(LastPress.X, LastPress.Y)) break;
        SetPointerDrawing();
    }
    CancelShapeRenders();
    PauseSceneView();
    BackgroundWorkPending = false;

    // "Main" back exactly as it was: every pixel and every palette entry.
    RestoreScreen(main);
    LargeView.Open = false;
    Preview.Suspended = false;
}

void SettleLargeView() {
    if (LargeView.ShowScene) return SettleSceneStep();
    while (LargeView.Coarse.State == JobState::Running || LargeView.Full.State == JobState::Running) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        PollRenderJob(LargeView.Full);
        if (LargeView.Full.State != JobState::Running) CancelRenderJob(LargeView.Coarse);
        else PollRenderJob(LargeView.Coarse);
    }
}

void UseViewChoices(const ViewChoices& choices) {
    LargeView.ShowScene = choices.ShowScene && !choices.Scene.empty();
    LargeView.Shape = choices.Shape;
    LargeView.Backdrop = choices.Backdrop;
    LargeView.ScenePath = choices.Scene;
}

ViewChoices CurrentViewChoices() {
    ViewChoices choices;
    choices.ShowScene = LargeView.ShowScene;
    choices.Shape = LargeView.Shape;
    choices.Backdrop = LargeView.Backdrop;
    choices.Scene = LargeView.ScenePath;
    return choices;
}
