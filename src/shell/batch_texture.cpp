// batch_texture.cpp — the texture file of a batch run, checked as "Load" and "Gen" check it.
#include "shell/batch_texture.h"

#include <cstdio>

#include "editor/picture_colors.h"
#include "output/generate.h"
#include "platform/files.h"

// Makes the texture, and then a picture's colours, the shared editing state that export and render
// work from; a failure comes back as text in error, which the callers hand to BatchFailure for the
// exit code.
bool TakeBatchTexture(const std::string& argument, TextureTarget& taken, std::string& error) {
    if (!ReadTextureTarget(argument, taken, error)) return false;
    ApplyTexture(taken.Texture);
    // OnlyOneNormal takes no argument, so the texture must be applied first; a refused one stays
    // applied.
    if (OnlyOneNormal()) return true;
    error = argument + ": Only one Normal allowed!";
    return false;
}

bool TakeBatchColors(const std::string& picture, std::string& error) {
    // Read into a local array first, so a picture that fails leaves the colour map as it was.
    ColorMapEntry colors[PictureColorCount];
    std::string why;
    if (!ReadPictureColors(picture, colors, why)) {
        error = picture + ": " + why;
        return false;
    }
    TakePictureColors(colors);
    return true;
}

int BatchFailure(const std::string& line) {
    std::fprintf(stderr, "velmora: %s\n", line.c_str());
    return 1;
}

// The reason is fetched here, not passed in, so callers return through this directly after the
// failed file call.
int BatchWriteFailure(const std::string& output) { return BatchFailure("cannot write " + output + ": " + FileFailureReason()); }
