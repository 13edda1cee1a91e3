// large_view.cpp — the large preview screen. It keeps a copy of the whole framebuffer and palette and puts both
// back on return, so "Main" comes back to the pixel. Pictures may use every palette entry but the 16 standard ones.
#include "preview/large_view.h"

#include <chrono>
#include <thread>
#include <vector>

#include "output/generate.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "platform/text.h"
#include "preview/preview.h"
#include "render/quantizer.h"
#include "toolkit/drawing.h"
#include "toolkit/input.h"
#include "toolkit/mouse.h"
#include "toolkit/screen_copy.h"
#include "toolkit/screens.h"

LargeViewState LargeView;

namespace {
const char* const ViewScreen = "Preview";
constexpr int StatusY1 = 556, StatusY2 = 590;

struct Choice {
    const char* Caption;
    bool IsShape;
    PreviewShape Shape;
    PreviewBackdrop Backdrop;
};
const Choice Choices[] = {
    {"Sphere", true, PreviewShape::Sphere, PreviewBackdrop::Wall},
    {"Cube", true, PreviewShape::Cube, PreviewBackdrop::Wall},
    {"Tile", true, PreviewShape::Tile, PreviewBackdrop::Wall},
    {"Both", true, PreviewShape::Both, PreviewBackdrop::Wall},
    {"Wall", false, PreviewShape::Sphere, PreviewBackdrop::Wall},
    {"Sky", false, PreviewShape::Sphere, PreviewBackdrop::Sky},
};

void BuildViewScreen() {
    if (FindScreen(ViewScreen)) return;
    AddPanel(ViewScreen, 0, 0, 799, 599, 15, 7, 8);
    const int left[] = {80, 168, 256, 344, 452, 540, 640};
    for (int i = 0; i < 6; ++i)
        AddButton(ViewScreen, left[i], 510, left[i] + 82, 540, 15, 7, 8, 0, 2, Choices[i].Caption);
    AddButton(ViewScreen, left[6], 510, 720, 540, 15, 7, 8, 4, 6, "Back");
}

bool IsChosen(const Choice& c) {
    return c.IsShape ? c.Shape == LargeView.Shape : c.Backdrop == LargeView.Backdrop;
}

// The chosen shape and backdrop look pressed.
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

void StartLargeRenders() {
    LargeViewState& v = LargeView;
    CancelRenderJob(v.Coarse);
    CancelRenderJob(v.Full);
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

void ShowPicture(const RgbImage& image, int scale) {
    const QuantizedImages q = QuantizeImages({&image}, LargeViewSlots());
    std::vector<uint8_t> indices(size_t(LargeWidth) * LargeHeight);
    for (int y = 0; y < LargeHeight; ++y)
        for (int x = 0; x < LargeWidth; ++x)
            indices[size_t(y) * LargeWidth + x] = q.Indices[0][size_t(y / scale) * image.Width + x / scale];
    SetQuantizedPalette(q);
    PutImage(LargeX, LargeY, LargeWidth, LargeHeight, indices.data());
}

void DrawViewStatus() {
    SetFillStyleSolid(7);
    FillBar(LargeX, StatusY1, LargeX + LargeWidth - 1, StatusY2);
    SetColor(0);
    SetTextStyle(2, 0, FitTextSize(1, LargeX, StatusY1, LargeX + LargeWidth - 1, StatusY2, 2, "Rendering..."));
    SetTextJustify(CenterText, VCenterText);
    std::string text = LargeView.Status;
    while (!text.empty() && TextWidth(text) > LargeWidth - 8) text.pop_back();
    OutTextXY(LargeX + LargeWidth / 2, (StatusY1 + StatusY2) / 2, text);
    LargeView.DrawnStatus = LargeView.Status;
}

// Everything but drawing: finished renders become pictures to show, failures a status.
void AdvanceLargeView(bool& showCoarse, bool& showFull) {
    LargeViewState& v = LargeView;
    showCoarse = showFull = false;
    PollRenderJob(v.Coarse);
    PollRenderJob(v.Full);
    if (v.Full.State == JobState::Done && !v.FullShown) {
        CancelRenderJob(v.Coarse);
        showFull = true;
        v.FullShown = true;
        v.Status = "";
    } else if (v.Full.State == JobState::Failed) {
        CancelRenderJob(v.Coarse);
        v.Status = v.Full.Status;
    } else if (v.Coarse.State == JobState::Done && !v.CoarseShown && !v.FullShown) {
        showCoarse = true;
        v.CoarseShown = true;
    }
    BackgroundWorkPending = v.Coarse.State == JobState::Running || v.Full.State == JobState::Running;
}

// Called once per pass, after the pointer cross is erased.
void PollLargeView() {
    bool showCoarse, showFull;
    AdvanceLargeView(showCoarse, showFull);
    if (!showCoarse && !showFull && LargeView.Status == LargeView.DrawnStatus) return;
    const GraphState saved = Graph;
    SetViewPort(0, 0, ScreenWidth - 1, ScreenHeight - 1, true);
    SetWriteMode(CopyPut);
    SetLineThickness(1);
    if (showFull) ShowPicture(LargeView.Full.Image, 1);
    else if (showCoarse) ShowPicture(LargeView.Coarse.Image, CoarseScale);
    DrawViewStatus();
    Graph = saved;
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
    SetFillStyleSolid(0);
    FillBar(LargeX, LargeY, LargeX + LargeWidth - 1, LargeY + LargeHeight - 1);
    DrawChoices();
    LargeView.DrawnStatus = "\x01";  // drawn at the first poll, whatever the status
}

// A click on the view: true when it asks to return.
bool ClickView(int x, int y) {
    Button* b = ButtonAt(ViewScreen, x, y);
    if (!b) return false;
    SetWriteMode(CopyPut);
    SetLineThickness(1);
    FlashButton(*b, 150);
    if (b->Caption == "Back") return true;
    for (const Choice& c : Choices)
        if (b->Caption == c.Caption && !IsChosen(c)) {
            if (c.IsShape) LargeView.Shape = c.Shape;
            else LargeView.Backdrop = c.Backdrop;
            DrawChoices();
            StartLargeRenders();
        }
    return false;
}
}  // namespace

void ShowLargePreview(PreviewShape shape) {
    if (!Preview.Running || LargeView.Open) return;
    LargeView.Shape = shape;
    const ScreenCopy main = CopyScreen();
    LargeView.Open = true;
    Preview.Suspended = true;

    BuildViewScreen();
    DrawViewScreen();
    StartLargeRenders();
    SetPointerDrawing();
    for (;;) {
        if (KeyPressed()) {
            const int key = ReadKey();
            if (key == 13 || key == 27) break;
            if (key == 0) ReadKey();  // an extended key's scan code
            continue;
        }
        PointerStep();
        PollLargeView();
        if (LastPress.Count > 0 && ClickView(LastPress.X, LastPress.Y)) break;
        SetPointerDrawing();
    }
    CancelRenderJob(LargeView.Coarse);
    CancelRenderJob(LargeView.Full);
    BackgroundWorkPending = false;

    // "Main" back exactly as it was: every pixel and every palette entry.
    RestoreScreen(main);
    LargeView.Open = false;
    Preview.Suspended = false;
}

void SettleLargeView() {
    while (LargeView.Coarse.State == JobState::Running || LargeView.Full.State == JobState::Running) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        PollRenderJob(LargeView.Full);
        if (LargeView.Full.State != JobState::Running) CancelRenderJob(LargeView.Coarse);
        else PollRenderJob(LargeView.Coarse);
    }
}
