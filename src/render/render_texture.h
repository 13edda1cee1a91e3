// render_texture.h — one render of the current texture with the preview's own scene, waited for: for a command
// line that writes a picture, and for tests.
#pragma once
#include <cstdint>
#include <string>

#include "render/rgb_image.h"
#include "render/scene.h"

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
