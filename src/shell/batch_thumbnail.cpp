// batch_thumbnail.cpp — the preview's sphere before its checker wall, square, rendered within the time a thumbnail
// service allows; the PNG is written whole or not at all.
#include "shell/batch_thumbnail.h"

#include <chrono>
#include <string>

#include "platform/files.h"
#include "platform/png_image.h"
#include "platform/process.h"
#include "render/render_texture.h"
#include "shell/batch_texture.h"

namespace {
// What the render leaves for encoding and writing the picture, and for POV-Ray to be ended when it runs over.
constexpr uint32_t FinishingMs = 1000;
}  // namespace

int RunThumbnail(const CommandLine& line) {
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    TextureTarget texture;
    if (!TakeBatchTexture(line.ThumbnailInput, texture, error)) return BatchFailure(error);
    if (!OutputWritable(line.ThumbnailOutput)) return BatchWriteFailure(line.ThumbnailOutput);

    RenderRequest request;
    request.Width = request.Height = line.ThumbnailSize;
    // Large thumbnails have pixels enough to look smooth; smoothing them would double the time.
    request.Antialias = line.ThumbnailSize <= 256;
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    const long long left = static_cast<long long>(ThumbnailBudgetMs) - FinishingMs - spent.count();
    if (left <= 0) return BatchFailure(line.ThumbnailInput + ": Too slow to preview");
    request.TimeoutMs = static_cast<uint32_t>(left);
    CatchEndSignals();
    RgbImage image;
    if (!RenderTextureNow(request, image, error)) return BatchFailure(line.ThumbnailInput + ": " + error);
    std::string png;
    if (!EncodePng(image.Width, image.Height, image.Pixels, png)) return BatchFailure("cannot encode the picture as PNG");
    EndIfSignalled();
    // Written into the file the service made, which it may hold open and read through its own handle.
    if (WriteIntoOutputFile(line.ThumbnailOutput, png) != FileResult::Ok) return BatchWriteFailure(line.ThumbnailOutput);
    return 0;
}
