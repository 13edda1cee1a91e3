// scene.h — the preview's POV-Ray scene: the texture under a fixed name on a shape, before a backdrop.
#pragma once
#include <string>

#include "editor/texture_snapshot.h"

enum class PreviewShape { Sphere, Cube, Tile, Both };
enum class PreviewBackdrop { Wall, Sky };

constexpr const char* PreviewTextureName = "VELMORA_PREVIEW";
constexpr const char* PreviewTextureFile = "texture.inc";

// The current texture as the include file the scenes read: the declaration writer's text under the preview name,
// with a mandel count of 10..256 taken as it is and anything else written as 50 (MandelValue is left unchanged).
std::string PreviewTextureText();
// The same for any texture (the gallery's), under name (a user's scene uses its own).
std::string PreviewTextureText(TextureSnapshot texture, const std::string& name = PreviewTextureName);
// A whole scene that includes the texture file and shows the texture on shape before backdrop.
std::string PreviewSceneText(PreviewShape shape, PreviewBackdrop backdrop,
                             const std::string& textureFile = PreviewTextureFile);
// POV-Ray's settings file for every preview render: nothing on a display, nothing chatty.
std::string PreviewIniText();
// The shape's name as a command line names it ("sphere", "cube", "tile", "both"); false for anything else.
bool ParsePreviewShape(const std::string& name, PreviewShape& shape);
// "wall" or "sky"; false for anything else.
bool ParsePreviewBackdrop(const std::string& name, PreviewBackdrop& backdrop);
