// render_job.h — one POV-Ray run in the background: started in the preview's folder, polled until its image is
// complete (then ended at once: POV-Ray lingers after writing it), failed, or too slow.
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

struct RenderSettings {
    std::string Folder;     // holds the scene, texture.inc and velmora.ini
    std::string SceneFile;  // names inside Folder
    std::string ImageFile;
    int Width = 105, Height = 105;
    bool Antialias = false;
    uint32_t TimeoutMs = 5000;
};

enum class JobState { Idle, Running, Done, Failed };

struct RenderJob {
    RenderSettings Settings;
    JobState State = JobState::Idle;
    int Process = 0;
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
// Starts POV-Ray for the settings; the job is Running, or Failed with its status text.
void StartRenderJob(RenderJob& job, const RenderSettings& settings);
// Called on every poll while Running: takes a complete image, a failure or a timeout; never waits.
void PollRenderJob(RenderJob& job);
// Ends the job's process; a running job becomes Idle and nothing of it is shown.
void CancelRenderJob(RenderJob& job);
// The first line of POV-Ray's messages that reports an error, with its wrapped continuation, without the
// "File '...' line n:" prefix that names our own files; "" when there is none.
std::string FirstErrorLine(const std::string& messages);
