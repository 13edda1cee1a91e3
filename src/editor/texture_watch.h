// texture_watch.h — whether the texture being edited may have changed since a watcher last looked: its raw record,
// pattern and mandel count compared byte for byte, cheap enough for every pass of the pointer loop. Only a "maybe":
// a watcher that must know compares the written text afterwards.
#pragma once
#include <cstdint>

#include "editor/texture_params.h"

struct TextureWatch {
    TextureParams_t Params{};
    int16_t Pattern = -1, Mandel = -1;
};

// Called by the thumbnails and the user's scene each pass: true when the texture differs from what was seen.
bool TextureMayHaveChanged(const TextureWatch& seen);
// Called when they take the texture as it is now: it becomes what was seen.
void SeeTextureNow(TextureWatch& seen);
