// large_view.h — the large preview: a screen of its own with the texture at 640×480, a coarse picture first,
// buttons for the shape (or the user's own scene) and the backdrop; "Back", Enter or Escape return to "Main" exactly
// as it was.
#pragma once
#include <cstdint>
#include <string>

#include "preview/view_settings.h"
#include "render/render_job.h"
#include "render/scene.h"

constexpr int LargeX = 80, LargeY = 16, LargeWidth = 640, LargeHeight = 480;
constexpr int CoarseScale = 4;  // the first picture is rendered at a quarter of the size and shown enlarged

struct LargeViewState {
    bool Open = false;
    PreviewShape Shape = PreviewShape::Sphere;
    PreviewBackdrop Backdrop = PreviewBackdrop::Wall;
    bool ShowScene = false;  // the user's scene (scene_view.h) in place of Shape
    std::string ScenePath;   // the scene file chosen last; "" before one is
    RenderJob Coarse, Full;
    bool CoarseShown = false, FullShown = false;
    std::string Status, DrawnStatus;
    std::string Note;  // why the scene is not shown; stays in the status line until the next choice
    uint32_t TimeoutMs = 30000;
};
extern LargeViewState LargeView;

// Called by the event loop for a press on a thumbnail: runs the large view until the user returns. It opens on the
// thumbnail's shape, or on the last choice when no thumbnail shows that one (Tile, Both, the user's scene).
void ShowLargePreview(PreviewShape shape);
// Called once per pass of the view's loop, after the pointer cross is erased (and by the benchmark): finished
// renders become pictures on the screen, the status line follows.
void PollLargeView();
// Called by tests through the headless script: waits in real time until the large view's renders are done;
// the view's next pass draws them.
void SettleLargeView();
// Called by start-up with the choices kept from the last run (and --scene): the view opens with them.
void UseViewChoices(const ViewChoices& choices);
// The view's choices as they are kept.
ViewChoices CurrentViewChoices();
