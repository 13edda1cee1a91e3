// warm_renderers.h — POV-Ray processes started ahead of need, each waiting to render its next picture. A renderer
// is an animation run of POV-Ray over a small scene that waits at a gate (a named pipe it opens for writing) and then
// includes the picture's scene: every frame is one picture, so one process renders picture after picture without
// starting again. What POV-Ray fixes when it starts (program, folder, size, anti-aliasing) is the renderer's kind;
// a job of that kind runs on one. Used by the render jobs only; their callers see nothing of it.
#pragma once
#include <cstdint>
#include <string>

#include "render/renderer.h"

// Called by StartRenderJob: hands the scene to a renderer of the job's kind that waits (or is on its way back to
// waiting, or, for a program whose renderers have waited before, one just started); answers its number (> 0) with
// its process and the image file it will write, or 0 when none can take it. When no renderer was waiting, one more
// of the kind is started for the next job, unless the kind has enough or its program has shown it cannot wait.
int HandOverToWarmRenderer(const RenderSettings& settings, const std::string& sceneText, int& process,
                           std::string& imageFile);
// Called by the preview for pictures it will want soon (the half-size thumbnails of a drag): renderers of the
// settings' kind are started until `count` are alive, within the limits every kind has.
void StartWarmRenderers(const RenderSettings& settings, int count);
// Called by the preview before it starts pictures it could do without: renderers of the settings' kind that wait or
// are on their way back to waiting.
int ReadyWarmRenderers(const RenderSettings& settings);
// Called by PollRenderJob when the renderer's picture is complete: it goes back to waiting for the next one.
void FinishWarmPicture(int renderer);
// Called when a renderer's picture is not wanted any more or went wrong: the renderer is ended.
void EndWarmRenderer(int renderer);
// Called by every poll of a render job and of the preview: readiness, gates, pausing idle renderers, tidying up.
// Cheap when there is nothing to do.
void ServeWarmRenderers();
// Called when a private folder goes away (the preview stops): its renderers are ended, those of its subfolders too.
void EndWarmRenderers(const std::string& folder);

struct WarmRendererCounts {
    uint32_t Started = 0;     // processes started as renderers
    uint32_t HandedOver = 0;  // pictures given to a renderer
    uint32_t Failed = 0;      // renderers that ended or never came to wait before they were used
};
extern WarmRendererCounts WarmRendererStats;
// Called by tests and benchmarks: renderers alive (waiting, rendering or starting).
int WarmRendererCount();
// Called by tests and benchmarks: renderers waiting at their gate, paused or not.
int WaitingWarmRenderers();
