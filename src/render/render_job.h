// render_job.h — one picture rendered by POV-Ray in the background: handed to a warm renderer of its kind when one
// waits (warm_renderers.h), else a POV-Ray run of its own started in the job's folder; polled until its image is
// complete (a run of its own is then ended at once: POV-Ray lingers after writing it), failed, or too slow.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "render/renderer.h"
#include "render/rgb_image.h"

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
    std::string ErrorFile;  // when Failed on POV-Ray's parse error: the file it named (ParseErrorFile); else ""
    std::string Messages;  // when Failed: what POV-Ray wrote, for a caller that words its errors itself
};

// Starts the render of the settings' scene file; the job is Running, or Failed with its status text.
void StartRenderJob(RenderJob& job, const RenderSettings& settings);
// Called on every poll while Running: takes a complete image, a failure or a timeout; never waits.
void PollRenderJob(RenderJob& job);
// Ends the job's process (or its warm renderer); a running job becomes Idle and nothing of it is shown.
void CancelRenderJob(RenderJob& job);
