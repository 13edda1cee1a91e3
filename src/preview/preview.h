// preview.h — the live preview on "Main": after every change of the texture, POV-Ray renders it on a sphere and a
// rounded cube in the background; the two thumbnails and a status line show the result beside the title label.
// During a continuous change the running render finishes and the newest state follows, a stream of pictures; while
// the hand moves (a knob held, the wheel turning) they are rendered at half size, and at full size once it rests.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "editor/texture_params.h"
#include "editor/texture_watch.h"
#include "render/quantizer.h"
#include "render/render_job.h"

// Off unless the real program's start-up (or a preview test) turns it on: nothing else ever starts POV-Ray.
extern bool PreviewEnabled;

constexpr int ThumbnailSize = 105;
constexpr int HalfThumbnailSize = (ThumbnailSize + 1) / 2;  // rendered while the hand moves, shown enlarged
constexpr int ThumbnailY = 466;                 // top row of both pictures
constexpr int ThumbnailX[2] = {307, 670};       // left column: sphere, cube
constexpr int StatusX1 = 416, StatusX2 = 660;   // the status line under the title label
constexpr int StatusY1 = 539, StatusY2 = 582;  // two lines

// States whose pictures may be on their way at once while the hand moves.
constexpr int ThumbnailSets = 5;

// One state's two pictures on their way: the sphere's and the cube's.
struct ThumbnailRenders {
    RenderJob Jobs[2];
    std::string Text;  // the texture they show
    bool Half = false;
    uint64_t Serial = 0;  // a later state has a larger one
    std::chrono::steady_clock::time_point Started;
};

struct PreviewState {
    bool Running = false;
    bool Suspended = false;  // another screen covers "Main" (the large view): nothing is drawn
    std::string Folder;
    // Change detection: the raw record is compared first, the writer's text only when that differs.
    TextureWatch Seen;
    std::string TextureText;    // the current texture as the include file holds it
    std::string AttemptedText;  // the last texture a render was started (or refused) for
    std::string ShownText;      // the texture whose pictures are on the screen
    bool AttemptedHalf = false;  // the last render started was at half size, as the hand was moving
    bool ShownHalf = false;      // the pictures on the screen are half-size ones
    int PictureSize = ThumbnailSize;  // the size of the pictures in Pictures
    bool HalfRenderersStarted = false;  // the renderers for half-size pictures, at the first move of the hand
    ThumbnailRenders Sets[ThumbnailSets];  // the state rendering, and while the hand moves newer ones beside it
    uint64_t Serials = 0, ShownSerial = 0;
    uint32_t LastRenderMs[2] = {1000, 250};  // how long the last render took, cold and warm
    bool Hurried = false;  // the running render replaced one given up as hopeless, so it is not given up itself
    bool PicturesPending = false;
    QuantizedImages Pictures;
    RgbImage ShownSphere;  // the sphere's picture as rendered, when the pictures shown are full-size ones
    std::string Status, DrawnStatus;
    bool StatusDrawn = false;
    uint32_t RendersStarted = 0, RendersShown = 0;
    uint32_t TimeoutMs = 5000;
};
extern PreviewState Preview;

// Called by start-up once "Main" is on the screen: the private folder, empty frames, the idle hook. Does nothing
// unless PreviewEnabled.
void StartPreview();
// Called once per pointer pass after the cross is erased, and by the key waits: notices changes, starts and
// finishes renders, draws what became ready. Leaves the drawing state as it found it.
void PollPreview();
// Called when the editor ends (and by tests): every render ended, the folder removed, the hook cleared.
void StopPreview();
// Called by tests through the headless script: starts the render that is due, then waits in real time until no
// render runs and none is due; the next poll draws the result.
void SettlePreview();
// Called by the event loop for a press: 0 for the sphere's thumbnail, 1 for the cube's, -1 for neither.
int ThumbnailAt(int x, int y);
// Called by the gallery: the sphere's full-size picture of the texture whose include text is textureText, when the
// thumbnails show that texture. The gallery's pictures are the same scene at the same size, so it need not render it.
bool PreviewSpherePicture(const std::string& textureText, RgbImage& image);
// Called when the large view returns: the thumbnails and status are drawn again from what is kept.
void RedrawPreview();
