// scene_view.h — the user's own scene in the large view, with the texture being edited in it: rendered in four steps
// (1/8, 1/4, 1/2 and full size, anti-aliased at the last only), each picture replacing the last; a change of the
// texture ends the running step and starts again from the smallest. A scene whose smallest step takes more than
// two seconds is rendered only when asked ("Render"). Nothing here waits: the view polls it once a pass.
#pragma once
#include <chrono>
#include <cstdint>
#include <future>
#include <string>

#include "editor/texture_params.h"
#include "editor/texture_watch.h"
#include "render/quantizer.h"
#include "render/render_job.h"
#include "render/scene_run.h"
#include "render/user_scene.h"

constexpr int SceneSteps = 4;
constexpr uint32_t SlowSceneMs = 2000;
// A step that POV-Ray had to start for (no renderer waited) is given this much more before it counts as slow.
constexpr uint32_t ColdStartAllowanceMs = 1000;

struct SceneViewState {
    UserScene Scene;         // Path "" : none open
    int Texture = -1;        // which of Scene.Textures the texture being edited stands in for
    SceneRun Run;
    std::string Folder;      // the scene's working folder, inside the preview's
    int Width = 0, Height = 0;  // the full-size picture: the scene's aspect ratio fitted into the view
    int MaxWidth = 640, MaxHeight = 480;
    int Step = -1;           // the step rendering (0 is 1/8 size), -1 when none
    int ShownStep = -1;      // the step whose picture is on the screen, -1 when none
    RenderJob Job;
    std::chrono::steady_clock::time_point ChangeAt;  // when the steps on their way started from the smallest
    TextureWatch Seen;  // the texture as the shadow include last took it
    std::string ShadowText;  // the shadow include as the texture is now
    bool Slow = false;       // its smallest step took more than SlowSceneMs
    bool Requested = false;  // "Render" asked for the steps on their way
    double LastFullSeconds = -1;  // from the change to the full-size picture, the last time one came
    std::string Status;
    RgbImage Picture;        // the newest picture, PicturePending until the view has drawn it
    QuantizedImages PictureColors;  // Picture in the view's palette entries
    bool PicturePending = false;
    // A finished step's picture being brought into the palette beside the pointer loop (a full-size one takes tens
    // of milliseconds): its picture, its colours, its step.
    struct Coming {
        RgbImage Image;
        QuantizedImages Colors;
        int Step = -1;
    };
    std::future<Coming> Quantizing;
    bool QuantizeBeside = true;  // off: in the poll that finishes the step (tests that take a step a pass)
    uint32_t PicturesShown = 0;
    int FolderNumber = 0;
    uint32_t SlowMs = SlowSceneMs, ColdAllowanceMs = ColdStartAllowanceMs;  // tests shorten them
};
extern SceneViewState SceneView;

// Called by the large view when "Scene" is chosen and each time it opens on the scene: reads the scene (again),
// chooses its texture, prepares the working folder and starts from the smallest step. False with the message for
// the status line ("column.pov: no such file").
bool OpenSceneView(const std::string& path, std::string& message);
// Called once per pass while the scene shows: notices a change, moves the steps on, sets Status; true when a new
// picture waits in Picture.
bool PollSceneView();
// Called by "Render": the steps now, from the smallest, even for a slow scene.
void RequestSceneRender();
// Called by Tab: the next of the scene's textures stands in for the texture being edited.
void NextSceneTexture();
// Called when the view closes: the running step ends at once (the folder and its waiting renderers stay).
void PauseSceneView();
// Called by tests: waits in real time until the running step is over; the next poll takes it.
void SettleSceneStep();
// The text "1/8 size" ... "full size" for a step.
std::string SceneStepName(int step);
