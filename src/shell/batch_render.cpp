// batch_render.cpp — the texture file rendered with the preview's own scene and written as a PNG.
#include "shell/batch_render.h"

#include <cstdio>
#include <string>

#include "editor/patterns.h"
#include "output/generate.h"
#include "platform/files.h"
#include "platform/png_image.h"
#include "preview/render_texture.h"
#include "shell/start_target.h"

namespace {
int Failure(const std::string& line) {
    std::fprintf(stderr, "velmora: %s\n", line.c_str());
    return 1;
}

constexpr uint32_t TimeoutMsPerVgaPicture = 30000;
}  // namespace

int RunRender(const CommandLine& line) {
    TextureSnapshot texture;
    std::string error;
    if (!ReadTextureArgument(line.RenderFile, texture, error)) return Failure(error);
    ApplyTexture(texture);
    if (!OnlyOneNormal()) return Failure(line.RenderFile + ": Only one Normal allowed!");
    if (PatternIndex == MandelPattern && line.MandelValue != 0) MandelValue = static_cast<int16_t>(line.MandelValue);

    RenderRequest request;
    request.Width = line.RenderWidth;
    request.Height = line.RenderHeight;
    request.Shape = line.Shape;
    request.Backdrop = line.Backdrop;
    // A large picture may take proportionally longer than the large view's 640×480.
    const double pictures = static_cast<double>(request.Width) * request.Height / (640.0 * 480.0);
    request.TimeoutMs = static_cast<uint32_t>(TimeoutMsPerVgaPicture * (pictures < 1 ? 1 : pictures));
    RgbImage image;
    if (!RenderTextureNow(request, image, error)) return Failure(line.RenderFile + ": " + error);
    std::string png;
    if (!EncodePng(image.Width, image.Height, image.Pixels, png)) return Failure("cannot encode the picture as PNG");
    if (WriteFileAtomic(line.OutputFile, png) != FileResult::Ok) return Failure("cannot write " + line.OutputFile);
    return 0;
}
