// texture_snapshot.h — the whole texture as one value: the 36 values, the colour map, the pattern and the mandel
// count, taken from and put back into the globals that hold the texture being edited.
#pragma once
#include <cstdint>

#include "editor/texture_params.h"

struct TextureSnapshot {
    TextureParams_t Params{};
    int16_t PatternIndex = 1;
    int16_t MandelValue = 0;
};

// The texture being edited, taken from the globals.
TextureSnapshot CaptureTexture();
// Puts a checked snapshot into the globals; the screen is left to the caller.
void ApplyTexture(const TextureSnapshot& texture);
