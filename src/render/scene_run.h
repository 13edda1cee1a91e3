// scene_run.h — the user's scene rendered in a working folder of ours, never touching the user's files: POV-Ray runs
// there with its own ini (the scene's folder and library folders as library paths), and a shadow copy of the chosen
// include file there, holding the texture being edited, is found before the user's file because POV-Ray looks in
// its working folder first. A copy of the scene sits there too (a warm renderer reads it), with the include's name
// changed only when the shadow could not stand in its place (a name with a folder above, an absolute path).
#pragma once
#include <string>

#include "editor/texture_snapshot.h"
#include "render/renderer.h"
#include "render/user_scene.h"

struct SceneRun {
    std::string Folder;       // the working folder
    std::string SceneFile;    // the scene's copy there, by the scene's own name
    std::string ShadowFile;   // the shadow include, relative to Folder
    std::string Written;      // the include's name as the scene spells it, for messages about the shadow
    std::string IncludeText;  // the user's include file as it was read
    std::string TextureName;  // the texture the scene uses from it
};

// Called when a scene's texture is chosen and each time the view opens on it: reads the include file, writes the
// ini and the scene's copy into folder (which must exist). False with the reason in error.
bool PrepareSceneRun(const UserScene& scene, int texture, const std::string& folder, SceneRun& run, std::string& error);
// The include file as if it held texture under the scene's name for it: the user's text with that declaration (the
// last of that name) replaced by the declaration writer's. Called after every change.
std::string ShadowIncludeText(const SceneRun& run, const TextureSnapshot& texture);
// Writes the shadow include into the working folder; false when it cannot.
bool WriteShadowInclude(const SceneRun& run, const std::string& text);
// One picture of the scene at width×height: POV-Ray as the preview runs it, with every processor, confined to reading
// the system's programs, the scene's folders and its library folders, and to writing in the working folder.
RenderSettings SceneRenderSettings(const UserScene& scene, const SceneRun& run, int width, int height, bool antialias);
// POV-Ray's error in the user's terms: "objects.inc line 12: Cannot open include file wood.inc", our copies named as
// the user's files; "" when the messages hold none.
std::string SceneErrorLine(const std::string& messages, const SceneRun& run);
