// batch_render.cpp — the texture file rendered with the preview's own scene (or in the user's) and written as a PNG.
#include "shell/batch_render.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/patterns.h"
#include "platform/files.h"
#include "platform/png_image.h"
#include "platform/process.h"
#include "render/render_texture.h"
#include "shell/batch_texture.h"

namespace {
constexpr uint32_t TimeoutMsPerVgaPicture = 30000;
constexpr uint32_t SceneTimeoutMs = 24u * 3600u * 1000u;

// The scene of --scene read, and the texture in it that the texture file stands in for: the one of the same include
// file when the texture came from one the scene includes, else one whose file is named like the texture file, else
// the first; false with the line to print.
bool TakeScene(const CommandLine& line, const TextureTarget& texture, UserScene& scene, int& chosen,
               std::string& error) {
    if (!ReadUserScene(line.SceneFile, scene, error)) {
        error = line.SceneFile + ": " + error;
        return false;
    }
    const std::string file = texture.FromInclude ? AbsoluteScenePath(texture.File) : "";
    chosen = DefaultSceneTexture(scene, file, texture.DeclaredName, texture.File);
    if (chosen >= 0) return true;
    error = line.SceneFile + ": includes no texture file Velmora reads";
    return false;
}
}  // namespace

int RunRender(const CommandLine& line) {
    std::string error;
    TextureTarget texture;
    if (!TakeBatchTexture(line.RenderFile, texture, error)) return BatchFailure(error);
    if (!line.ColorsFrom.empty() && !TakeBatchColors(line.ColorsFrom, error)) return BatchFailure(error);
    if (PatternIndex == MandelPattern && line.MandelValue != 0) MandelValue = static_cast<int16_t>(line.MandelValue);
    // A render may take minutes; an output it could never write is said before it starts.
    if (!OutputWritable(line.OutputFile)) return BatchWriteFailure(line.OutputFile);

    // The user's scene is read, and its texture chosen, before anything is rendered.
    UserScene scene;
    int sceneTexture = -1;
    if (!line.SceneFile.empty() && !TakeScene(line, texture, scene, sceneTexture, error)) return BatchFailure(error);

    RenderRequest request;
    request.Width = line.RenderWidth;
    request.Height = line.RenderHeight;
    // The scene's own camera decides the picture's shape unless --size does.
    if (!line.SceneFile.empty() && !line.SizeGiven)
        request.Height = std::clamp(static_cast<int>(std::lround(request.Width / scene.Aspect)), 1, MaxRenderSide);
    request.Shape = line.Shape;
    request.Backdrop = line.Backdrop;
    // A large picture may take proportionally longer than the large view's 640×480.
    const double pictures = static_cast<double>(request.Width) * request.Height / (640.0 * 480.0);
    request.TimeoutMs = static_cast<uint32_t>(TimeoutMsPerVgaPicture * (pictures < 1 ? 1 : pictures));
    // The user's scene takes what it takes; Ctrl+C ends it.
    if (!line.SceneFile.empty()) request.TimeoutMs = SceneTimeoutMs;
    // Ctrl+C, a closed terminal or SIGTERM end the renderer and remove its folder before the program goes.
    CatchEndSignals();
    RgbImage image;
    const bool rendered = line.SceneFile.empty() ? RenderTextureNow(request, image, error)
                                                 : RenderSceneNow(scene, sceneTexture, request, image, error);
    if (!rendered) return BatchFailure((line.SceneFile.empty() ? line.RenderFile : line.SceneFile) + ": " + error);
    std::string png;
    if (!EncodePng(image.Width, image.Height, image.Pixels, png)) return BatchFailure("cannot encode the picture as PNG");
    EndIfSignalled();
    if (WriteOutputFile(line.OutputFile, png, false) != FileResult::Ok) return BatchWriteFailure(line.OutputFile);
    return 0;
}
