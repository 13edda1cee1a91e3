// renderer.h — POV-Ray as the preview runs it: which program, the files of a render's private folder, the command
// line that starts it there, and the words it fails with. Shared by the render jobs and the warm renderers.
#pragma once
#include <cstdint>
#include <string>

#include "platform/file_confinement.h"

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
    int Threads = 1;   // POV-Ray's worker threads; fixed per folder and size, as a warm renderer keeps them
    FileConfinement Confine;  // what a scene that is not ours may read and write
};

// Called by the preview, the large view and a waited-for render: one file of a render (scene, texture) written
// whole into its private folder; false when it cannot be.
bool WriteRenderFile(const std::string& folder, const std::string& name, const std::string& text);
// Writes velmora.ini into the folder (once per folder is enough) ; false when it cannot.
bool WritePreviewIni(const std::string& folder);
// Called by the render job and the warm renderers: POV-Ray started the preview's way for a scene and image of the
// settings' folder (no display, its own ini, lower priority, the settings' worker threads and confinement).
ProcessLaunch RendererLaunch(const RenderSettings& settings, const std::string& sceneFile, const std::string& imageFile);
// The first line of POV-Ray's messages that reports an error, with its wrapped continuation, without the
// "File '...' line n:" prefix that names our own files; "" when there is none.
std::string FirstErrorLine(const std::string& messages);
// Called when a render failed: the file POV-Ray names in its first error ("File 'NAME' line n: Parse Error: ..."),
// warnings passed over; "" when its first error is not a parse error in a file (a signal, a full disk, a missing
// folder), that is when the failure says nothing about what the file holds.
std::string ParseErrorFile(const std::string& messages);
