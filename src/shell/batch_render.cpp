// batch_render.cpp — the texture file rendered with the preview's own scene and written as a PNG.
#include "shell/batch_render.h"

#include <string>

#include "editor/patterns.h"
#include "platform/files.h"
#include "platform/png_image.h"
#include "platform/process.h"
#include "render/render_texture.h"
#include "shell/batch_texture.h"

namespace {
constexpr uint32_t TimeoutMsPerVgaPicture = 30000;
}  // namespace

int RunRender(const CommandLine& line) {
    std::string error;
    TextureTarget texture;
    if (!TakeBatchTexture(line.RenderFile, texture, error)) return BatchFailure(error);
    if (!line.ColorsFrom.empty() && !TakeBatchColors(line.ColorsFrom, error)) return BatchFailure(error);
    if (PatternIndex == MandelPattern && line.MandelValue != 0) MandelValue = static_cast<int16_t>(line.MandelValue);
    // A render may take minutes; an output it could never write is said before it starts.
    if (!OutputWritable(line.OutputFile)) return BatchWriteFailure(line.OutputFile);

    RenderRequest request;
    request.Width = line.RenderWidth;
    request.Height = line.RenderHeight;
    request.Shape = line.Shape;
    request.Backdrop = line.Backdrop;
    // A large picture may take proportionally longer than the large view's 640×480.
    const double pictures = static_cast<double>(request.Width) * request.Height / (640.0 * 480.0);
    request.TimeoutMs = static_cast<uint32_t>(TimeoutMsPerVgaPicture * (pictures < 1 ? 1 : pictures));
    // Ctrl+C, a closed terminal or SIGTERM end the renderer and remove its folder before the program goes.
    CatchEndSignals();
    RgbImage image;
    if (!RenderTextureNow(request, image, error)) return BatchFailure(line.RenderFile + ": " + error);
    std::string png;
    if (!EncodePng(image.Width, image.Height, image.Pixels, png)) return BatchFailure("cannot encode the picture as PNG");
    EndIfSignalled();
    if (WriteOutputFile(line.OutputFile, png, false) != FileResult::Ok) return BatchWriteFailure(line.OutputFile);
    return 0;
}
