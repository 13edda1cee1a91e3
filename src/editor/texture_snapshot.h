// texture_snapshot.h — the whole texture as one value: the 36 values, the colour map, the pattern and the mandel
// count, taken from and put back into the globals that hold the texture being edited; and the texture as a file
// last held it, against which unsaved work is told.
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
// True when both are the same texture, value for value.
bool SameTexture(const TextureSnapshot& a, const TextureSnapshot& b);

// The texture as it was when a file last took or gave it: the start texture, then every Save, Gen, Append and
// Load (and a recovery, which brings back what the editor that died had saved).
extern TextureSnapshot SavedTexture;
// Called by start-up and by the file commands once a file holds, or gave, the texture being edited.
void MarkTextureSaved();
