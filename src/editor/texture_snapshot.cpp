// texture_snapshot.cpp — the texture's globals copied out and back in one step.
#include "editor/texture_snapshot.h"

#include "editor/patterns.h"

TextureSnapshot CaptureTexture() {
    TextureSnapshot texture;
    texture.Params = TextureParams;
    texture.PatternIndex = PatternIndex;
    texture.MandelValue = MandelValue;
    return texture;
}

void ApplyTexture(const TextureSnapshot& texture) {
    TextureParams = texture.Params;
    PatternIndex = texture.PatternIndex;
    MandelValue = texture.MandelValue;
}
