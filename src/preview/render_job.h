// render_job.h — one picture rendered by POV-Ray in the background: handed to a warm renderer of its kind when one
// waits (warm_renderers.h), else a POV-Ray run of its own started in the job's folder; polled until its image is
// complete (a run of its own is then ended at once: POV-Ray lingers after writing it), failed, or too slow.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "preview/rgb_image.h"

// The executable that renders: from VELMORA_POVRAY, else `povray` on PATH; "" when there is none.
// A command-line option may set it directly before the preview starts.
extern std::string RendererPath;
// Called at start-up (and by tests): sets RendererPath from the environment and PATH.
void FindRenderer();

struct ProcessLaunch;

struct RenderSettings {
    std::string Folder;     // holds the scene, texture.inc and velmora.ini
    std::string SceneFile;  // names inside Folder
    std::string ImageFile;
    int Width = 105, Height = 105;
    bool Antialias = false;
    uint32_t TimeoutMs = 5000;
    bool Warm = true;  // may run on a warm renderer, and leaves one waiting for the next job like it
};

enum class JobState { Idle, Running, Done, Failed };

struct RenderJob {
    RenderSettings Settings;
    JobState State = JobState::Idle;
    int Process = 0;
    int Renderer = 0;       // the warm renderer it runs (or ran) on; 0 for a run of its own
    std::string ImageFile;  // where POV-Ray writes the image (the settings' name once it is complete)
    std::chrono::steady_clock::time_point Started;
    int Retries = 0;     // runs started again because POV-Ray never started its own
    RgbImage Image;      // when Done
    std::string Status;  // when Failed: the text for the status line
};

// Called by the preview, the large view and a waited-for render: one file of a render (scene, texture) written
// whole into its private folder; false when it cannot be.
bool WriteRenderFile(const std::string& folder, const std::string& name, const std::string& text);
// Writes velmora.ini into the folder (once per folder is enough) ; false when it cannot.
bool WritePreviewIni(const std::string& folder);
// Called by the render job and the warm renderers: POV-Ray started the preview's way for a scene and image of the
// settings' folder (no display, its own ini, lower priority, one worker thread).
ProcessLaunch RendererLaunch(const RenderSettings& settings, const std::string& sceneFile, const std::string& imageFile);
// Starts the render of the settings' scene file; the job is Running, or Failed with its status text.
void StartRenderJob(RenderJob& job, const RenderSettings& settings);
// Called on every poll while Running: takes a complete image, a failure or a timeout; never waits.
void PollRenderJob(RenderJob& job);
// Ends the job's process (or its warm renderer); a running job becomes Idle and nothing of it is shown.
void CancelRenderJob(RenderJob& job);
// The first line of POV-Ray's messages that reports an error, with its wrapped continuation, without the
// "File '...' line n:" prefix that names our own files; "" when there is none.
std::string FirstErrorLine(const std::string& messages);
