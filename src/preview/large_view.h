// large_view.h — the large preview: a screen of its own with the texture at 640×480, a coarse picture first,
// buttons for the shape and the backdrop; "Back", Enter or Escape return to "Main" exactly as it was.
#pragma once
#include <cstdint>

#include "render/render_job.h"
#include "render/scene.h"

constexpr int LargeX = 80, LargeY = 16, LargeWidth = 640, LargeHeight = 480;
constexpr int CoarseScale = 4;  // the first picture is rendered at a quarter of the size and shown enlarged

struct LargeViewState {
    bool Open = false;
    PreviewShape Shape = PreviewShape::Sphere;
    PreviewBackdrop Backdrop = PreviewBackdrop::Wall;
    RenderJob Coarse, Full;
    bool CoarseShown = false, FullShown = false;
    std::string Status, DrawnStatus;
    uint32_t TimeoutMs = 30000;
};
extern LargeViewState LargeView;

// Called by the event loop for a press on a thumbnail: runs the large view, starting with that thumbnail's
// shape, until the user returns.
void ShowLargePreview(PreviewShape shape);
// Called by tests through the headless script: waits in real time until the large view's renders are done;
// the view's next pass draws them.
void SettleLargeView();
