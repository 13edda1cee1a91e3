// render_texture.h — one render of the current texture with the preview's own scene or in the user's scene, waited
// for: for a command line that writes a picture, and for tests.
#pragma once
#include <cstdint>
#include <string>

#include "render/rgb_image.h"
#include "render/scene.h"
#include "render/user_scene.h"

struct RenderRequest {
    int Width = 640, Height = 480;
    PreviewShape Shape = PreviewShape::Sphere;
    PreviewBackdrop Backdrop = PreviewBackdrop::Wall;
    bool Antialias = true;
    uint32_t TimeoutMs = 30000;
};

// Renders TextureParams with RendererPath (found first when empty) in a private folder that is removed afterwards;
// false with the status text ("POV-Ray not found", "Render failed: ...", "Too slow to preview") in error. A
// signal noted by CatchEndSignals ends the program while it waits.
bool RenderTextureNow(const RenderRequest& request, RgbImage& image, std::string& error);
// The same inside the user's scene, as if the include file of its texture number `texture` held the current texture;
// Shape and Backdrop are not used. A POV-Ray error is said with its file and line ("Render failed: objects.inc line
// 12: Cannot open include file wood.inc").
bool RenderSceneNow(const UserScene& scene, int texture, const RenderRequest& request, RgbImage& image,
                    std::string& error);
